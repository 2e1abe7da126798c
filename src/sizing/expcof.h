#pragma once

#include <cstdint>

namespace orifice {

/// Number of material groups: material numbers run from 1 to kMaterialCount.
inline constexpr std::int32_t kMaterialCount = 9;

/// Mean linear expansion coefficient ALAM (1/deg C) of material group MAT (1..kMaterialCount) at temperature
/// T (deg C); ALAM is left unchanged for any other MAT.
void EXPCOF(const std::int32_t& MAT, const float& T, float& ALAM);

}  // namespace orifice
