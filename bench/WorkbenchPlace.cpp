// The workbench's response to a click with a palette class: the component is made and placed, the
// inspector rebuilt with every value read, and the design form rendered again. LumoVol1 is loaded as
// the workbench loads it, not linked.
#include "Workbench.h"

#include <benchmark/benchmark.h>

#include <vcl/Forms.h>

#include <cstdlib>

namespace {

const char* const Classes[] = {"TLumoGauge",       "TLumoLabelList", "TLumoStatus",    "TLumoFind",
                               "TLumoFontListBox", "TLumoMarquee",   "TLumoDriveQuery"};

void PlaceAndInspect(benchmark::State& state) {
  Application->Initialize();
  TWorkbench bench;
  bench.Host().LoadPackage(LUMOVOL1_PATH);
  const TMetaClass* cls = FindClass(Classes[state.range(0)]);
  state.SetLabel(cls->ClassName());
  for (auto _ : state) {
    bench.Surface().Place(*cls, Point(40, 40));
    TInspectorModel& inspector = bench.Inspector();
    for (int i = 0; i < static_cast<int>(inspector.Rows().size()); ++i)
      benchmark::DoNotOptimize(inspector.ValueText(i));
    benchmark::DoNotOptimize(bench.Surface().Render());
    state.PauseTiming();
    bench.Surface().DeleteSelection();
    state.ResumeTiming();
  }
}
BENCHMARK(PlaceAndInspect)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
