// The workbench's response to a click with a palette class: the component is made and placed, the
// inspector rebuilt with every value read, and the design form rendered again. LumoVol1 is loaded as
// the workbench loads it, not linked.
#include "Workbench.h"
#include "WorkbenchWindow.h"

#include <string>

#include <benchmark/benchmark.h>

#include <vcl/Forms.h>

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <functional>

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

// A form of N buttons, 40 x 24 each in rows of 20, on a client area of 900 x 700.
String FormOfButtons(int count) {
  String text = "object Form1: TForm\n  ClientWidth = 900\n  ClientHeight = 700\n";
  for (int i = 0; i < count; ++i)
    text += "  object Button" + std::to_string(i + 1) +
            ": TButton\n    Left = " + std::to_string(8 + i % 20 * 44) +
            "\n    Top = " + std::to_string(8 + i / 20 * 27) + "\n    Width = 40\n    Height = 24\n  end\n";
  return text + "end\n";
}

// Dragging one component of a form of N buttons across 25 pointer steps of a grid step each (so that
// every step moves it), each step bringing the design view's picture up to date and wrapping it as the
// image the view paints, as the view does on every change; then letting go (one undo step). Per step:
// the time divided by 25. The window system's own repaint is not in it.
void DragOneOfMany(benchmark::State& state) {
  Application->Initialize();
  TWorkbench bench;
  TDesignSurface& surface = bench.Surface();
  surface.LoadFromText(FormOfButtons(static_cast<int>(state.range(0))), "drag.form");
  ImageOver(surface.UpdateImage());
  const int g = surface.GridSize();
  for (auto _ : state) {
    surface.MouseDown(Point(20, 20), false);
    for (int step = 1; step <= 25; ++step) {
      surface.MouseMove(Point(20 + step * g, 20 + step * g));
      benchmark::DoNotOptimize(ImageOver(surface.UpdateImage()));
    }
    surface.MouseUp(Point(20 + 25 * g, 20 + 25 * g));
    benchmark::DoNotOptimize(ImageOver(surface.UpdateImage()));
    state.PauseTiming();
    surface.Undo();
    surface.UpdateImage();
    state.ResumeTiming();
  }
  state.counters["ms_per_step"] =
      benchmark::Counter(25, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(DragOneOfMany)->Arg(7)->Arg(500)->Unit(benchmark::kMillisecond);

// Clicking one button after another on a form of N buttons: the selection, the inspector's rows with
// every value read, and the design view's picture brought up to date.
void ClickSelect(benchmark::State& state) {
  Application->Initialize();
  TWorkbench bench;
  TDesignSurface& surface = bench.Surface();
  surface.LoadFromText(FormOfButtons(static_cast<int>(state.range(0))), "click.form");
  surface.UpdateImage();
  int click = 0;
  for (auto _ : state) {
    TPoint at = Point(20 + click++ % 2 * 44, 20);
    surface.MouseDown(at, false);
    surface.MouseUp(at);
    TInspectorModel& inspector = bench.Inspector();
    for (int i = 0; i < static_cast<int>(inspector.Rows().size()); ++i)
      benchmark::DoNotOptimize(inspector.ValueText(i));
    benchmark::DoNotOptimize(ImageOver(surface.UpdateImage()));
  }
}
BENCHMARK(ClickSelect)->Arg(7)->Arg(500)->Unit(benchmark::kMillisecond);

// Pasting N buttons onto an empty form, then undoing and redoing the paste, in the workbench with its
// window (object tree, inspector and design view brought up to date after each, as a person sees them).
// The clipboard holds what Copy wrote for all buttons of a form of N. Seconds of each, per iteration.
void PasteUndoRedo(benchmark::State& state) {
  Application->Initialize();
  TWorkbench bench;
  TWorkbenchWindow window(bench);
  window.show();
  TDesignSurface& surface = bench.Surface();
  surface.LoadFromText(FormOfButtons(static_cast<int>(state.range(0))), "paste.form");
  surface.SelectAll();
  String clipboard = surface.CopySelection();
  double paste = 0, undo = 0, redo = 0;
  auto timed = [](double& total, const std::function<void()>& step) {
    auto start = std::chrono::steady_clock::now();
    step();
    QApplication::processEvents();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  for (auto _ : state) {
    state.PauseTiming();
    surface.NewForm();
    QApplication::processEvents();
    state.ResumeTiming();
    timed(paste, [&] { surface.PasteText(clipboard); });
    timed(undo, [&] { surface.Undo(); });
    timed(redo, [&] { surface.Redo(); });
  }
  state.counters["paste_s"] = benchmark::Counter(paste, benchmark::Counter::kAvgIterations);
  state.counters["undo_s"] = benchmark::Counter(undo, benchmark::Counter::kAvgIterations);
  state.counters["redo_s"] = benchmark::Counter(redo, benchmark::Counter::kAvgIterations);
}
BENCHMARK(PasteUndoRedo)->Arg(500)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
