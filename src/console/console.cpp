#include "console/console.h"

#include "console/answer_field.h"
#include "console/cp932.h"
#include "console/run_time_error.h"
#include "console/sjis.h"

namespace orifice {

namespace {

constexpr std::string_view kPauseText = "Pause - Please enter a blank line (to continue) or a DOS command.";
constexpr std::string_view kEndText = "Stop - Program terminated.";
constexpr std::string_view kCommandNotRun = "コマンドを実行できませんでした"_sj;  // 30
constexpr std::string_view kCommandHasNul = "it contains a NUL byte";

std::string_view strip_trailing_blanks(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string run_time_report(const RunTimeError& e) {
    std::string r("\r\nrun-time error ");
    r.append(e.code).append(": ").append(e.unit).append("\r\n- ").append(e.message).append("\r\n");
    return r;
}

Console::Console(const ConsoleStreams& s)
    : s_(s),
      keyboard_(s.keyboard),
      screen_(s.screen),
      printer_sink_(s.spooler, s.screen, s.error, s.screen_terminal),
      printer_(printer_sink_) {}

void Console::connect_printer() { printer_connected_ = true; }

void Console::CLRSCR() {
    // xterm-like terminals leave the cursor where it is on the erase sequence.
    screen_.text_line(s_.screen_terminal ? "\x1b[2J\x1b[H" : "\x1b[2J");
    // A notice held back at a terminal stands on the cleared screen's first
    // line, which the screens after a clearing leave empty.
    deliver_notices();
}

std::string_view Console::read_answer_line(std::string_view prompt) {
    screen_.prompt(prompt);
    if (!keyboard_.line_ready()) flush();
    std::optional<std::string_view> line = keyboard_.next_line();
    if (!line) throw kEndOfInput;
    if (s_.codec == nullptr) return *line;
    converted_ = s_.codec->to_cp932(*line);
    return converted_;
}

void Console::answer_taken() {
    // The echo of the Enter key has started a new line. An answer that could
    // not be read leaves the prompt's line open for the end of the run.
    if (s_.terminal) screen_.clear_flags();
}

std::int32_t Console::ASKINT(std::string_view prompt) {
    IntField f = parse_int_field(read_answer_line(prompt));
    if (f.error != FieldError::none) throw kInvalidInteger;
    answer_taken();
    return f.value;
}

float Console::ASKREA(std::string_view prompt) {
    RealField f = parse_real_field(read_answer_line(prompt));
    if (f.error == FieldError::real_overflow) throw kRealOverflow;
    if (f.error != FieldError::none) throw kInvalidReal;
    answer_taken();
    return f.value;
}

Text20 Console::ASKTXT(std::string_view prompt) {
    Text20 t = take_text_field(read_answer_line(prompt));
    answer_taken();
    return t;
}

void Console::WAITKY(std::optional<std::string_view> message) {
    screen_.close_line_if_open();
    screen_.raw(message ? *message : kPauseText);
    screen_.raw(kLineEnd);
    if (!keyboard_.line_ready()) flush();
    std::optional<std::string_view> line = keyboard_.next_line();
    if (!line) return;  // the end of the input ends the pause
    // A line cut with text in its skipped part has far more than two characters.
    const bool too_long = keyboard_.cut_text();
    std::string_view command = strip_trailing_blanks(*line);
    std::size_t chars = s_.codec != nullptr ? s_.codec->characters(command) : cp932_characters(command);
    if (chars < 2 && !too_long) return;
    // The shell would read only up to a NUL: a command that was not typed.
    if (too_long || command.find('\0') != std::string_view::npos) {
        refuse_command(too_long ? kCommandTooLong : kCommandHasNul);
        return;
    }
    std::string command_line(command);  // before the buffer behind `command` is given back
    flush();
    keyboard_.give_back();  // the command shares the keyboard input
    CommandOutcome outcome = s_.commands.run(command_line);
    if (!outcome.ran) refuse_command(outcome.reason);
}

void Console::refuse_command(std::string_view reason) {
    held_notices_.append("orifice: ")
        .append(kCommandNotRun)
        .append(" (the command was not run): ")
        .append(reason)
        .append("\r\n");
    // At a terminal the screen after the pause would be cleared at once.
    if (!s_.screen_terminal) deliver_notices();
}

void Console::deliver_notices() {
    printer_sink_.deliver_notices();
    if (held_notices_.empty()) return;
    s_.screen.flush();
    s_.error.write(held_notices_);
    s_.error.flush();
    held_notices_.clear();
}

void Console::ENDRUN() {
    screen_.close_line_if_open();
    screen_.raw(kEndText);
    screen_.raw(kLineEnd);
    throw RunEnded{};
}

void Console::flush() {
    s_.screen.flush();
    s_.error.flush();
}

int Console::finish(const RunTimeError* error) {
    if (error != nullptr) {
        s_.screen.flush();
        s_.error.write(run_time_report(*error));
        s_.error.flush();
    }
    // The printer output first, then the screen. A closing line end alone
    // would be an empty print job: it goes out only with bytes not yet sent.
    if (printer_connected_ && printer_sink_.has_pending()) {
        printer_.close_line_if_open();
        try {
            printer_sink_.flush();
        } catch (const RunTimeError& e) {
            s_.error.write(run_time_report(e));
        }
    }
    screen_.close_line_if_open();
    flush();
    deliver_notices();
    return error != nullptr ? 1 : 0;
}

int Console::finish_after_output_failure(const OutputFailure& f) {
    if (printer_connected_ && printer_sink_.has_pending()) {
        printer_.close_line_if_open();
        try {
            printer_sink_.flush();
        } catch (const RunTimeError&) {
        }
    }
    deliver_notices();
    std::string line("orifice: ");
    line.append(f.reason).append("\r\n");
    s_.error.write(line);
    s_.error.flush();
    return 1;
}

}  // namespace orifice
