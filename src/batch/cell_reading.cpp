#include "batch/cell_reading.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace orifice::batch {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// Digits of a whole part starting at s[i], appended to `out` without their
// separators: either plain digits, or groups "d[dd],ddd,ddd". Returns the
// index after them, or npos for a comma that does not group in threes.
std::size_t take_whole_part(std::string_view s, std::size_t i, std::string& out) {
    const std::size_t start = i;
    while (i < s.size() && is_digit(s[i])) out.push_back(s[i++]);
    if (i == s.size() || s[i] != ',') return i;
    if (i - start == 0 || i - start > 3) return std::string_view::npos;
    while (i < s.size() && s[i] == ',') {
        ++i;
        for (int k = 0; k < 3; ++k, ++i) {
            if (i == s.size() || !is_digit(s[i])) return std::string_view::npos;
            out.push_back(s[i]);
        }
    }
    if (i < s.size() && is_digit(s[i])) return std::string_view::npos;
    return i;
}

}  // namespace

RealCell read_real_cell(std::string_view cell, std::string& scratch) {
    cell = trim_blanks(cell);
    if (cell.empty()) return {};
    const RealCell invalid{0, CellError::not_a_number};
    scratch.clear();
    std::size_t i = 0;
    if (cell[0] == '+' || cell[0] == '-') scratch.push_back(cell[i++]);
    const std::size_t whole_start = scratch.size();
    i = take_whole_part(cell, i, scratch);
    if (i == std::string_view::npos) return invalid;
    std::size_t digits = scratch.size() - whole_start;
    if (i < cell.size() && cell[i] == '.') {
        scratch.push_back(cell[i++]);
        for (; i < cell.size() && is_digit(cell[i]); ++i, ++digits) scratch.push_back(cell[i]);
    }
    if (digits == 0) return invalid;
    if (i < cell.size() && (cell[i] == 'e' || cell[i] == 'E')) {
        scratch.push_back(cell[i++]);
        if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) scratch.push_back(cell[i++]);
        const std::size_t exponent_start = i;
        for (; i < cell.size() && is_digit(cell[i]); ++i) scratch.push_back(cell[i]);
        if (i == exponent_start) return invalid;
    }
    if (i != cell.size()) return invalid;

    // Only a sign, digits, a point and an exponent are left, so neither the
    // locale nor strtof's other forms (hex, inf, nan) can change the reading.
    const float value = std::strtof(scratch.c_str(), nullptr);
    if (std::isinf(value)) return {0, CellError::too_large};
    // Just above the largest float the nearest float is still that largest one.
    if (std::fabs(value) == FLT_MAX && std::fabs(std::strtod(scratch.c_str(), nullptr)) > FLT_MAX) {
        return {0, CellError::too_large};
    }
    return {value, CellError::none};
}

IntCell read_int_cell(std::string_view cell) {
    cell = trim_blanks(cell);
    if (cell.empty()) return {};
    std::size_t i = 0;
    const bool negative = cell[0] == '-';
    if (cell[0] == '+' || cell[0] == '-') ++i;
    std::string digits;
    i = take_whole_part(cell, i, digits);
    if (i == std::string_view::npos || i != cell.size() || digits.empty())
        return {0, CellError::not_a_whole_number};
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > kLimit + 1) return {0, CellError::too_large};
    }
    if (negative) value = -value;
    if (value > kLimit || value < -kLimit - 1) return {0, CellError::too_large};
    return {static_cast<std::int32_t>(value), CellError::none};
}

}  // namespace orifice::batch
