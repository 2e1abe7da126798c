#pragma once

#include <cstdint>

#include "console/console.h"

namespace orifice {

/// Lets the user change one input before the case is sized again: both flows,
/// the differential pressure, the pipe inner diameter or one of the materials.
void CHGITM(Console& con, std::int32_t& MATP, std::int32_t& MATO, float& WMAX, float& WAV, float& DP, float& D20);

}  // namespace orifice
