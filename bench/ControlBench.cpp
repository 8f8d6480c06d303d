// A control repaint through Refresh: a 303 x 24 graphic control that fills and frames itself,
// on a shown form of the headless platform. A form of many sibling buttons painted whole into a
// bitmap, as formview renders a form, and freed.
#include <vcl/Forms.h>
#include <vcl/StdCtrls.h>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

class TFramedBar : public TGraphicControl {
public:
  using TGraphicControl::TGraphicControl;

protected:
  void Paint() override {
    TRect r = Rect(0, 0, Width(), Height());
    Frame3D(Canvas(), r, clBtnShadow, clBtnHighlight, 1);
    Canvas()->Brush()->SetColor(clWindow);
    Canvas()->FillRect(r);
    Canvas()->Brush()->SetColor(clHighlight);
    for (int i = 0; i < 25; ++i)
      Canvas()->FillRect(Bounds(2 + 12 * i, 2, 10, 20));
  }
};

void BM_RefreshGraphicControl(benchmark::State& state) {
  Application->Initialize();
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 100);
  auto* bar = new TFramedBar(&form);
  bar->SetBounds(10, 10, 303, 24);
  bar->SetParent(&form);
  form.Show();
  Application->ProcessMessages();
  for (auto _ : state)
    bar->Refresh();
}
BENCHMARK(BM_RefreshGraphicControl)->Unit(benchmark::kMicrosecond);

// Time per button should stay level from 10,000 to 100,000 buttons: painting and freeing a form both
// grow with the number of its controls, not with its square.
void BM_PaintAndFreeFormOfSiblingButtons(benchmark::State& state) {
  Application->Initialize();
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 800, 600);
    for (int i = 0; i < count; ++i) {
      auto* button = new TButton(form.get());
      button->SetBounds(i % 100 * 8, i / 100 % 75 * 8, 8, 8);
      button->SetParent(form.get());
    }
    TBitmap bitmap(800, 600);
    form->PaintTo(bitmap.Canvas(), 0, 0);
    form.reset();
  }
  // Seconds per button.
  state.counters["per_button"] =
      benchmark::Counter(static_cast<double>(count),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PaintAndFreeFormOfSiblingButtons)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
