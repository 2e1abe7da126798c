// One complete sizing per iteration: SIZORF (which runs EXPCOF twice and
// COEFIT's five passes) followed by RNGCHK, on the worked steam case with each
// tap arrangement in turn.

#include <benchmark/benchmark.h>

#include "sizing/rngchk.h"
#include "sizing/sizorf.h"

namespace {

/// The worked steam case (6000 / 4500 kg/h, 300 deg C, 15 kg/cm2, 102.3 mm pipe) with tap arrangement ITAP.
orifice::SizingCase steam_case(std::int32_t ITAP) {
    orifice::SizingCase c;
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

void BM_Sizing(benchmark::State& state) {
    orifice::SizingCase c = steam_case(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(c);
        orifice::SIZORF(c);
        const orifice::RangeFindings found = orifice::RNGCHK(c.ITAP, c.Dt, c.dt, c.BETA, c.REDAV, c.BETA4);
        benchmark::DoNotOptimize(found);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_Sizing)->ArgName("ITAP")->Arg(1)->Arg(2)->Arg(3);

}  // namespace
