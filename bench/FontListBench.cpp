// The font list box with 5,000 families (a generated font list in place of the screen's): filling it and
// painting it the first time, and scrolling it by one page, on a shown form of the headless platform.
// Each row drawn asks the platform whether its face is TrueType and draws the name in that face; rows
// not shown must cost nothing.
#include "LumoFontListBox.h"

#include <vcl/Forms.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int FamilyCount = 5000;

// Puts `count` generated family names in the screen's font list while it lives.
class TGeneratedFonts {
public:
  explicit TGeneratedFonts(int count) : FSaved(Screen->Fonts()->ToVector()) {
    TStrings* fonts = Screen->Fonts();
    fonts->BeginUpdate();
    fonts->Clear();
    char name[64];
    for (int i = 0; i < count; ++i) {
      std::snprintf(name, sizeof name, "Generated %s %04d", i % 3 ? "Sans" : "Serif", i);
      fonts->Add(name);
    }
    fonts->EndUpdate();
  }
  ~TGeneratedFonts() { Screen->Fonts()->Assign(FSaved); }
  TGeneratedFonts(const TGeneratedFonts&) = delete;
  TGeneratedFonts& operator=(const TGeneratedFonts&) = delete;

private:
  std::vector<String> FSaved;
};

struct TShownForm {
  TShownForm() {
    Application->Initialize();
    Form.SetBounds(0, 0, 320, 400);
    Form.Font()->SetHeight(-11);
    Form.Show();
    Application->ProcessMessages();
  }
  TForm Form{nullptr};
};

TLumoFontListBox* NewList(TForm& form) {
  auto* list = new TLumoFontListBox(&form);
  list->SetBounds(8, 8, 300, 380);
  list->SetParent(&form); // the window is made, and the list filled, here
  return list;
}

void BM_FillAndFirstPaint(benchmark::State& state) {
  TGeneratedFonts fonts(FamilyCount);
  TShownForm shown;
  for (auto _ : state) {
    TLumoFontListBox* list = NewList(shown.Form);
    list->Repaint();
    state.PauseTiming();
    if (list->Items()->Count() != FamilyCount) state.SkipWithError("list not filled");
    delete list;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FillAndFirstPaint)->Unit(benchmark::kMillisecond);

// Every page is new to the platform's font caches until the list wraps round: the run stops before.
// Argument: DrawFont (1: each name in its own face; 0: in the list's font).
void BM_ScrollOnePage(benchmark::State& state) {
  TGeneratedFonts fonts(FamilyCount);
  TShownForm shown;
  TLumoFontListBox* list = NewList(shown.Form);
  list->SetDrawFont(state.range(0) != 0);
  list->Repaint();
  const int page = list->ClientHeight() / 18;
  int top = 0;
  for (auto _ : state) {
    top += page;
    list->SetTopIndex(top);
    list->Repaint();
  }
  state.counters["rows_per_page"] = page;
  if (list->TopIndex() != top) state.SkipWithError("the list did not scroll");
  delete list;
}
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMillisecond)->Iterations(FamilyCount / 24 - 1)->Arg(1)->Arg(0);

} // namespace

BENCHMARK_MAIN();
