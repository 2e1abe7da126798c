#pragma once

#include <cstdint>

namespace orifice {

/// Results of the flow-coefficient iteration (all dimensionless): those of the fifth pass, and the diameter
/// ratio of the fourth pass beside them.
struct CoefitResult {
    float AB2;    ///< alpha * beta^2 corrected for the expansibility
    float C;      ///< discharge coefficient at the fifth pass's provisional ratio
    float BETA;   ///< diameter ratio d / D
    float AM;     ///< area ratio beta^2
    float E;      ///< velocity-of-approach factor at the fifth pass's provisional ratio
    float ALPHA;  ///< flow coefficient C * E
    float EPS;    ///< expansibility factor at the fifth pass's provisional ratio
    float BETA4;  ///< diameter ratio of the fourth pass; tells whether the iteration settled
};

/// Five-pass flow-coefficient iteration: from the required product EAB2 and the operating data (RATIO,
/// Dt mm, P1 kg/cm2 gauge, DP mmH2O, KAPPA, REDAV) of tap arrangement ITAP (1 corner, 2 D and D/2,
/// 3 flange); throws MathFault.
CoefitResult COEFIT(const std::int32_t& ITAP, const float& RATIO, const float& Dt, const float& P1,
                    const float& DP, const float& EAB2, const float& KAPPA, const float& REDAV);

}  // namespace orifice
