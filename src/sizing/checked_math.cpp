#include "sizing/checked_math.h"

namespace orifice::checked {

void fail(const MathFault& fault) { throw fault; }

}  // namespace orifice::checked
