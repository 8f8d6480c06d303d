// A control repaint through Refresh: a 303 x 24 graphic control that fills and frames itself,
// on a shown form of the headless platform.
#include <vcl/Forms.h>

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

} // namespace

BENCHMARK_MAIN();
