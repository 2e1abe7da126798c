#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "sizing/sizing_case.h"

namespace orifice {

/// Asks every input of a new case, from the TAG number to the differential
/// pressure, refusing out-of-range answers by asking again.
void enter_case(Console& con, SizingCase& c);

/// Asks a real until it is greater than 0; before each repeated prompt an
/// empty line is written when `empty_line_again` is set.
float ask_positive(Console& con, std::string_view prompt, bool empty_line_again);

/// Clears the screen, lists the materials and asks a material number until it
/// is 1..kMaterialCount (the list is not repeated), with an empty line before the prompt
/// when `empty_line_before` is set.
std::int32_t ask_material(Console& con, std::string_view prompt, bool empty_line_before);

/// Asks an integer until it lies in lo..hi, repeating the prompt alone.
std::int32_t ask_in_range(Console& con, std::string_view prompt, std::int32_t lo, std::int32_t hi);

}  // namespace orifice
