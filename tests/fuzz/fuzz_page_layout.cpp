// Fuzz target: the layout of a print job with arbitrary bytes as the printer
// stream. Whatever the bytes:
// - every character stands inside the page: columns 1 .. the grid's last,
//   lines 1 .. the grid's last;
// - a character one column wide is ASCII or a half-width katakana, one two
//   columns wide is neither; blanks print nothing;
// - no more pages than the form feeds and full pages account for, no more
//   characters than bytes;
// - blanks, backspaces and CRs after a last form feed add no page.
//
// Input bytes: byte 0 chooses the grid (even: the printed page's own; odd: a
// small one of 1 + byte 1 % 8 lines and 2 + byte 2 % 16 columns); the job is
// the rest.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "print/line_printer.h"

namespace {

using orifice::print::Cell;
using orifice::print::Page;
using orifice::print::PageGrid;

[[noreturn]] void broken(const char* what, std::string_view job, const PageGrid& g) {
    std::fprintf(stderr, "page layout: %s\n  grid %d lines x %d columns, job of %zu bytes\n", what, g.lines,
                 g.columns, job.size());
    std::abort();
}

bool same(const std::vector<Page>& a, const std::vector<Page>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t p = 0; p < a.size(); ++p) {
        if (a[p].lines.size() != b[p].lines.size()) return false;
        for (std::size_t l = 0; l < a[p].lines.size(); ++l) {
            const auto& x = a[p].lines[l].cells;
            const auto& y = b[p].lines[l].cells;
            if (x.size() != y.size()) return false;
            for (std::size_t c = 0; c < x.size(); ++c)
                if (x[c].column != y[c].column || x[c].width != y[c].width || x[c].ch != y[c].ch)
                    return false;
        }
    }
    return true;
}

bool half_width(char32_t c) { return c < 0x7F || (c >= 0xFF61 && c <= 0xFF9F); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    PageGrid grid;
    if (data[0] % 2 == 1) grid = {1 + data[1] % 8, 2 + data[2] % 16};
    const std::string_view job(reinterpret_cast<const char*>(data) + 3, size - 3);

    const std::vector<Page> pages = orifice::print::lay_out(job, grid);

    std::size_t form_feeds = 0, line_feeds = 0, cells = 0;
    for (char b : job) {
        form_feeds += b == '\f';
        line_feeds += b == '\n';
    }
    if (pages.size() > form_feeds + line_feeds / static_cast<std::size_t>(grid.lines) + 1)
        broken("more pages than form feeds and full pages", job, grid);
    for (const Page& p : pages) {
        if (p.lines.size() > static_cast<std::size_t>(grid.lines))
            broken("more lines than the page has", job, grid);
        for (const auto& line : p.lines) {
            for (const Cell& c : line.cells) {
                ++cells;
                if (c.column < 1 || c.column + c.width - 1 > grid.columns)
                    broken("a character off the line", job, grid);
                if (c.width != 1 && c.width != 2)
                    broken("a character neither one nor two columns wide", job, grid);
                if ((c.width == 1) != half_width(c.ch)) broken("a character of the wrong width", job, grid);
                if (c.ch == U' ' || c.ch == U'\u3000') broken("a blank printed", job, grid);
                if (c.ch < 0x20 || (c.ch >= 0xD800 && c.ch <= 0xF8FF) || c.ch > 0xFFFF)
                    broken("a control, surrogate or private-use character printed", job, grid);
            }
            (void)orifice::print::line_text(line);
        }
    }
    if (cells > job.size()) broken("more characters than bytes", job, grid);

    std::string ended(job);
    ended += '\f';
    const std::vector<Page> plain = orifice::print::lay_out(ended, grid);
    ended += " \b\r \b";
    if (!same(plain, orifice::print::lay_out(ended, grid)))
        broken("blanks, backspaces and CRs after the last form feed changed the pages", job, grid);
    return 0;
}
