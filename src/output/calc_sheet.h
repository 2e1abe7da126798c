#pragma once

#include "console/console.h"
#include "sizing/sizing_case.h"

namespace orifice {

/// Writes the calculation sheet of case c to output c.IOUT, computing its check flow Wcal on the way.
void write_sheet(Console& con, SizingCase& c);

}  // namespace orifice
