// One complete sizing per iteration: SIZORF (which runs EXPCOF twice and
// COEFIT's five passes) followed by RNGCHK, on the worked steam case with each
// tap arrangement in turn.

#include <benchmark/benchmark.h>

#include "sizing/rngchk.h"
#include "sizing/sizorf.h"
#include "sizing_worked_case.h"

namespace {

void BM_Sizing(benchmark::State& state) {
    orifice::SizingCase c = orifice::testing::worked_steam_case(static_cast<std::int32_t>(state.range(0)));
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
