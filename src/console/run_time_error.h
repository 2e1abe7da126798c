#pragma once

#include <string>
#include <string_view>

namespace orifice {

/// A fault that ends the run with the run-time error report, for example
/// code "F6101", unit "READ(CON)", message "invalid INTEGER".
struct RunTimeError {
    std::string_view code;
    std::string_view unit;
    std::string_view message;
};

/// Thrown by ENDRUN: the run ends normally with exit status 0.
struct RunEnded {};

/// Standard output can no longer be written: the run ends with exit status 1.
struct OutputFailure {
    std::string reason;  ///< one line, for the error output
};

/// The report's bytes: a line end, "run-time error CODE: UNIT", "- MESSAGE".
std::string run_time_report(const RunTimeError& e);

}  // namespace orifice
