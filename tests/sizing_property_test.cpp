// Properties over many random cases. Over plant-like inputs: Wcal reproduces
// WMAX and EPS * ALPHA * AM reproduces EAB2 within the float roundings that lie
// between them. Over the whole admitted range: a sizing either throws a
// MathFault or yields only finite values, and repeating it changes nothing.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>

#include "sizing/math_fault.h"
#include "sizing/rngchk.h"
#include "sizing/sizorf.h"
#include "sizing_figures.h"

namespace orifice {
namespace {

/// Number of random cases per property.
constexpr int kCases = 20000;

/// Uniform on a logarithmic scale between lo and hi.
float log_uniform(std::mt19937& rng, double lo, double hi) {
    std::uniform_real_distribution<double> u(std::log(lo), std::log(hi));
    return static_cast<float>(std::exp(u(rng)));
}

/// Every float field of the case, in declaration order.
const float SizingCase::*const kResults[] = {
    &SizingCase::SQDPG, &SizingCase::RATIO,  &SizingCase::ALAMP, &SizingCase::ALAMO, &SizingCase::Dt,
    &SizingCase::EAB2,  &SizingCase::REDMAX, &SizingCase::REDAV, &SizingCase::C,     &SizingCase::E,
    &SizingCase::EPS,   &SizingCase::ALPHA,  &SizingCase::AB2,   &SizingCase::BETA,  &SizingCase::AM,
    &SizingCase::dt,    &SizingCase::d20,    &SizingCase::PL,    &SizingCase::XU,    &SizingCase::XD,
    &SizingCase::E1,    &SizingCase::E2,     &SizingCase::Wcal,
};

/// A steam case of the kind the program is used for; some of them still leave the formulas' domain.
SizingCase plant_case(std::mt19937& rng) {
    SizingCase c;
    c.ITAP = std::uniform_int_distribution<std::int32_t>(1, 3)(rng);
    c.MATP = std::uniform_int_distribution<std::int32_t>(1, 9)(rng);
    c.MATO = std::uniform_int_distribution<std::int32_t>(1, 9)(rng);
    c.WMAX = log_uniform(rng, 10.0, 1e6);
    c.WAV = c.WMAX * std::uniform_real_distribution<float>(0.05f, 1.2f)(rng);
    c.GAMMA1 = log_uniform(rng, 0.1, 200.0);
    c.T1 = std::uniform_real_distribution<float>(0.1f, 600.0f)(rng);
    c.P1 = std::uniform_real_distribution<float>(-1.0f, 200.0f)(rng);
    c.IITA = log_uniform(rng, 0.005, 0.1);
    c.KAPPA = std::uniform_real_distribution<float>(1.0f, 1.4f)(rng);
    c.D20 = log_uniform(rng, 10.0, 1500.0);
    c.DP = log_uniform(rng, 10.0, 50000.0);
    return c;
}

/// Any inputs the data entry accepts: positive floats over the whole range, P1 of either sign.
SizingCase admitted_case(std::mt19937& rng) {
    SizingCase c;
    c.ITAP = std::uniform_int_distribution<std::int32_t>(1, 3)(rng);
    c.MATP = std::uniform_int_distribution<std::int32_t>(1, 9)(rng);
    c.MATO = std::uniform_int_distribution<std::int32_t>(1, 9)(rng);
    const auto positive = [&rng] { return log_uniform(rng, 1e-38, 3e38); };
    c.WMAX = positive();
    c.WAV = positive();
    c.GAMMA1 = positive();
    c.T1 = positive();
    c.P1 = positive() * (std::bernoulli_distribution(0.5)(rng) ? 1.0f : -1.0f);
    c.IITA = positive();
    c.KAPPA = positive();
    c.D20 = positive();
    c.DP = positive();
    return c;
}

TEST(SizingProperties, CheckFlowAndProductReproduceTheirSources) {
    std::mt19937 rng(20240603);
    int sized = 0;
    for (int i = 0; i < kCases; ++i) {
        SizingCase c = plant_case(rng);
        try {
            SIZORF(c);
            CHKFLW(c);
        } catch (const MathFault&) {
            continue;
        }
        ++sized;
        // Four roundings lie between Wcal and WMAX: SQDPG (Wcal takes the root afresh), EAB2, AB2 and Wcal.
        EXPECT_LE(testing::roundings_apart(c.Wcal, c.WMAX), 4.0)
            << "case " << i << " WMAX " << c.WMAX << " Wcal " << c.Wcal;
        // EPS * ALPHA * AM: two roundings (AB2, AM) lie between it and EAB2.
        EXPECT_LE(testing::roundings_apart(double{c.EPS} * c.ALPHA * c.AM, c.EAB2), 2.0) << "case " << i;
    }
    EXPECT_GT(sized, kCases * 9 / 10);  // the property was exercised, not skipped
}

TEST(SizingProperties, NoNonFiniteResultAndRepeatable) {
    std::mt19937 rng(7);
    int sized = 0;
    for (int i = 0; i < kCases; ++i) {
        const SizingCase input = admitted_case(rng);
        SizingCase first = input, second = input;
        bool first_faulted = false;
        MathFault fault{};
        try {
            SIZORF(first);
            CHKFLW(first);
            (void)RNGCHK(first.ITAP, first.Dt, first.dt, first.BETA, first.REDAV, first.BETA4);
        } catch (const MathFault& f) {
            first_faulted = true;
            fault = f;
        }
        try {
            SIZORF(second);
            CHKFLW(second);
            (void)RNGCHK(second.ITAP, second.Dt, second.dt, second.BETA, second.REDAV, second.BETA4);
            EXPECT_FALSE(first_faulted) << "case " << i;
        } catch (const MathFault& f) {
            EXPECT_TRUE(first_faulted) << "case " << i;
            EXPECT_EQ(f.code, fault.code);
            EXPECT_EQ(f.message, fault.message);
        }
        // Bit for bit the same, faulted or not.
        EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0) << "case " << i;
        if (first_faulted) continue;
        ++sized;
        for (const auto field : kResults) {
            EXPECT_TRUE(std::isfinite(first.*field)) << "case " << i;
        }
    }
    EXPECT_GT(sized, 0);
    std::printf("sized without fault: %d of %d\n", sized, kCases);
}

}  // namespace
}  // namespace orifice
