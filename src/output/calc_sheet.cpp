#include "output/calc_sheet.h"

#include "console/record.h"
#include "output/check_screen.h"
#include "output/name_texts.h"
#include "output/output_texts.h"

namespace orifice {

namespace {

namespace t = output_texts;

void write_title_box(Output& out) {
    Record('0').skip(16).text(t::kTitleStars).write_to(out);
    Record(' ').skip(16).text(t::kTitleBlank).write_to(out);
    Record(' ').skip(16).text(t::kTitle).write_to(out);
    Record(' ').skip(16).text(t::kSubtitle).write_to(out);
    Record(' ').skip(16).text(t::kTitleStars).write_to(out);
}

/// TAG number and job number; the texts stand in columns 36 to 55.
void write_identification(Output& out, const SizingCase& c) {
    Record('0').skip(6).text(t::kTagLabel).skip(15).field(c.TAGNO).write_to(out);
    Record(' ').skip(6).text(t::kSeibanLabel).skip(21).field(c.SEIBAN).write_to(out);
}

void write_conditions(Output& out, const SizingCase& c) {
    Record('0').skip(6).text(t::kConditionsHeading).write_to(out);
    out.empty_line();
    Record(' ').skip(6).text(t::kFluidLabel).skip(21).field(c.FLUID).write_to(out);
    PIPMAT(out, c.MATP);
    TAPLIN(out, c.ITAP);
    ORFMAT(out, c.MATO);

    Record('0')
        .skip(6)
        .text(t::kWmaxLabel)
        .skip(18)
        .text("WMAX")
        .skip(3)
        .number(c.WMAX, 9, 2)
        .skip(6)
        .text(t::kUnitKgH)
        .write_to(out);
    Record(' ')
        .skip(6)
        .text(t::kWavLabel)
        .skip(18)
        .text("WAV")
        .skip(4)
        .number(c.WAV, 9, 2)
        .skip(6)
        .text(t::kUnitKgH)
        .write_to(out);
    Record(' ')
        .skip(6)
        .text(t::kT1Label)
        .skip(18)
        .text("T1")
        .skip(7)
        .number(c.T1, 7, 2)
        .skip(6)
        .text(t::kUnitDegC)
        .write_to(out);
    Record(' ')
        .skip(6)
        .text(t::kP1Label)
        .skip(18)
        .text("P1")
        .skip(7)
        .number(c.P1, 7, 2)
        .skip(6)
        .text(t::kUnitKgCm2G)
        .write_to(out);
    Record(' ')
        .skip(6)
        .text(t::kGammaLabel)
        .skip(18)
        .text("GAMMA1")
        .skip(4)
        .number(c.GAMMA1, 8, 4)
        .skip(4)
        .text(t::kUnitKgM3)
        .write_to(out);
    Record(' ')
        .skip(6)
        .text(t::kIitaLabel)
        .skip(18)
        .text("IITA")
        .skip(7)
        .number(c.IITA, 7, 4)
        .skip(4)
        .text(t::kUnitCp)
        .write_to(out);
    Record(' ')
        .skip(6)
        .text(t::kDpLabel)
        .skip(23)
        .text("DP")
        .skip(5)
        .number(c.DP, 9, 2)
        .skip(6)
        .text(t::kUnitMmH2O)
        .write_to(out);
    Record(' ')
        .skip(6)
        .text(t::kD20Label)
        .skip(21)
        .text("D20")
        .skip(5)
        .number(c.D20, 8, 2)
        .skip(6)
        .text(t::kUnitMm)
        .write_to(out);
    Record(' ')
        .skip(6)
        .text(t::kKappaLabel)
        .skip(21)
        .text("KAPPA")
        .skip(4)
        .number(c.KAPPA, 8, 3)
        .write_to(out);
}

/// From the constant of the flow equation to the two bore lines.
void write_coefficients(Output& out, const SizingCase& c) {
    Record('0').skip(6).text(t::kResultsHeading).write_to(out);
    Record('0').skip(6).text(t::kConstantLabel).skip(30).text(t::kFlowConstant).write_to(out);
    Record(' ').skip(6).text(t::kEpsLabel).skip(11).text("EPS").skip(8).number(c.EPS, 8, 5).write_to(out);
    Record(' ').skip(6).text(t::kEab2Label).skip(23).text("EAB2").skip(7).number(c.EAB2, 8, 5).write_to(out);
    Record(' ')
        .skip(6)
        .text(t::kAb2Label)
        .skip(23)
        .text("AB2")
        .skip(1)
        .skip(7)
        .number(c.AB2, 8, 5)
        .write_to(out);
    write_diameter_ratio_line(out, c.BETA);
    Record(' ')
        .skip(6)
        .text(t::kAreaRatioLabel)
        .skip(19)
        .text("BETA**2")
        .skip(4)
        .number(c.AM, 8, 5)
        .write_to(out);
    Record(' ').skip(6).text(t::kCLabel).skip(15).text("C").skip(10).number(c.C, 8, 5).write_to(out);
    Record(' ').skip(6).text(t::kELabel).skip(9).text("E").skip(10).number(c.E, 8, 5).write_to(out);
    Record(' ')
        .skip(6)
        .text(t::kAlphaLabel)
        .skip(18)
        .text("ALPHA")
        .skip(6)
        .number(c.ALPHA, 8, 5)
        .write_to(out);
    write_pipe_diameter_line(out, c.Dt);
    write_bore_lines(out, c.dt, c.d20);
}

/// The tap-distance lines appear only for D and D/2 taps.
void write_tap_distances(Output& out, const SizingCase& c) {
    if (c.ITAP != 2) return;
    Record(' ')
        .skip(6)
        .text(t::kXuLabel)
        .skip(9)
        .text("XU")
        .skip(6)
        .number(c.XU, 9, 3)
        .text(t::kUnitMm)
        .write_to(out);
    Record(' ')
        .skip(6)
        .text(t::kXdLabel)
        .skip(9)
        .text("XD")
        .skip(6)
        .number(c.XD, 9, 3)
        .text(t::kUnitMm)
        .write_to(out);
}

void write_check_flow(Output& out, const SizingCase& c) {
    Record(' ')
        .skip(6)
        .text(t::kWcalLabel)
        .skip(11)
        .text("Wcal")
        .skip(2)
        .number(c.Wcal, 11, 3)
        .skip(5)
        .text(t::kUnitKgH)
        .write_to(out);
    Record(' ').skip(6).text(t::kWcalFormula1).write_to(out);
    Record(' ').skip(10).text(t::kWcalFormula2).write_to(out);
}

void write_area_factors(Output& out, const SizingCase& c) {
    Record('0').skip(6).text(t::kE1Label).skip(9).text("E1").skip(9).number(c.E1, 9, 6).write_to(out);
    Record(' ').skip(6).text(t::kE2Label).skip(9).text("E2").skip(9).number(c.E2, 9, 6).write_to(out);
}

}  // namespace

void write_sheet_head(Output& out, const SizingCase& c) {
    write_title_box(out);
    write_identification(out, c);
    write_conditions(out, c);
    write_coefficients(out, c);
    write_tap_distances(out, c);
    Record(' ')
        .skip(6)
        .text(t::kPlLabel)
        .skip(18)
        .text("PL")
        .skip(5)
        .number(c.PL, 9, 2)
        .skip(6)
        .text(t::kUnitMmH2O)
        .write_to(out);
    write_reynolds_lines(out, c.REDMAX, c.REDAV);
}

void write_sheet_tail(Output& out, const SizingCase& c) {
    write_check_flow(out, c);
    write_area_factors(out, c);
    out.empty_line();
    out.record('1', {});
}

}  // namespace orifice
