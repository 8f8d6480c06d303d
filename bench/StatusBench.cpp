// A staged job of a million steps under the status dialog against the same loop with no dialog.
// The job sets Progress to step x 100 / 1,000,000 and pumps messages every 1,000 steps; under the
// dialog it starts 250 ms after the dialog is shown, so the goal is: dialog run < 1.2 x plain loop
// + 250 ms.
#include "LumoStatus.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

#include <time.h>

namespace {

constexpr int Steps = 1'000'000;
constexpr int PumpEvery = 1'000;
constexpr double StartDelayMs = 250;

void Job(TLumoStatus& status) {
  for (int step = 0; step < Steps; ++step) {
    status.SetProgress(static_cast<int>(int64_t{step} * 100 / Steps));
    if (step % PumpEvery == 0) Application->ProcessMessages();
    if (status.Aborted()) return;
  }
}

double ThreadCpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Wall-clock and processor time of one run, in milliseconds. On a busy machine the wall clock also
// counts the time other processes had the processor; the processor time does not.
struct TRunTime {
  double Wall = 0, Cpu = 0;
  TRunTime& operator+=(const TRunTime& o) { return Wall += o.Wall, Cpu += o.Cpu, *this; }
};

TRunTime Measure(const std::function<void()>& fn) {
  auto start = std::chrono::steady_clock::now();
  double cpu = ThreadCpuMilliseconds();
  fn();
  return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
          ThreadCpuMilliseconds() - cpu};
}

void BM_JobPlainVersusDialog(benchmark::State& state) {
  Application->Initialize();
  TLumoStatus status(nullptr);
  status.SetWaitWhenFinished(false);
  status.SetGaugeVisible(true);
  TStringList stages{"Counting"};
  status.SetStages(&stages);
  status.OnStartProcessing = [&] { Job(status); };
  status.Execute(); // the first dialog pays for fonts and the window system's start
  TRunTime plain, dialog;
  for (auto _ : state) {
    plain += Measure([&] { Job(status); });
    TRunTime run = Measure([&] { status.Execute(); });
    dialog += run;
    state.SetIterationTime(run.Wall / 1000);
  }
  double n = static_cast<double>(state.iterations());
  state.counters["plain_ms"] = plain.Wall / n;
  state.counters["dialog_ms"] = dialog.Wall / n;
  state.counters["limit_ms"] = 1.2 * plain.Wall / n + StartDelayMs;
  state.counters["plain_cpu_ms"] = plain.Cpu / n;
  state.counters["dialog_cpu_ms"] = dialog.Cpu / n;
  // What the dialog costs around any job: building, showing and closing it, beyond the start delay.
  status.OnStartProcessing = [] {};
  TRunTime empty;
  for (int i = 0; i < 5; ++i)
    empty += Measure([&] { status.Execute(); });
  state.counters["empty_job_ms"] = empty.Wall / 5;
  state.counters["empty_job_cpu_ms"] = empty.Cpu / 5;
}
BENCHMARK(BM_JobPlainVersusDialog)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
