#pragma once

// Comparison of a computed value with a figure quoted to a given number of
// significant digits (the value must round to exactly the quoted text), and
// the distance between two values counted in float roundings.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace orifice::testing {

/// Number of significant digits in a decimal figure such as "0.60626" (5) or "1019070" (7).
inline int significant_digits(std::string_view figure) {
    int digits = 0;
    bool leading = true;
    for (char ch : figure) {
        if (!std::isdigit(static_cast<unsigned char>(ch))) continue;
        if (leading && ch == '0') continue;
        leading = false;
        ++digits;
    }
    return digits;
}

/// value written to as many significant digits as figure has, keeping trailing zeros where figure has a
/// point.
inline std::string to_figure(double value, std::string_view figure) {
    char text[64];
    const bool point = figure.find('.') != std::string_view::npos;
    std::snprintf(text, sizeof text, point ? "%#.*g" : "%.*g", significant_digits(figure), value);
    return text;
}

/// Passes when value rounds to figure in figure's last digit.
inline ::testing::AssertionResult RoundsTo(const char* value_expr, const char* figure_expr, double value,
                                           std::string_view figure) {
    const std::string got = to_figure(value, figure);
    if (got == figure) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << value_expr << " = " << value << " rounds to " << got << ", not "
                                         << figure_expr << " = " << figure;
}

/// Relative difference of a from b in units of 2^-24, the most one rounding to float can move a value.
inline double roundings_apart(double a, double b) { return std::fabs(a - b) / std::fabs(b) / 0x1p-24; }

}  // namespace orifice::testing

/// Expects value to round to the quoted decimal figure (a string) in its last digit.
#define EXPECT_ROUNDS_TO(value, figure) EXPECT_PRED_FORMAT2(::orifice::testing::RoundsTo, value, figure)
