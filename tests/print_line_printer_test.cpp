// The layout of a print job as a line printer makes it: line ends, form
// feeds, backspaces, double-byte and half-width characters, bytes that are
// no character, overlong lines and pages, and the worked sheet on one page.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/line_printer.h"
#include "support/cp932_text.h"
#include "support/transcript.h"

namespace orifice::print {
namespace {

using test::encode;
using Pages = std::vector<std::vector<std::string>>;

Pages page_texts(const std::vector<Page>& pages) {
    Pages out;
    for (const Page& p : pages) {
        out.emplace_back();
        for (const Line& l : p.lines) out.back().push_back(line_text(l));
    }
    return out;
}

struct LayoutCase {
    const char* what;
    const char* job;  // readable: UTF-8 and the tokens of cp932_text.h
    Pages pages;
    PageGrid grid = {};
};

class Layout : public testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, PagesReadAsOnPaper) {
    const LayoutCase& c = GetParam();
    EXPECT_EQ(page_texts(lay_out(encode(c.job), c.grid)), c.pages) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Streams, Layout,
    testing::Values(
        LayoutCase{"CR LF starts the next line at column 1", "AB<CRLF>CD", {{"AB", "CD"}}},
        LayoutCase{"LF alone keeps the column", "AB<LF>CD", {{"AB", "  CD"}}},
        LayoutCase{"CR alone returns over the same line", "ABC<CR>X", {{"XBC"}}},
        LayoutCase{"blank lines stay in place", "<CRLF><CRLF>A", {{"", "", "A"}}},
        LayoutCase{"blanks leave their columns empty", "A   B", {{"A   B"}}},
        LayoutCase{"backspace goes back one column", "AB<BS>C", {{"AC"}}},
        LayoutCase{"backspace stays at column 1", "<BS><BS>A<BS><BS>B", {{"B"}}},
        LayoutCase{"a double-byte character takes two columns", "計A<CR>   B", {{"計AB"}}},
        LayoutCase{"a half-width katakana takes one column", "ｱｲ<CR>  B", {{"ｱｲB"}}},
        LayoutCase{"yen sign and overline bytes are ASCII", "<x5C><x7E>", {{"\\~"}}},
        LayoutCase{"a lead byte before a byte that ends no character", "<x81>0", {{"?0"}}},
        LayoutCase{"a lead byte at the end of the job", "A<x81>", {{"A?"}}},
        LayoutCase{"a lead byte before a control byte", "<x81><CR>B", {{"B"}}},
        LayoutCase{"single bytes that are no character", "<x80><xA0><xFD><xFE><xFF>", {{"?????"}}},
        LayoutCase{"a pair with no character", "<x85><x40>A", {{"??A"}}},
        LayoutCase{"user-defined codes", "<xF0><x40><xF9><xFC>A", {{"????A"}}},
        LayoutCase{"the last code before the user-defined area", "<xEF><xFC>", {{"??"}}},
        LayoutCase{"an NEC row 13 character", "<x87><x94>", {{"∑"}}},
        LayoutCase{"control bytes print as ?", "A<TAB>B<ESC>C<NUL>D<x7F>E<x1F>", {{"A?B?C?D?E?"}}},
        LayoutCase{"a full-width blank takes two columns and prints nothing", "製　番", {{"製  番"}}},
        LayoutCase{"a form feed starts a new page", "A<FF>B", {{"A"}, {"B"}}},
        LayoutCase{"a form feed starts the next page at column 1", "AB<FF>C", {{"AB"}, {"C"}}},
        LayoutCase{"the sheet's ending makes no page", "A<CRLF><CRLF><FF><BS> <CR>", {{"A"}}},
        LayoutCase{"blanks, backspaces and CRs after the last form feed", "A<FF>  <BS><CR> ", {{"A"}}},
        LayoutCase{"a line feed after the last form feed makes a page", "A<FF><LF>", {{"A"}, {}}},
        LayoutCase{"a control byte after the last form feed makes a page", "A<FF><TAB>", {{"A"}, {"?"}}},
        LayoutCase{"form feeds eject blank pages", "<FF><FF>", {{}, {}}},
        LayoutCase{"an empty job makes no page", "", {}},
        LayoutCase{"a job of blanks makes no page", "  <CR><BS> ", {}},
        LayoutCase{"a job of one line feed makes a blank page", "<LF>", {{}}},
        LayoutCase{"more lines than fit go on a new page",
                   "1<CRLF>2<CRLF>3<CRLF>4",
                   {{"1", "2", "3"}, {"4"}},
                   {3, 10}},
        LayoutCase{
            "a full page ending in its line feed", "1<CRLF>2<CRLF>3<CRLF>", {{"1", "2", "3"}}, {3, 10}},
        LayoutCase{"a form feed on a page begun by the feed before",
                   "1<CRLF>2<CRLF>3<CRLF><FF>4",
                   {{"1", "2", "3"}, {"4"}},
                   {3, 10}},
        LayoutCase{"characters past the last column are not printed", "ABCDEFG", {{"ABCDE"}}, {3, 5}},
        LayoutCase{"a double-byte character reaching past the last column", "ABCD計", {{"ABCD"}}, {3, 5}},
        LayoutCase{
            "backspaces return from past the last column", "ABCDEFG<BS><BS><BS>X", {{"ABCDX"}}, {3, 5}}));

TEST(Layout, CellsStandAtTheirColumns) {
    auto pages = lay_out(encode("計ｱ<x81>0<TAB><xF0><x40>"));
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].lines.size(), 1u);
    struct Want {
        int column, width;
        char32_t ch;
    };
    const std::vector<Want> want = {{1, 2, U'計'}, {3, 1, U'ｱ'}, {4, 1, U'?'}, {5, 1, U'0'},
                                    {6, 1, U'?'},  {7, 1, U'?'}, {8, 1, U'?'}};
    const auto& cells = pages[0].lines[0].cells;
    ASSERT_EQ(cells.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(cells[i].column, want[i].column) << i;
        EXPECT_EQ(cells[i].width, want[i].width) << i;
        EXPECT_EQ(cells[i].ch, want[i].ch) << i;
    }
}

TEST(Layout, OverstrikeKeepsBothCharactersInOrder) {
    auto pages = lay_out(encode("AB<CR>__"));
    ASSERT_EQ(pages.size(), 1u);
    const auto& cells = pages[0].lines.at(0).cells;
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[2].column, 1);
    EXPECT_EQ(cells[2].ch, U'_');
    EXPECT_EQ(cells[3].column, 2);
}

TEST(Layout, OverstrikeOnHalfADoubleByteCharacter) {
    Line l;
    l.cells = {{1, 2, U'計'}, {2, 1, U'X'}};
    EXPECT_EQ(line_text(l), " X");
    l.cells = {{2, 2, U'計'}, {1, 2, U'算'}};
    EXPECT_EQ(line_text(l), "算");
}

TEST(Layout, AWholeMegabyteLineStaysOnOnePage) {
    std::string job(1 << 20, 'A');
    job += "\r\nB";
    auto pages = lay_out(job);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].lines.size(), 2u);
    EXPECT_EQ(pages[0].lines[0].cells.size(), static_cast<std::size_t>(PageGrid{}.columns));
    EXPECT_EQ(line_text(pages[0].lines[1]), "B");
}

/// The text of a line from `column` on, up to the next blank.
std::string word_at(const Line& l, int column) {
    std::string t = line_text(l);
    std::string out;
    int col = 1;
    for (std::size_t i = 0; i < t.size();) {
        auto b = static_cast<unsigned char>(t[i]);
        std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : 3;
        int w = n == 3 && !(b == 0xEF && static_cast<unsigned char>(t[i + 1]) >= 0xBD) ? 2 : 1;
        if (col >= column) {
            if (t[i] == ' ') break;
            out += t.substr(i, n);
        }
        col += w;
        i += n;
    }
    return out;
}

/// The column of the last character of the word that ends a line's text, by its cells.
int last_column(const Line& l) {
    int end = 0;
    for (const Cell& c : l.cells) end = std::max(end, c.column + c.width - 1);
    return end;
}

TEST(Layout, TheWorkedSheetStandsOnOnePageInItsColumns) {
    auto t =
        test::load_transcript(std::string(ORIFICE_TEST_DATA) + "/transcripts/printed_dd2_then_corner.txt");
    ASSERT_EQ(t.jobs.size(), 2u);
    // The first sheet of a run begins with one empty line, a later one with two.
    for (std::size_t j = 0; j < t.jobs.size(); ++j) {
        SCOPED_TRACE("sheet " + std::to_string(j + 1));
        auto pages = lay_out(t.jobs[j]);
        ASSERT_EQ(pages.size(), 1u);
        const auto& lines = pages[0].lines;
        const std::size_t top = j + 1;
        ASSERT_GT(lines.size(), top + 45);
        // The title box in columns 17-51.
        EXPECT_EQ(line_text(lines[top]), std::string(16, ' ') + std::string(35, '*'));
        for (std::size_t k = top; k < top + 5; ++k) EXPECT_EQ(last_column(lines[k]), 51) << k;
        EXPECT_EQ(word_at(lines[top + 6], 7), "ＴＡＧ");
        // The values of WMAX, WAV, T1, P1, DP and D20 end in column 51.
        std::vector<std::string> symbols;
        for (const Line& l : lines) {
            std::string s = word_at(l, 36);
            if (s != "WMAX" && s != "WAV" && s != "T1" && s != "P1" && s != "DP" && s != "D20") continue;
            symbols.push_back(s);
            int value_end = 0;
            for (const Cell& c : l.cells)
                if (c.column <= 51) value_end = std::max(value_end, c.column + c.width - 1);
            EXPECT_EQ(value_end, 51) << s;
            EXPECT_EQ(word_at(l, 58).substr(0, 1), "(") << s;
        }
        EXPECT_EQ(symbols, (std::vector<std::string>{"WMAX", "WAV", "T1", "P1", "DP", "D20"}));
        EXPECT_EQ(word_at(lines.back(), 13), "（オリフィス）");
    }
}

}  // namespace
}  // namespace orifice::print
