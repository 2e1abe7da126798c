// orifice: sizes the bore of an orifice plate for saturated or superheated
// steam, in a Japanese console dialogue, and writes a calculation sheet to the
// printer or the screen.

#include <langinfo.h>
#include <signal.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "batch/batch_main.h"
#include "console/console.h"
#include "console/posix_io.h"
#include "console/terminal.h"
#include "dialogue/main_loop.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "--batch") return orifice::batch::batch_main(argc, argv);
    using namespace orifice;
    // A closed pipe is reported as a failed write, never a silent death.
    signal(SIGPIPE, SIG_IGN);

    bool stdin_tty = isatty(STDIN_FILENO) == 1;
    bool stdout_tty = isatty(STDOUT_FILENO) == 1;
    bool stderr_tty = isatty(STDERR_FILENO) == 1;
    bool utf8 = false;
    if (stdin_tty || stdout_tty || stderr_tty) {
        const char* loc = std::setlocale(LC_ALL, "");
        utf8 = locale_is_utf8(loc, loc != nullptr ? nl_langinfo(CODESET) : nullptr, std::getenv("LC_ALL"),
                              std::getenv("LC_CTYPE"), std::getenv("LANG"));
        std::setlocale(LC_ALL, "C");
    }

    FdSource keyboard(STDIN_FILENO);
    FdSink screen_fd(STDOUT_FILENO, "standard output", true);
    FdSink error_fd(STDERR_FILENO, "standard error", false);
    std::unique_ptr<Utf8TerminalSink> screen_utf8, error_utf8;
    std::unique_ptr<Utf8TerminalCodec> codec;
    if (utf8 && stdout_tty) screen_utf8 = std::make_unique<Utf8TerminalSink>(screen_fd);
    if (utf8 && stderr_tty) error_utf8 = std::make_unique<Utf8TerminalSink>(error_fd);
    if (utf8 && stdin_tty && stdout_tty) codec = std::make_unique<Utf8TerminalCodec>();
    LpSpooler spooler;
    ShellRunner commands;

    ConsoleStreams streams{keyboard,
                           screen_utf8 ? static_cast<ByteSink&>(*screen_utf8) : screen_fd,
                           error_utf8 ? static_cast<ByteSink&>(*error_utf8) : error_fd,
                           spooler,
                           commands,
                           stdin_tty && stdout_tty,
                           stdout_tty,
                           codec.get()};
    Console con(streams);
    return run_program(con);
}
