// The printed page through the real PDF: poppler's own tools read back the
// pages, the fonts, the text and every word's box of what the renderer drew.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "print/pdf_page.h"
#include "support/cp932_text.h"
#include "support/pdf_tools.h"
#include "support/transcript.h"

namespace orifice::print {
namespace {

using test::encode;
using test::PdfFile;
using test::PdfWord;

std::vector<std::string> sheet_jobs() {
    return test::load_transcript(std::string(ORIFICE_TEST_DATA) + "/transcripts/printed_dd2_then_corner.txt")
        .jobs;
}

const PdfWord* find_word(const std::vector<PdfWord>& words, const std::string& text, int page = 1) {
    for (const PdfWord& w : words)
        if (w.text == text && w.page == page) return &w;
    return nullptr;
}

TEST(PdfPage, ASheetIsOneA4PageWithItsFontEmbedded) {
    for (const std::string& job : sheet_jobs()) {
        PdfFile pdf(render_job_pdf(job));
        EXPECT_EQ(test::pdf_info(pdf.path, "Pages"), "1");
        EXPECT_EQ(test::pdf_info(pdf.path, "Page size"), "595.276 x 841.89 pts (A4)");
        auto fonts = test::pdf_fonts(pdf.path);
        ASSERT_FALSE(fonts.empty());
        for (const auto& f : fonts) {
            EXPECT_TRUE(f.embedded) << f.name;
            EXPECT_NE(f.name.find("IPAGothic"), std::string::npos) << f.name;
        }
    }
}

TEST(PdfPage, ASheetReadsLineByLineAsItsPrinterStream) {
    for (const std::string& job : sheet_jobs()) {
        PdfFile pdf(render_job_pdf(job));
        auto want = test::job_lines(job);
        ASSERT_GT(want.size(), 40u);
        EXPECT_EQ(test::squeezed_lines(test::pdf_layout_text(pdf.path)), want);
    }
}

TEST(PdfPage, ASheetsColumnsStandOnOneGrid) {
    for (const std::string& job : sheet_jobs()) {
        PdfFile pdf(render_job_pdf(job));
        auto words = test::pdf_words(pdf.path);
        EXPECT_EQ(test::column_fault(words), "");
        // The title box's 35 asterisks give the column width; the TAG label
        // (full-width characters) starts in column 7 and the symbols in column 36.
        const PdfWord* stars = find_word(words, std::string(35, '*'));
        const PdfWord* tag = find_word(words, "ＴＡＧ");
        const PdfWord* wmax = find_word(words, "WMAX");
        const PdfWord* e1 = find_word(words, "E1");
        ASSERT_TRUE(stars && tag && wmax && e1);
        const double column = (stars->x_max - stars->x_min) / 35;
        EXPECT_NEAR(column, 5.5, 0.01);
        EXPECT_NEAR(tag->x_min, stars->x_min - 10 * column, 0.01);
        EXPECT_NEAR(tag->x_max - tag->x_min, 6 * column, 0.01);
        EXPECT_NEAR(wmax->x_min, stars->x_min + 19 * column, 0.01);
        EXPECT_NEAR(e1->x_min, wmax->x_min, 0.01);
        // One line pitch from each line to the next: the E2 line 1 below E1.
        const PdfWord* e2 = find_word(words, "E2");
        ASSERT_TRUE(e2);
        EXPECT_GT(e2->y_min - e1->y_min, 13);
        EXPECT_LT(e2->y_min - e1->y_min, 14);
        // The sheet stands within the page's margins.
        for (const PdfWord& w : words) {
            EXPECT_GT(w.x_min, 56.6) << w.text;  // 20 mm
            EXPECT_LT(w.x_max, 538.6) << w.text;
            EXPECT_GT(w.y_min, 42.5) << w.text;  // 15 mm
            EXPECT_LT(w.y_max, 799.3) << w.text;
        }
    }
}

/// A word's place in columns from the left side of column 1, and its width in columns.
struct Placed {
    std::string text;
    double column, width;
    bool operator==(const Placed&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Placed& p) {
    return o << p.text << " at " << p.column << " width " << p.width;
}

TEST(PdfPage, SmallStreamsPutEachCharacterInItsColumns) {
    const std::string job = encode(
        "1234567890<CRLF>"
        "計 A<CRLF>"
        "ｱ B<CRLF>"
        "<x81>0 <xF0><x40> Z<CRLF>"
        "X<TAB>Y <x85><x40><CRLF>"
        "ABC<CR>   DE<BS>F<CRLF>"
        "<x87><x94>");
    PdfFile pdf(render_job_pdf(job));
    auto words = test::pdf_words(pdf.path);
    ASSERT_FALSE(words.empty());
    const double x0 = words[0].x_min;
    const double column = (words[0].x_max - words[0].x_min) / 10;
    EXPECT_NEAR(column, 5.5, 0.01);
    std::vector<std::vector<Placed>> lines;
    double y = -1;
    for (const PdfWord& w : words) {
        if (std::abs(w.y_min - y) > 1) lines.emplace_back();
        y = w.y_min;
        lines.back().push_back({w.text, std::round((w.x_min - x0) / column * 100) / 100,
                                std::round((w.x_max - w.x_min) / column * 100) / 100});
    }
    const std::vector<std::vector<Placed>> want = {
        {{"1234567890", 0, 10}},
        {{"計", 0, 2}, {"A", 3, 1}},
        {{"ｱ", 0, 1}, {"B", 2, 1}},
        {{"?0", 0, 2}, {"??", 3, 2}, {"Z", 6, 1}},
        {{"X?Y", 0, 3}, {"??", 4, 2}},
        {{"ABCDEF", 0, 5}},  // E and F both in column 5
        {{"∑", 0, 2}},
    };
    EXPECT_EQ(lines, want);
    // The character IPAGothic lacks comes from the second font, embedded too.
    bool fallback = false;
    for (const auto& f : test::pdf_fonts(pdf.path)) {
        EXPECT_TRUE(f.embedded) << f.name;
        fallback = fallback || f.name.find("NotoSansMonoCJK") != std::string::npos;
    }
    EXPECT_TRUE(fallback);
}

TEST(PdfPage, FormFeedsMakePagesAndTheSheetsEndMakesNone) {
    PdfFile pdf(render_job_pdf(encode("A<FF>  B<CRLF><CRLF><FF><BS> <CR>")));
    EXPECT_EQ(test::pdf_info(pdf.path, "Pages"), "2");
    auto words = test::pdf_words(pdf.path);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].text, "A");
    EXPECT_EQ(words[1].text, "B");
    EXPECT_EQ(words[1].page, 2);
    EXPECT_NEAR(words[1].x_min - words[0].x_min, 2 * 5.5, 0.01);
    EXPECT_NEAR(words[1].y_min, words[0].y_min, 0.01);
}

TEST(PdfPage, OverlongLinesAreCutAndLongJobsGoOn) {
    std::string job(200, 'A');
    for (int i = 0; i < 60; ++i) job += "\r\nL" + std::to_string(i + 2);
    PdfFile pdf(render_job_pdf(job));
    EXPECT_EQ(test::pdf_info(pdf.path, "Pages"), "2");
    auto words = test::pdf_words(pdf.path);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words[0].text, std::string(88, 'A'));
    const PdfWord* last_on_1 = find_word(words, "L56", 1);
    const PdfWord* first_on_2 = find_word(words, "L57", 2);
    ASSERT_TRUE(last_on_1 && first_on_2);
    EXPECT_NEAR(first_on_2->y_min, words[0].y_min, 0.01);
}

TEST(PdfPage, AJobThatPrintsNothingGivesOneBlankPage) {
    for (const char* job : {"", "  <CR>", "<CRLF><FF><BS> <CR>"}) {
        PdfFile pdf(render_job_pdf(encode(job)));
        EXPECT_EQ(test::pdf_info(pdf.path, "Pages"), "1") << job;
        EXPECT_TRUE(test::pdf_words(pdf.path).empty()) << job;
    }
}

TEST(PdfDocument, JobsFollowOneAnotherInOneDocument) {
    std::string out;
    int writes = 0;
    {
        PdfDocument doc([&](std::string_view b) {
            out.append(b);
            ++writes;
        });
        auto jobs = sheet_jobs();
        doc.add_job(jobs[0]);
        EXPECT_EQ(doc.pages(), 1);
        doc.add_job(jobs[1]);
        EXPECT_EQ(doc.pages(), 2);
        doc.finish();
    }
    EXPECT_GT(writes, 0);
    PdfFile pdf(out);
    EXPECT_EQ(test::pdf_info(pdf.path, "Pages"), "2");
    auto words = test::pdf_words(pdf.path);
    EXPECT_TRUE(find_word(words, "FE-201", 1));
    EXPECT_TRUE(find_word(words, "C-1", 2));
}

TEST(PdfDocument, ADocumentDroppedUnfinishedWritesNoMore) {
    std::string out;
    std::size_t before = 0;
    {
        PdfDocument doc([&](std::string_view b) { out.append(b); });
        doc.add_job(sheet_jobs()[0]);
        before = out.size();
    }
    EXPECT_EQ(out.size(), before);
    EXPECT_EQ(out.find("%%EOF"), std::string::npos);
}

TEST(PdfDocument, ASinkThatThrowsStopsTheDocument) {
    struct Full : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    PdfDocument doc([](std::string_view) { throw Full("disk full"); });
    EXPECT_THROW(
        {
            doc.add_job(sheet_jobs()[0]);
            doc.finish();
        },
        Full);
    EXPECT_THROW(doc.finish(), Full);
}

TEST(PdfDocument, NoFontIsOneLineOfRenderError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fontconfig of its own with no font folder at all.
    const std::string conf = testing::TempDir() + "orifice-no-fonts.conf";
    std::ofstream(conf) << "<?xml version=\"1.0\"?><fontconfig></fontconfig>\n";
    EXPECT_EXIT(
        {
            setenv("FONTCONFIG_FILE", conf.c_str(), 1);
            try {
                render_job_pdf("A");
            } catch (const RenderError& e) {
                std::string m = e.what();
                bool one_line = !m.empty() && m.find('\n') == std::string::npos;
                std::fprintf(stderr, "[%s]\n", e.what());
                std::exit(one_line && m.find("IPAGothic") != std::string::npos ? 3 : 4);
            }
            std::exit(5);
        },
        testing::ExitedWithCode(3), "font IPAGothic was not found");
}

}  // namespace
}  // namespace orifice::print

namespace orifice::print {
namespace {

TEST(PdfPage, EveryCharacterOfCodePage932IsDrawn) {
    // Every double-byte code with a character (the full-width blank aside,
    // which prints nothing), 40 to a line.
    std::string job, want;
    int on_line = 0;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead >= 0xA0 && lead <= 0xDF) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F || (lead << 8 | trail) == 0x8140) continue;
            if ((lead << 8 | trail) >= 0xF040 && (lead << 8 | trail) <= 0xF9FC) continue;
            const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
            const std::string text = test::decode(code);
            if (text.starts_with("<x")) continue;  // no character
            job += code;
            want += text;
            if (++on_line == 40) {
                job += "\r\n";
                want += "\n";
                on_line = 0;
            }
        }
    }
    ASSERT_GT(job.size(), 7000u * 2);
    PdfFile pdf(render_job_pdf(job));
    EXPECT_EQ(test::squeezed_lines(test::pdf_layout_text(pdf.path)), test::squeezed_lines(want));
    for (const auto& f : test::pdf_fonts(pdf.path)) EXPECT_TRUE(f.embedded) << f.name;
}

}  // namespace
}  // namespace orifice::print
