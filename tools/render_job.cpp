// Reads one print job (the printer stream of a sheet) on standard input and
// writes its PDF on standard output, as the program prints it.
//   render_job < job > sheet.pdf
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "print/pdf_page.h"

int main() {
    std::string job;
    char buf[65536];
    for (;;) {
        ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            std::fprintf(stderr, "render_job: reading the job: %s\n", std::strerror(errno));
            return 2;
        }
        job.append(buf, static_cast<std::size_t>(n));
    }
    std::string pdf;
    try {
        pdf = orifice::print::render_job_pdf(job);
    } catch (const orifice::print::RenderError& e) {
        std::fprintf(stderr, "render_job: %s\n", e.what());
        return 2;
    }
    for (std::size_t done = 0; done < pdf.size();) {
        ssize_t n = write(STDOUT_FILENO, pdf.data() + done, pdf.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::fprintf(stderr, "render_job: writing the PDF: %s\n", std::strerror(errno));
            return 2;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}
