#pragma once

#include <string_view>

namespace orifice {

/// A formula of the sizing left its domain; thrown by value, ends the run with the run-time error report.
struct MathFault {
    std::string_view code;     ///< error code of the report, e.g. "M6201"
    std::string_view message;  ///< text after "- " on the report's second line
};

/// Square root of a negative number.
inline constexpr MathFault kSqrtDomain{"M6201", "sqrt: DOMAIN error"};
/// Logarithm of a negative number.
inline constexpr MathFault kLogDomain{"M6201", "log: DOMAIN error"};
/// Logarithm of exactly zero.
inline constexpr MathFault kLogSing{"M6202", "log: SING error"};
/// Exponential too large for a double.
inline constexpr MathFault kExpOverflow{"M6203", "exp: OVERFLOW error"};
/// Division whose divisor is exactly zero.
inline constexpr MathFault kDivideByZero{"M6103", "floating-point error: divide by 0"};
/// Real result too large for single precision when it is stored.
inline constexpr MathFault kFloatOverflow{"M6104", "floating-point error: overflow"};

}  // namespace orifice
