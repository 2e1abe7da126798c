#pragma once

#include <cstdint>

#include "console/console.h"

namespace orifice {

/// Writes the material list box (17 records) to output `unit`.
void MATLST(Console& con, const std::int32_t& unit);

/// Writes the sheet line naming pipe material MATP to output IOUT; nothing when MATP is not 1..9.
void PIPMAT(Console& con, const std::int32_t& IOUT, const std::int32_t& MATP);

/// Writes the sheet line naming tap arrangement ITAP to output IOUT.
void TAPLIN(Console& con, const std::int32_t& IOUT, const std::int32_t& ITAP);

/// Writes the sheet line naming orifice-plate material MATO to output IOUT; nothing when MATO is not 1..9.
void ORFMAT(Console& con, const std::int32_t& IOUT, const std::int32_t& MATO);

}  // namespace orifice
