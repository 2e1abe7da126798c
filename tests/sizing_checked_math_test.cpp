// The checked operations under the sizing formulas: each domain edge gives
// exactly its fault code and message, and the store to float refuses exactly
// the values that would round to infinity. Figures: the edges of the double and
// float ranges (FLT_MAX, the halfway point to 2^128, exp(709) and exp(710)).

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>

#include "sizing/checked_math.h"

namespace orifice {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// Expects expr to throw exactly the MathFault fault.
#define EXPECT_FAULT(expr, fault)                             \
    do {                                                      \
        try {                                                 \
            (void)(expr);                                     \
            ADD_FAILURE() << #expr << " did not throw";       \
        } catch (const MathFault& got) {                      \
            EXPECT_EQ(got.code, (fault).code) << #expr;       \
            EXPECT_EQ(got.message, (fault).message) << #expr; \
        }                                                     \
    } while (0)

TEST(CheckedMath, EachFaultsCodeFollowsFromItsMessage) {
    // The report's bytes for each fault are pinned by the whole-run math-fault transcripts; here the code and
    // the message, written apart, must tell the same fault. A function's fault is "M620" and the digit of its
    // kind; a fault of the arithmetic itself is "M61" and two digits.
    struct Kind {
        std::string_view name;
        char digit;
    };
    constexpr Kind kKinds[] = {{"DOMAIN", '1'}, {"SING", '2'}, {"OVERFLOW", '3'}, {"TLOSS", '5'}};
    constexpr std::string_view kFunctions[] = {"sqrt", "log", "exp", "aint"};
    const MathFault kFaults[] = {kSqrtDomain,  kLogDomain,    kLogSing,
                                 kExpOverflow, kDivideByZero, kFloatOverflow};
    for (const MathFault& f : kFaults) {
        SCOPED_TRACE(f.message);
        ASSERT_EQ(f.code.size(), 5u);
        if (f.message.starts_with("floating-point error: ")) {
            EXPECT_TRUE(f.code.starts_with("M61"));
            continue;
        }
        const std::size_t colon = f.message.find(": ");
        ASSERT_NE(colon, std::string_view::npos);
        EXPECT_NE(std::find(std::begin(kFunctions), std::end(kFunctions), f.message.substr(0, colon)),
                  std::end(kFunctions));
        std::string_view kind = f.message.substr(colon + 2);
        ASSERT_TRUE(kind.ends_with(" error"));
        kind.remove_suffix(6);
        const Kind* k = std::find_if(std::begin(kKinds), std::end(kKinds),
                                     [kind](const Kind& x) { return x.name == kind; });
        ASSERT_NE(k, std::end(kKinds));
        EXPECT_EQ(f.code, std::string("M620") + k->digit);
    }
    // No two faults read alike.
    for (const MathFault& a : kFaults) {
        int same = 0;
        for (const MathFault& b : kFaults) same += a.message == b.message;
        EXPECT_EQ(same, 1) << a.message;
    }
}

TEST(CheckedMath, SqrtRefusesNegativesAndNaN) {
    EXPECT_EQ(checked::sqrt(0.0), 0.0);
    EXPECT_EQ(checked::sqrt(4.0), 2.0);
    EXPECT_EQ(checked::sqrt(-0.0), 0.0);
    EXPECT_FAULT(checked::sqrt(-1e-300), kSqrtDomain);
    EXPECT_FAULT(checked::sqrt(kNaN), kSqrtDomain);
}

TEST(CheckedMath, LogTellsSingularityFromDomain) {
    EXPECT_EQ(checked::log(1.0), 0.0);
    EXPECT_FAULT(checked::log(0.0), kLogSing);
    EXPECT_FAULT(checked::log(-0.0), kLogSing);
    EXPECT_FAULT(checked::log(-1e-300), kLogDomain);
    EXPECT_FAULT(checked::log(kNaN), kLogDomain);
}

TEST(CheckedMath, ExpOverflowsOnlyBeyondTheDoubleRange) {
    EXPECT_LT(checked::exp(709.0), std::numeric_limits<double>::infinity());
    EXPECT_EQ(checked::exp(-1e6), 0.0);  // underflow is no fault
    EXPECT_FAULT(checked::exp(710.0), kExpOverflow);
}

TEST(CheckedMath, DivideRefusesOnlyAZeroDivisor) {
    EXPECT_EQ(checked::div(1.0, 4.0), 0.25);
    EXPECT_EQ(checked::div(0.0, 1e-300), 0.0);
    EXPECT_FAULT(checked::div(1.0, 0.0), kDivideByZero);
    EXPECT_FAULT(checked::div(1.0, -0.0), kDivideByZero);
    EXPECT_FAULT(checked::div(0.0, 0.0), kDivideByZero);
}

TEST(CheckedMath, StoreRefusesExactlyWhatRoundsToInfinity) {
    EXPECT_EQ(checked::store(FLT_MAX), FLT_MAX);
    EXPECT_EQ(checked::store(-double{FLT_MAX}), -FLT_MAX);
    // Just below the halfway point to 2^128 still rounds down to FLT_MAX.
    EXPECT_EQ(checked::store(std::nextafter(checked::kFloatOverflowEdge, 0.0)), FLT_MAX);
    EXPECT_FAULT(checked::store(checked::kFloatOverflowEdge), kFloatOverflow);
    EXPECT_FAULT(checked::store(-checked::kFloatOverflowEdge), kFloatOverflow);
    EXPECT_FAULT(checked::store(1e39), kFloatOverflow);
    EXPECT_FAULT(checked::store(kNaN), kFloatOverflow);
    EXPECT_EQ(checked::store(1e-50), 0.0f);  // underflow is no fault
}

}  // namespace
}  // namespace orifice
