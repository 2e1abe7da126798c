#pragma once

// What a person at the terminal types for a numeric answer: an input method
// may still be in full-width mode, and a thousands separator or a long
// number can reach past the end of the answer field.

#include <cstddef>
#include <string>
#include <string_view>

namespace orifice {

/// Columns of the integer and of the real answer field.
inline constexpr std::size_t kIntAnswerColumns = 2;
inline constexpr std::size_t kRealAnswerColumns = 10;

/// A typed line in code page 932 with the full-width characters of a number
/// read as their ASCII counterparts: the digits ０-９, ＋, － (also the minus
/// sign, which code page 932 holds as －), ．, ，, Ｅ ｅ Ｄ ｄ and the
/// ideographic space. Every other byte is kept as it is.
std::string narrow_number_characters(std::string_view line);

/// True when the line holds a digit after the end of an answer field of
/// `columns` columns: after the comma that ends the field, or beyond its
/// columns.
bool digit_beyond_field(std::string_view line, std::size_t columns);

}  // namespace orifice
