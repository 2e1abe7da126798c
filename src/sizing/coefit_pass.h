#pragma once

// The steps of the flow-coefficient iteration one by one, so that a single
// pass can be examined; COEFIT is these steps run five times.

#include <cstdint>

namespace orifice {

/// Start value of the discharge coefficient C.
inline constexpr float kStartC = 0.5929f;
/// Number of passes of the iteration.
inline constexpr int kPasses = 5;

/// Tap terms of one call: relative tap distances L1, L2 (tap distance / Dt) and the L1 coefficient CL1.
struct CoefitTaps {
    float L1;   ///< relative upstream tap distance
    float L2;   ///< relative downstream tap distance
    float CL1;  ///< coefficient of the L1 term of C
};

/// Every stored value of one pass (all dimensionless).
struct CoefitPass {
    float MP;     ///< provisional area ratio m'
    float BP;     ///< provisional diameter ratio beta'
    float BP3;    ///< beta'^3
    float BP4;    ///< beta'^4
    float BP8;    ///< beta'^8
    float BP25;   ///< beta'^2.5
    float BP21;   ///< beta'^2.1
    float A;      ///< Reynolds term (1e6 / REDAV)^0.75
    float C;      ///< discharge coefficient at beta'
    float E;      ///< velocity-of-approach factor at beta'
    float TAU;    ///< absolute pressure ratio downstream / upstream at the average flow
    float X;      ///< pressure term of the expansibility
    float EPS;    ///< expansibility factor at beta'
    float AB2;    ///< alpha * beta^2 corrected for the expansibility
    float ALPHA;  ///< flow coefficient C * E
    float AM;     ///< area ratio corrected for the expansibility
    float BETA;   ///< diameter ratio corrected for the expansibility
};

/// Tap terms for ITAP (1 corner, 2 D and D/2, otherwise flange) and pipe diameter Dt (mm); throws MathFault.
CoefitTaps coefit_taps(std::int32_t ITAP, float Dt);

/// One pass from the discharge coefficient Cprev of the pass before; inputs as for COEFIT; throws MathFault.
CoefitPass coefit_pass(const CoefitTaps& taps, float Cprev, std::int32_t ITAP, float RATIO, float P1,
                       float DP, float EAB2, float KAPPA, float REDAV);

}  // namespace orifice
