// The flow-coefficient iteration against its worked figures: the common case
// for the three tap arrangements, the first flange-tap pass, the fifth-pass
// provisional ratio and the flange-tap diameter limit. Figures are compared to
// the five significant digits quoted (the value must round to the figure).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sizing/coefit.h"
#include "sizing/coefit_pass.h"
#include "sizing_figures.h"

namespace orifice {
namespace {

/// Inputs of one call of COEFIT.
struct CoefitInputs {
    std::int32_t ITAP;
    float RATIO, Dt, P1, DP, EAB2, KAPPA, REDAV;
};

/// Outputs of one call of COEFIT.
struct CoefitOutputs {
    float AB2, C, BETA, AM, E, ALPHA, EPS;
    bool operator==(const CoefitOutputs&) const = default;
};

/// Runs COEFIT with every output first set to start.
CoefitOutputs run(const CoefitInputs& in, float start = 0.0f) {
    CoefitOutputs o{start, start, start, start, start, start, start};
    COEFIT(in.ITAP, in.RATIO, in.Dt, in.P1, in.DP, in.EAB2, in.KAPPA, o.AB2, o.C, in.REDAV, o.BETA, o.AM, o.E,
           o.ALPHA, o.EPS);
    return o;
}

/// Common inputs of the worked coefficient case: RATIO 0.75, Dt 100 mm, P1 15, DP 5000, EAB2 0.25, KAPPA 1.3,
/// REDAV 800000.
CoefitInputs common_case(std::int32_t ITAP) {
    return {ITAP, 0.75f, 100.0f, 15.0f, 5000.0f, 0.25f, 1.3f, 800000.0f};
}

/// Worked coefficient table: one row per tap arrangement, figures as quoted.
struct CoefitRow {
    std::int32_t ITAP;
    const char *L1, *L2, *CL1, *C, *E, *EPS, *ALPHA, *AB2, *AM, *BETA;
};

constexpr CoefitRow kWorkedRows[] = {
    {1, "0", "0", "0.09", "0.60437", "1.0822", "0.99254", "0.65403", "0.25188", "0.38512", "0.62058"},
    {2, "1", "0.47", "0.039", "0.60727", "1.0814", "0.99378", "0.65671", "0.25156", "0.38306", "0.61892"},
    {3, "0.254", "0.254", "0.09", "0.60625", "1.0817", "0.99378", "0.65577", "0.25156", "0.38362", "0.61937"},
};

TEST(COEFIT, WorkedCaseForEachTapArrangement) {
    for (const CoefitRow& row : kWorkedRows) {
        SCOPED_TRACE(::testing::Message() << "ITAP " << row.ITAP);
        const CoefitInputs in = common_case(row.ITAP);
        const CoefitTaps taps = coefit_taps(in.ITAP, in.Dt);
        if (row.ITAP == 1) {
            EXPECT_EQ(taps.L1, 0.0f);
            EXPECT_EQ(taps.L2, 0.0f);
        } else {
            EXPECT_ROUNDS_TO(taps.L1, row.L1);
            EXPECT_ROUNDS_TO(taps.L2, row.L2);
        }
        EXPECT_ROUNDS_TO(taps.CL1, row.CL1);

        const CoefitOutputs o = run(in);
        EXPECT_ROUNDS_TO(o.C, row.C);
        EXPECT_ROUNDS_TO(o.E, row.E);
        EXPECT_ROUNDS_TO(o.EPS, row.EPS);
        EXPECT_ROUNDS_TO(o.ALPHA, row.ALPHA);
        EXPECT_ROUNDS_TO(o.AB2, row.AB2);
        EXPECT_ROUNDS_TO(o.AM, row.AM);
        EXPECT_ROUNDS_TO(o.BETA, row.BETA);

        // Reynolds term and pressure ratio are the same for every tap arrangement.
        const CoefitPass first =
            coefit_pass(taps, kStartC, in.ITAP, in.RATIO, in.P1, in.DP, in.EAB2, in.KAPPA, in.REDAV);
        EXPECT_ROUNDS_TO(first.A, "1.1822");
        EXPECT_ROUNDS_TO(first.TAU, "0.98246");
        // The same TAU gives a different pressure term for corner taps.
        EXPECT_ROUNDS_TO(first.X, row.ITAP == 1 ? "0.017885" : "0.013494");

        // EPS * ALPHA * AM reproduces EAB2 to single precision: two roundings (AB2, AM) lie between them.
        EXPECT_LE(testing::roundings_apart(double{o.EPS} * o.ALPHA * o.AM, in.EAB2), 2.0);
    }
}

TEST(COEFIT, FirstFlangeTapPassOfTheWorkedCase) {
    const CoefitInputs in = common_case(3);
    const CoefitPass p = coefit_pass(coefit_taps(3, in.Dt), kStartC, in.ITAP, in.RATIO, in.P1, in.DP, in.EAB2,
                                     in.KAPPA, in.REDAV);
    EXPECT_ROUNDS_TO(p.BP, "0.62332");
    EXPECT_ROUNDS_TO(p.C, "0.60631");
    EXPECT_ROUNDS_TO(p.E, "1.0853");
    EXPECT_ROUNDS_TO(p.EPS, "0.99375");
    EXPECT_ROUNDS_TO(p.AB2, "0.25157");
    EXPECT_ROUNDS_TO(p.ALPHA, "0.65801");
    EXPECT_ROUNDS_TO(p.AM, "0.38232");
    EXPECT_ROUNDS_TO(p.BETA, "0.61832");
}

/// Runs the five passes one by one from the start value, as COEFIT does.
CoefitPass fifth_pass(const CoefitInputs& in) {
    const CoefitTaps taps = coefit_taps(in.ITAP, in.Dt);
    float C = kStartC;
    CoefitPass p{};
    for (int pass = 0; pass < kPasses; ++pass) {
        p = coefit_pass(taps, C, in.ITAP, in.RATIO, in.P1, in.DP, in.EAB2, in.KAPPA, in.REDAV);
        C = p.C;
    }
    return p;
}

TEST(COEFIT, FifthPassOfTheWorkedFlangeTapCase) {
    const CoefitPass p = fifth_pass(common_case(3));
    EXPECT_ROUNDS_TO(p.BP, "0.61744");  // provisional ratio of the fifth pass

    // E belongs to the fifth pass's beta', not to the returned BETA.
    EXPECT_ROUNDS_TO(p.E, "1.0817");
    const double beta4 = std::pow(double{p.BETA}, 4.0);
    EXPECT_ROUNDS_TO(1.0 / std::sqrt(1.0 - beta4), "1.0828");
}

TEST(COEFIT, ReturnsExactlyWhatTheFifthPassStored) {
    // Passes are coupled through C only; COEFIT reuses the input-only terms of its first pass, which must
    // change no bit.
    const CoefitInputs kCases[] = {
        common_case(1),
        common_case(2),
        common_case(3),
        {3, 0.8f, 58.62f, 8.0f, 3000.0f, 0.18f, 1.3f, 250000.0f},
        {1, 1.1f, 300.0f, -0.5f, 2000.0f, 0.02f, 1.1f, 4000.0f},
    };
    for (const CoefitInputs& in : kCases) {
        const CoefitPass p = fifth_pass(in);
        EXPECT_EQ(run(in), (CoefitOutputs{p.AB2, p.C, p.BETA, p.AM, p.E, p.ALPHA, p.EPS}))
            << "ITAP " << in.ITAP;
    }
}

TEST(COEFIT, FlangeTapDiameterLimitIsInclusive) {
    // Flange-tap limit case: RATIO 0.8, P1 8, DP 3000, EAB2 0.18, KAPPA 1.3, REDAV 250000.
    struct LimitRow {
        float Dt;  ///< mm
        float CL1;
        const char *L1, *C, *BETA;
    };
    constexpr LimitRow kRows[] = {
        {58.62f, 0.039f, "0.43330", "0.60403", "0.53633"},
        {58.63f, 0.09f, "0.43323", "0.60596", "0.53554"},
    };
    for (const LimitRow& row : kRows) {
        SCOPED_TRACE(::testing::Message() << "Dt " << row.Dt);
        const CoefitTaps taps = coefit_taps(3, row.Dt);
        EXPECT_EQ(taps.CL1, row.CL1);
        EXPECT_ROUNDS_TO(taps.L1, row.L1);
        EXPECT_EQ(taps.L2, taps.L1);
        const CoefitOutputs o = run({3, 0.8f, row.Dt, 8.0f, 3000.0f, 0.18f, 1.3f, 250000.0f});
        EXPECT_ROUNDS_TO(o.C, row.C);
        EXPECT_ROUNDS_TO(o.BETA, row.BETA);
        EXPECT_LE(testing::roundings_apart(double{o.EPS} * o.ALPHA * o.AM, 0.18f), 2.0);
    }
    // The float just above 58.62 already takes 0.09.
    EXPECT_EQ(coefit_taps(3, std::nextafter(58.62f, 100.0f)).CL1, 0.09f);
}

TEST(COEFIT, IdenticalWhateverTheOutputsHeldBefore) {
    for (const std::int32_t ITAP : {1, 2, 3}) {
        const CoefitInputs in = common_case(ITAP);
        const CoefitOutputs first = run(in, 0.0f);
        EXPECT_EQ(run(in, 123.0f), first) << "ITAP " << ITAP;
        EXPECT_EQ(run(in, -1e30f), first) << "ITAP " << ITAP;
        EXPECT_EQ(run(in, std::numeric_limits<float>::quiet_NaN()), first) << "ITAP " << ITAP;
    }
}

}  // namespace
}  // namespace orifice
