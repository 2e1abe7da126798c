#pragma once

// The worked steam case that the sizing tests check figure by figure and the
// sizing benchmark times.

#include <cstdint>

#include "sizing/sizorf.h"

namespace orifice::testing {

/// The worked steam case: SS41P pipe of 102.3 mm, SUS410 plate, 6000 / 4500 kg/h of steam of 6.5 kg/m3 at
/// 300 deg C and 15 kg/cm2 gauge, 0.0203 cP, KAPPA 1.3, 5000 mmH2O; tap arrangement ITAP (worked: 3, flange).
inline SizingCase worked_steam_case(std::int32_t ITAP = 3) {
    SizingCase c;
    c.ITAP = ITAP;
    c.MATP = 1;
    c.MATO = 4;
    c.WMAX = 6000.0f;
    c.WAV = 4500.0f;
    c.GAMMA1 = 6.5f;
    c.T1 = 300.0f;
    c.P1 = 15.0f;
    c.IITA = 0.0203f;
    c.KAPPA = 1.3f;
    c.D20 = 102.3f;
    c.DP = 5000.0f;
    return c;
}

}  // namespace orifice::testing
