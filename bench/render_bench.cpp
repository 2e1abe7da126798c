// The printed page: one iteration lays out the worked flange-tap case's
// printer stream and draws it as a one-page PDF (fonts embedded), as the
// program does for each printed sheet in pdf mode.

#include <benchmark/benchmark.h>

#include <string>

#include "dialogue/main_loop.h"
#include "print/pdf_page.h"
#include "support/memory_console.h"

namespace {

/// The print job of the worked case, made by a whole run of the program in memory:
/// print (1), the case's answers, the sheet (1), the end (3).
std::string worked_case_job() {
    orifice::test::MemoryConsole mc(
        "1\nFT-101\nJ-2026-04\nSTEAM\n3\n6000\n4500\n6.5\n300\n15\n0.0203\n1.3\n1\n102."
        "3\n4\n5000\n\n1\n\n3\n");
    orifice::run_program(mc.console);
    return mc.spooler.jobs.empty() ? std::string() : mc.spooler.jobs.front();
}

void BM_RenderSheetPdf(benchmark::State& state) {
    const std::string job = worked_case_job();
    if (job.empty()) {
        state.SkipWithError("the worked case printed no sheet");
        return;
    }
    std::size_t bytes = orifice::print::render_job_pdf(job).size();  // fonts found once, outside the timing
    for (auto _ : state) {
        std::string pdf = orifice::print::render_job_pdf(job);
        benchmark::DoNotOptimize(pdf.data());
        bytes = pdf.size();
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["pdf_bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_RenderSheetPdf)->Unit(benchmark::kMillisecond);

}  // namespace
