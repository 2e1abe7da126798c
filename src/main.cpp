// orifice: sizes the bore of an orifice plate for saturated or superheated
// steam, in a Japanese console dialogue, and writes a calculation sheet to the
// printer or the screen.

#include <signal.h>
#include <unistd.h>

#include "console/console.h"
#include "console/posix_io.h"
#include "dialogue/main_loop.h"

int main() {
    using namespace orifice;
    // A closed pipe is reported as a failed write, never a silent death.
    signal(SIGPIPE, SIG_IGN);

    FdSource keyboard(STDIN_FILENO);
    FdSink screen(STDOUT_FILENO, "standard output", true);
    FdSink error(STDERR_FILENO, "standard error", false);
    LpSpooler spooler;
    ShellRunner commands;
    bool stdin_tty = isatty(STDIN_FILENO) == 1;
    bool stdout_tty = isatty(STDOUT_FILENO) == 1;

    ConsoleStreams streams{keyboard, screen, error, spooler, commands, stdin_tty && stdout_tty, stdout_tty};
    Console con(streams);
    return run_program(con);
}
