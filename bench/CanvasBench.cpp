// One repaint of the status dialog's gauge (303 x 24, lowered frame, 25 boxes): built in an
// off-screen bitmap, then copied to the control's canvas in one piece.
#include <vcl/Graphics.h>

#include <benchmark/benchmark.h>

namespace {

void PaintGauge(TCanvas* c, const TRect& r) {
  TRect f = r;
  Frame3D(c, f, clBtnShadow, clBtnHighlight, 1);
  c->Brush()->SetColor(clWindow);
  c->FillRect(f);
  c->Brush()->SetColor(clHighlight);
  TRect box = Bounds(f.Left + 1, f.Top + 1, 12 - 2, r.Height() - 3 - 1);
  for (int i = 0; i < 25; ++i) {
    c->FillRect(box);
    OffsetRect(box, 12, 0);
  }
}

// As the gauge paints: a new bitmap every time.
void GaugePaintFreshBitmap(benchmark::State& state) {
  const TRect r = Rect(0, 0, 303, 24);
  TBitmap screen(303, 24);
  for (auto _ : state) {
    TBitmap off(303, 24);
    PaintGauge(off.Canvas(), r);
    screen.Canvas()->CopyRect(r, off.Canvas(), r);
  }
  benchmark::DoNotOptimize(screen.Canvas()->Pixel(5, 5));
}
BENCHMARK(GaugePaintFreshBitmap)->Unit(benchmark::kMicrosecond);

// The drawing alone, on a bitmap kept between paints.
void GaugePaintKeptBitmap(benchmark::State& state) {
  const TRect r = Rect(0, 0, 303, 24);
  TBitmap screen(303, 24), off(303, 24);
  for (auto _ : state) {
    PaintGauge(off.Canvas(), r);
    screen.Canvas()->CopyRect(r, off.Canvas(), r);
  }
  benchmark::DoNotOptimize(screen.Canvas()->Pixel(5, 5));
}
BENCHMARK(GaugePaintKeptBitmap)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
