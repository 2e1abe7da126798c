#pragma once

#include <cstdint>

namespace orifice {

/// Five-pass flow-coefficient iteration: from the required product EAB2 and the operating data (RATIO,
/// Dt mm, P1 kg/cm2 gauge, DP mmH2O, KAPPA, REDAV) of tap arrangement ITAP (1 corner, 2 D and D/2,
/// 3 flange) gives AB2, C, BETA, AM, E, ALPHA and EPS (all dimensionless); throws MathFault.
void COEFIT(const std::int32_t& ITAP, const float& RATIO, const float& Dt, const float& P1, const float& DP,
            const float& EAB2, const float& KAPPA, float& AB2, float& C, const float& REDAV, float& BETA,
            float& AM, float& E, float& ALPHA, float& EPS);

}  // namespace orifice
