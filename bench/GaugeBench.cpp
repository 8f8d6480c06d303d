// The segmented gauge repainting at once: the status dialog's 303 x 24 gauge on a shown dialog of
// the headless platform, through Refresh and through progress changes.
#include "LumoStatus.h"

#include <benchmark/benchmark.h>

namespace {

struct TOpenDialog {
  TOpenDialog() {
    Application->Initialize();
    Form.Gauge1->SetProgress(50);
    Form.Show();
    Application->ProcessMessages();
  }
  TLumoStatusForm Form{nullptr};
};

void BM_RefreshStatusGauge(benchmark::State& state) {
  TOpenDialog dialog;
  TLumoGauge* gauge = dialog.Form.Gauge1;
  for (auto _ : state)
    gauge->Refresh();
}
BENCHMARK(BM_RefreshStatusGauge)->Unit(benchmark::kMicrosecond);

// Every step moves the gauge by one, so every call paints.
void BM_ProgressStep(benchmark::State& state) {
  TOpenDialog dialog;
  TLumoGauge* gauge = dialog.Form.Gauge1;
  int value = 0;
  for (auto _ : state) {
    value = value == 100 ? 0 : value + 1;
    gauge->SetProgress(value);
  }
}
BENCHMARK(BM_ProgressStep)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
