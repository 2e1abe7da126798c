#pragma once

#include "sizing/sizing_case.h"

namespace orifice {

/// Sizes the bore of case c from its process inputs, writing every result from SQDPG to E2; throws MathFault.
void SIZORF(SizingCase& c);

/// Check flow Wcal (kg/h) of case c from DP, GAMMA1, EPS, AB2 and Dt; throws MathFault.
void CHKFLW(SizingCase& c);

}  // namespace orifice
