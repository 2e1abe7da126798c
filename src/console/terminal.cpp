#include "console/terminal.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "console/cp932.h"

namespace orifice {

namespace {

bool names_utf8(const char* s) {
    std::string v;
    for (const char* p = s; *p != '\0'; ++p) v += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
    return v.find("utf-8") != std::string::npos || v.find("utf8") != std::string::npos;
}

/// The length of the UTF-8 sequence a byte starts, 0 if it starts none.
std::size_t utf8_length(unsigned char b) {
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}

std::size_t convert(iconv_t cd, std::string_view in, std::string& out) {
    char* ip = const_cast<char*>(in.data());
    std::size_t il = in.size();
    char buf[256];
    for (;;) {
        char* op = buf;
        std::size_t ol = sizeof buf;
        std::size_t r = iconv(cd, &ip, &il, &op, &ol);
        out.append(buf, static_cast<std::size_t>(op - buf));
        if (r != static_cast<std::size_t>(-1) || errno != E2BIG) break;
    }
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    return in.size() - il;  // bytes converted before a stop
}

}  // namespace

bool locale_is_utf8(const char* setlocale_result, const char* codeset, const char* lc_all, const char* lc_ctype,
                    const char* lang) {
    if (setlocale_result != nullptr) return codeset != nullptr && names_utf8(codeset);
    for (const char* v : {lc_all, lc_ctype, lang})
        if (v != nullptr && *v != '\0') return names_utf8(v);
    return false;
}

Cp932Converter::Cp932Converter()
    : to_utf8_(iconv_open("UTF-8", "CP932")), to_cp932_(iconv_open("CP932", "UTF-8")) {
    if (to_utf8_ == reinterpret_cast<iconv_t>(-1) || to_cp932_ == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("the code page 932 converter of the C library is not available");
}

Cp932Converter::~Cp932Converter() {
    iconv_close(to_utf8_);
    iconv_close(to_cp932_);
}

void Cp932Converter::to_utf8(std::string_view in, std::string& out, std::string& rest) {
    std::string joined;
    if (!rest.empty()) {
        joined = rest + std::string(in);
        in = joined;
        rest.clear();
    }
    while (!in.empty()) {
        in.remove_prefix(convert(to_utf8_, in, out));
        if (in.empty()) break;
        unsigned char b = static_cast<unsigned char>(in[0]);
        if (in.size() == 1 && cp932_lead_byte(b)) {
            rest = std::string(in);
            break;
        }
        // A byte (or pair) with no character: one "?" a column.
        unsigned char t = in.size() > 1 ? static_cast<unsigned char>(in[1]) : 0;
        bool pair = cp932_lead_byte(b) && ((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFC));
        out.append(pair ? "??" : "?");
        in.remove_prefix(pair ? 2 : 1);
    }
}

std::string Cp932Converter::to_cp932(std::string_view in) {
    std::string out;
    while (!in.empty()) {
        in.remove_prefix(convert(to_cp932_, in, out));
        if (in.empty()) break;
        std::size_t n = utf8_length(static_cast<unsigned char>(in[0]));
        bool whole = n > 1 && n <= in.size();
        for (std::size_t k = 1; whole && k < n; ++k) whole = (static_cast<unsigned char>(in[k]) & 0xC0) == 0x80;
        out += '?';
        in.remove_prefix(whole ? n : 1);
    }
    return out;
}

void Utf8TerminalSink::write(std::string_view bytes) {
    buf_.clear();
    conv_.to_utf8(bytes, buf_, rest_);
    terminal_->write(buf_);
}

std::size_t Utf8TerminalCodec::characters(std::string_view typed) {
    std::size_t n = 0;
    for (unsigned char b : typed)
        if ((b & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace orifice
