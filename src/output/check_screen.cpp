#include "output/check_screen.h"

#include "console/record.h"
#include "output/output_texts.h"
#include "sizing/rngchk.h"

namespace orifice {

namespace {

namespace t = output_texts;

void write_check_box(Output& out) {
    Record('0').skip(6).text(t::kCheckStars).write_to(out);
    Record(' ').skip(6).text(t::kCheckBlank).write_to(out);
    Record(' ').skip(6).text(t::kCheckTitle).write_to(out);
    Record(' ').skip(6).text(t::kCheckBlank).write_to(out);
    Record(' ').skip(6).text(t::kCheckStars).write_to(out);
}

std::string_view message_of(RangeFinding f) {
    switch (f) {
        case RangeFinding::bore:
            return t::kBoreMessage;
        case RangeFinding::pipe:
            return t::kPipeMessage;
        case RangeFinding::ratio_corner:
            return t::kRatioCornerMessage;
        case RangeFinding::ratio_other:
            return t::kRatioOtherMessage;
        case RangeFinding::reynolds:
            return t::kReynoldsMessage;
        case RangeFinding::bad_tap:
            return t::kNoCheckMessage;
        case RangeFinding::not_settled:
            return t::kNotSettledMessage;
    }
    return {};
}

/// Each finding stands after an empty line; an unknown tap arrangement takes two lines.
void write_findings(Output& out, const RangeFindings& found) {
    for (int i = 0; i < found.count; ++i) {
        RangeFinding f = found.items[static_cast<std::size_t>(i)];
        out.empty_line();
        out.text_line(message_of(f));
        if (f == RangeFinding::bad_tap) out.text_line(t::kCheckTapMessage);
    }
}

}  // namespace

void write_pipe_diameter_line(Output& out, const float& Dt) {
    Record(' ')
        .skip(6)
        .text(t::kPipeDiameterLabel)
        .skip(11)
        .text("Dt")
        .skip(7)
        .number(Dt, 8, 3)
        .skip(5)
        .text(t::kUnitMm)
        .write_to(out);
}

void write_bore_lines(Output& out, const float& dt, const float& d20) {
    Record(' ')
        .skip(6)
        .text(t::kBoreLabel)
        .skip(11)
        .text("dt")
        .skip(7)
        .number(dt, 8, 3)
        .skip(5)
        .text(t::kUnitMm)
        .write_to(out);
    Record(' ')
        .skip(6)
        .text(t::kBore20Label)
        .skip(11)
        .text("d20")
        .skip(6)
        .number(d20, 8, 3)
        .skip(5)
        .text(t::kUnitMm)
        .write_to(out);
}

void write_diameter_ratio_line(Output& out, const float& BETA) {
    Record(' ').skip(6).text(t::kRatioLabel).skip(19).text("BETA").skip(7).number(BETA, 8, 5).write_to(out);
}

void write_reynolds_lines(Output& out, const float& REDMAX, const float& REDAV) {
    Record(' ').skip(6).text(t::kReynoldsMaxLabel).skip(3).text("RED").number(REDMAX, 12, 1).write_to(out);
    Record(' ').skip(6).text(t::kReynoldsAvLabel).skip(3).text("RED").number(REDAV, 12, 1).write_to(out);
}

void show_check_screen(Console& con, const SizingCase& c) {
    con.CLRSCR();
    Output& screen = con.screen();
    write_check_box(screen);
    write_findings(screen, RNGCHK(c.ITAP, c.Dt, c.dt, c.BETA, c.REDAV, c.BETA4));
    screen.empty_line();
    write_pipe_diameter_line(screen, c.Dt);
    write_bore_lines(screen, c.dt, c.d20);
    write_diameter_ratio_line(screen, c.BETA);
    write_reynolds_lines(screen, c.REDMAX, c.REDAV);
    screen.empty_line();
}

}  // namespace orifice
