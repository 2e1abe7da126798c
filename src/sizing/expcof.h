#pragma once

#include <cstdint>

namespace orifice {

/// Mean linear expansion coefficient ALAM (1/deg C) of material group MAT (1..9) at temperature T (deg C);
/// ALAM is left unchanged for any other MAT.
void EXPCOF(const std::int32_t& MAT, const float& T, float& ALAM);

}  // namespace orifice
