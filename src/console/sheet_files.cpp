// Placeholder: the names and the saving are completed with the printing work.
#include "console/sheet_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orifice {

std::string sheet_file_stem(std::string_view tag_cp932, const std::tm& t) {
    while (!tag_cp932.empty() && tag_cp932.back() == ' ') tag_cp932.remove_suffix(1);
    while (!tag_cp932.empty() && tag_cp932.front() == ' ') tag_cp932.remove_prefix(1);
    std::string stem;
    for (char ch : tag_cp932) {
        unsigned char b = static_cast<unsigned char>(ch);
        stem += (b > 0x20 && b < 0x7F && ch != '/') ? ch : '_';
    }
    if (stem.empty()) stem = "sheet";
    char when[32];
    std::strftime(when, sizeof when, "_%Y%m%d-%H%M%S", &t);
    return stem + when;
}

std::string save_sheet_file(const std::string& dir, const std::string& stem, std::string_view pdf) {
    for (int n = 1;; ++n) {
        std::string path = dir + "/" + stem;
        if (n > 1) path.append("-").append(std::to_string(n));
        path.append(".pdf");
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) throw SheetSaveError(path + ": " + std::strerror(errno));
        ssize_t w = ::write(fd, pdf.data(), pdf.size());
        ::close(fd);
        if (w != static_cast<ssize_t>(pdf.size())) throw SheetSaveError(path + ": write failed");
        return path;
    }
}

}  // namespace orifice
