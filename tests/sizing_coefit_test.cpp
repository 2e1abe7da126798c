// The flow-coefficient iteration against its worked figures: the common case
// for the three tap arrangements, the first flange-tap pass, the fifth-pass
// provisional ratio and the flange-tap diameter limit; the number of passes;
// a case whose passes do not settle. Figures are compared to the five
// significant digits quoted (the value must round to the figure).

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

/// Outputs of one call of COEFIT, compared field by field.
struct CoefitOutputs {
    float AB2, C, BETA, AM, E, ALPHA, EPS, BETA4;
    bool operator==(const CoefitOutputs&) const = default;
};

/// Runs COEFIT.
CoefitOutputs run(const CoefitInputs& in) {
    const CoefitResult r = COEFIT(in.ITAP, in.RATIO, in.Dt, in.P1, in.DP, in.EAB2, in.KAPPA, in.REDAV);
    return {r.AB2, r.C, r.BETA, r.AM, r.E, r.ALPHA, r.EPS, r.BETA4};
}

/// Common inputs of the worked coefficient case: RATIO 0.75, Dt 100 mm, P1 15, DP 5000, EAB2 0.25, KAPPA 1.3,
/// REDAV 800000.
CoefitInputs common_case(std::int32_t ITAP) {
    return {ITAP, 0.75f, 100.0f, 15.0f, 5000.0f, 0.25f, 1.3f, 800000.0f};
}

/// Worked coefficient table: one row per tap arrangement. Figures: reference values of the algorithm worked
/// out independently of this code, five significant digits.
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
    // Figures: the reference values of the first pass, worked out independently, five significant digits.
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

/// The first n passes run one by one from the start value, each from the C of the one before.
std::vector<CoefitPass> passes(const CoefitInputs& in, int n) {
    const CoefitTaps taps = coefit_taps(in.ITAP, in.Dt);
    std::vector<CoefitPass> done;
    float C = kStartC;
    for (int i = 0; i < n; ++i) {
        done.push_back(coefit_pass(taps, C, in.ITAP, in.RATIO, in.P1, in.DP, in.EAB2, in.KAPPA, in.REDAV));
        C = done.back().C;
    }
    return done;
}

/// The fifth pass, the one whose results COEFIT returns.
CoefitPass fifth_pass(const CoefitInputs& in) { return passes(in, 5)[4]; }

TEST(COEFIT, FifthPassOfTheWorkedFlangeTapCase) {
    const CoefitPass p = fifth_pass(common_case(3));
    // Figures: reference values of the fifth pass, worked out independently, five significant digits.
    EXPECT_ROUNDS_TO(p.BP, "0.61744");  // provisional ratio of the fifth pass

    // E belongs to the fifth pass's beta', not to the returned BETA.
    EXPECT_ROUNDS_TO(p.E, "1.0817");
    const double beta4 = std::pow(double{p.BETA}, 4.0);
    EXPECT_ROUNDS_TO(1.0 / std::sqrt(1.0 - beta4), "1.0828");
}

TEST(COEFIT, ReturnsExactlyWhatTheFifthPassStored) {
    // Passes are coupled through C only; COEFIT reuses the input-only terms of its first pass, which must
    // change no bit. Beside the fifth pass's results it returns the BETA of the fourth.
    const CoefitInputs kCases[] = {
        common_case(1),
        common_case(2),
        common_case(3),
        {3, 0.8f, 58.62f, 8.0f, 3000.0f, 0.18f, 1.3f, 250000.0f},
        {1, 1.1f, 300.0f, -0.5f, 2000.0f, 0.02f, 1.1f, 4000.0f},
    };
    for (const CoefitInputs& in : kCases) {
        const std::vector<CoefitPass> p = passes(in, 5);
        const CoefitPass& fifth = p[4];
        EXPECT_EQ(run(in), (CoefitOutputs{fifth.AB2, fifth.C, fifth.BETA, fifth.AM, fifth.E, fifth.ALPHA,
                                          fifth.EPS, p[3].BETA}))
            << "ITAP " << in.ITAP;
    }
}

TEST(COEFIT, RunsExactlyFivePasses) {
    // Corner taps with EAB2 0.5, the other inputs those of the worked coefficient case: a bore this large
    // still moves from pass to pass in the last bits, so a fourth or a sixth pass would give another BETA.
    CoefitInputs in = common_case(1);
    in.EAB2 = 0.5f;
    const std::vector<CoefitPass> p = passes(in, 6);
    const CoefitPass &fourth = p[3], &fifth = p[4], &sixth = p[5];
    ASSERT_NE(fourth.BETA, fifth.BETA);
    ASSERT_NE(sixth.BETA, fifth.BETA);
    ASSERT_NE(fourth.C, fifth.C);
    ASSERT_NE(sixth.C, fifth.C);

    const CoefitOutputs o = run(in);
    EXPECT_EQ(o.BETA, fifth.BETA);
    EXPECT_EQ(o.C, fifth.C);
    EXPECT_EQ(o.AB2, fifth.AB2);
    EXPECT_EQ(o.AM, fifth.AM);
    EXPECT_EQ(o.E, fifth.E);
    EXPECT_EQ(o.ALPHA, fifth.ALPHA);
    EXPECT_EQ(o.EPS, fifth.EPS);
    EXPECT_EQ(o.BETA4, fourth.BETA);
    // Settled: the last two passes agree to far better than 1 %.
    EXPECT_LT(std::fabs(double{o.BETA} - o.BETA4), 1e-4 * o.BETA);
}

TEST(COEFIT, SwingingPassesOfACaseNoPlateCanMeet) {
    // Flange taps, 33 t/h of steam at 20.63 kg/cm2 G through a 56.26 mm pipe at 1858 mmH2O (EAB2 5.5668):
    // the passes swing between a small and an impossible ratio. Figures: an independent single-precision
    // computation of the passes, five significant digits.
    const CoefitInputs in{3, 0.9235965f, 56.26465f, 20.63f, 1858.0f, 5.566759f, 1.32f, 14204540.0f};
    const char* const kBeta[] = {"0.54622", "1.7607", "0.56085", "1.7253", "0.56932"};
    const std::vector<CoefitPass> p = passes(in, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_ROUNDS_TO(p[static_cast<std::size_t>(i)].BETA, kBeta[i]) << "pass " << i + 1;
    const CoefitOutputs o = run(in);
    EXPECT_ROUNDS_TO(o.BETA, "0.56932");
    EXPECT_ROUNDS_TO(o.BETA4, "1.7253");
    EXPECT_ROUNDS_TO(o.C, "1.8865");
    EXPECT_ROUNDS_TO(o.ALPHA, "17.247");
}

TEST(COEFIT, FlangeTapDiameterLimitIsInclusive) {
    // Flange-tap limit case: RATIO 0.8, P1 8, DP 3000, EAB2 0.18, KAPPA 1.3, REDAV 250000. Figures: reference
    // values on both sides of the 58.62 mm limit, worked out independently, five significant digits.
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

TEST(COEFIT, KeepsNothingFromOneCallToTheNext) {
    for (const std::int32_t ITAP : {1, 2, 3}) {
        const CoefitInputs in = common_case(ITAP);
        const CoefitOutputs first = run(in);
        (void)run({ITAP, 1.1f, 300.0f, -0.5f, 2000.0f, 0.02f, 1.1f, 4000.0f});
        EXPECT_EQ(run(in), first) << "ITAP " << ITAP;
    }
}

}  // namespace
}  // namespace orifice
