#include "dialogue/main_loop.h"

#include "console/run_time_error.h"
#include "dialogue/change_menu.h"
#include "dialogue/data_entry.h"
#include "dialogue/texts.h"
#include "output/calc_sheet.h"
#include "output/check_screen.h"
#include "sizing/math_fault.h"
#include "sizing/sizorf.h"

namespace orifice {

namespace {

enum class Step { new_case, sizing, sheet, recalculation };

void ask_printer(Console& con, SizingCase& c) {
    for (;;) {
        con.screen().text_line(texts::kPrinterQuestion);
        c.IPRINT = con.ASKINT(texts::kPrinterPrompt);
        if (c.IPRINT == 1) con.printer_chosen();
        if (c.IPRINT == 1 || c.IPRINT == 2) return;
        con.screen().empty_line();
    }
}

}  // namespace

void main_loop(Console& con, SizingCase& c) {
    Step step = Step::new_case;
    for (;;) {
        switch (step) {
            case Step::new_case:
                con.CLRSCR();
                write_box(con.screen(),
                          {texts::kBannerStars, texts::kBannerBlank, texts::kBannerTitle, texts::kBannerSubtitle,
                           texts::kBannerStars},
                          false);
                con.screen().empty_line();
                ask_printer(con, c);
                enter_case(con, c);
                step = Step::sizing;
                break;

            case Step::sizing:
                SIZORF(c);
                show_check_screen(con, c);
                con.WAITKY();
                con.CLRSCR();
                write_box(con.screen(),
                          {texts::kNextStars, texts::kNextTitle, texts::kNextBlank, texts::kNextContinue,
                           texts::kNextNewCase, texts::kNextRecalc, texts::kNextStars},
                          true);
                c.INEXT = ask_in_range(con, texts::kMenuPrompt, 1, 3);
                step = c.INEXT == 1 ? Step::sheet : c.INEXT == 2 ? Step::new_case : Step::recalculation;
                break;

            case Step::sheet:
                if (c.IPRINT == 1) {
                    c.IOUT = kPrinter;
                    con.connect_printer();
                    con.screen().empty_line();
                    con.screen().prompt(texts::kPaperPrompt);
                    con.WAITKY(texts::kReadyPause);
                } else {
                    c.IOUT = kScreen;
                }
                con.CLRSCR();
                con.begin_sheet(c.IOUT, {c.TAGNO.data(), c.TAGNO.size()});
                write_sheet(con, c);
                if (c.IPRINT == 2) con.WAITKY(texts::kSheetPause);
                con.CLRSCR();
                write_box(con.screen(),
                          {texts::kFinalStars, texts::kFinalBlank, texts::kFinalRecalc, texts::kFinalNewCase,
                           texts::kFinalEnd, texts::kFinalBlank, texts::kFinalStars},
                          true);
                c.IEND = ask_in_range(con, texts::kMenuPrompt, 1, 3);
                if (c.IEND == 3) con.ENDRUN();
                step = c.IEND == 1 ? Step::recalculation : Step::new_case;
                break;

            case Step::recalculation:
                CHGITM(con, c.MATP, c.MATO, c.WMAX, c.WAV, c.DP, c.D20);
                step = Step::sizing;
                break;
        }
    }
}

int run_program(Console& con) {
    SizingCase c;
    try {
        try {
            main_loop(con, c);
        } catch (const RunEnded&) {
            return con.finish(nullptr);
        } catch (const RunTimeError& e) {
            return con.finish(&e);
        } catch (const MathFault& f) {
            RunTimeError e{f.code, "MATH", f.message};
            return con.finish(&e);
        }
    } catch (const OutputFailure& f) {
        return con.finish_after_output_failure(f);
    }
}

}  // namespace orifice
