// What the terminal makes of a typed numeric answer before the field rules:
// the full-width characters of a number read as ASCII, and whether a digit
// lies beyond the answer field.

#include <gtest/gtest.h>

#include "console/typed_answer.h"

namespace orifice {
namespace {

TEST(NarrowNumberCharacters, ReadsTheFullWidthCharactersOfANumberAsAscii) {
    struct Case {
        std::string cp932, narrowed;
    };
    const Case cases[] = {
        {"\x82\x4f\x82\x50\x82\x51\x82\x52\x82\x53\x82\x54\x82\x55\x82\x56\x82\x57\x82\x58", "0123456789"},
        {"\x81\x7b\x82\x50", "+1"},           // ＋１
        {"\x81\x7c\x82\x51", "-2"},           // －２ (the minus sign U+2212 arrives as the same bytes)
        {"\x82\x50\x81\x44\x82\x53", "1.4"},  // １．４
        {"\x82\x55\x81\x43\x82\x4f\x82\x4f\x82\x4f", "6,000"},           // ６，０００
        {"\x82\x54\x82\x64\x82\x52\x82\x85\x82\x63\x82\x84", "5E3eDd"},  // Ｅ ｅ Ｄ ｄ
        {"\x81\x40\x82\x53", " 4"},                                      // the ideographic space
        {"12.5", "12.5"},                                                // ASCII as it is
        // Words, not numbers: 。、ー and other letters stay double-byte.
        {"\x81\x42\x81\x41\x81\x5b\x82\x60", "\x81\x42\x81\x41\x81\x5b\x82\x60"},
        // A trail byte that looks like a lead byte is not read as one.
        {"\x88\x82\x4f", "\x88\x82\x4f"},
        // Half-width katakana are single bytes; a lone lead byte at the end stays.
        {"\xb1\x82\x50\x82",
         "\xb1"
         "1\x82"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(narrow_number_characters(c.cp932), c.narrowed) << c.narrowed;
}

TEST(DigitBeyondField, FindsADigitAfterTheCommaOrBeyondTheColumns) {
    struct Case {
        std::string line;
        std::size_t columns;
        bool beyond;
    };
    const Case cases[] = {
        {"6,000", kRealAnswerColumns, true},        // read as 6
        {"6000, kg/h", kRealAnswerColumns, false},  // nothing of a number after the comma
        {"6000,", kRealAnswerColumns, false},
        {"5000.000001", kRealAnswerColumns, true},  // the 11th column
        {"5000.00000 ", kRealAnswerColumns, false},
        {"1234567890", kRealAnswerColumns, false},   // exactly the field
        {"123456789,1", kRealAnswerColumns, true},   // the comma ends the field within it
        {"1234567890,1", kRealAnswerColumns, true},  // beyond the columns, the comma too
        {"123", kIntAnswerColumns, true},
        {"3 1", kIntAnswerColumns, true},
        {"3 ", kIntAnswerColumns, false},
        {"12 kg", kIntAnswerColumns, false},
        {"1,2", kIntAnswerColumns, true},
        {",5", kIntAnswerColumns, true},
        {"", kIntAnswerColumns, false},
    };
    for (const Case& c : cases) EXPECT_EQ(digit_beyond_field(c.line, c.columns), c.beyond) << c.line;
}

}  // namespace
}  // namespace orifice
