#include "console/console.h"

#include "console/answer_field.h"
#include "console/cp932.h"
#include "console/run_time_error.h"
#include "console/sjis.h"

namespace orifice {

namespace {

constexpr std::string_view kPauseText = "Pause - Please enter a blank line (to continue) or a DOS command.";
constexpr std::string_view kEndText = "Stop - Program terminated.";
constexpr std::string_view kCannotPrint = "計算書は印刷できません"_sj;  // 22 columns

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
      printer_sink_(s.spooler, s.screen, s.error, s.screen_terminal, s.printing),
      printer_(printer_sink_),
      screen_sheet_sink_(printer_sink_),
      screen_sheet_(screen_sheet_sink_) {}

Output& Console::output(std::int32_t unit) {
    if (unit != kPrinter) return screen_;
    connect_printer();
    return printer_;
}

void Console::connect_printer() { printer_connected_ = true; }

void Console::printer_chosen() {
    if (!s_.terminal) return;
    std::optional<std::string> why = s_.spooler.unavailable();
    if (!why) return;
    std::string line("orifice: ");
    line.append(kCannotPrint).append(" (the sheets cannot be printed): ").append(*why).append("\r\n");
    printer_sink_.tell_now(line);
}

void Console::begin_sheet(std::int32_t unit, std::string_view tag_cp932) {
    printer_sink_.begin_sheet(tag_cp932);
    if (unit == kPrinter || !printer_sink_.keeps_sheets()) return;
    // Each sheet kept from the screen starts as on a printer just connected.
    screen_sheet_ = Output(screen_sheet_sink_);
    screen_.copy_sheet_to(&screen_sheet_);
}

void Console::CLRSCR() {
    // xterm-like terminals leave the cursor where it is on the erase sequence.
    screen_.text_line(s_.screen_terminal ? "\x1b[2J\x1b[H" : "\x1b[2J");
    // A notice held back at a terminal stands on the cleared screen's first
    // line, which the screens after a clearing leave empty.
    printer_sink_.deliver_notices();
}

std::string_view Console::read_answer_line(std::string_view prompt) {
    screen_.prompt(prompt);
    if (!keyboard_.line_ready()) flush();
    std::optional<std::string_view> line = keyboard_.next_line();
    if (!line) throw RunTimeError{"F6501", "READ(CON)", "end of file encountered"};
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
    if (f.error != FieldError::none) throw RunTimeError{"F6101", "READ(CON)", "invalid INTEGER"};
    answer_taken();
    return f.value;
}

float Console::ASKREA(std::string_view prompt) {
    RealField f = parse_real_field(read_answer_line(prompt));
    if (f.error == FieldError::real_overflow) throw RunTimeError{"F6104", "READ(CON)", "REAL math overflow"};
    if (f.error != FieldError::none) throw RunTimeError{"F6103", "READ(CON)", "invalid REAL"};
    answer_taken();
    return f.value;
}

std::array<char, 20> Console::ASKTXT(std::string_view prompt) {
    std::array<char, 20> t = take_text_field(read_answer_line(prompt));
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
    std::string_view command = strip_trailing_blanks(*line);
    std::size_t chars = s_.codec != nullptr ? s_.codec->characters(command) : cp932_characters(command);
    if (chars < 2) return;
    std::string command_line(command);  // before the buffer behind `command` is given back
    flush();
    keyboard_.give_back();  // the command shares the keyboard input
    s_.commands.run(command_line);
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
    keep_cut_screen_sheet();
    screen_.close_line_if_open();
    flush();
    printer_sink_.deliver_notices();
    if (error != nullptr) return 1;
    return printer_sink_.trouble() ? 2 : 0;
}

void Console::keep_cut_screen_sheet() {
    screen_.copy_sheet_to(nullptr);
    if (!screen_sheet_sink_.has_pending()) return;
    screen_sheet_.close_line_if_open();
    screen_sheet_sink_.flush();
}

int Console::finish_after_output_failure(const OutputFailure& f) {
    if (printer_connected_ && printer_sink_.has_pending()) {
        printer_.close_line_if_open();
        try {
            printer_sink_.flush();
        } catch (const RunTimeError&) {
        }
    }
    keep_cut_screen_sheet();
    printer_sink_.deliver_notices();
    std::string line("orifice: ");
    line.append(f.reason).append("\r\n");
    s_.error.write(line);
    s_.error.flush();
    return 1;
}

}  // namespace orifice
