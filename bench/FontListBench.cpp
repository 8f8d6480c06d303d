// The font list box with 5,000 installed families: real font files (two thirds TrueType, one third CFF)
// made by the benchmark and installed in a private fontconfig configuration, beside the machine's own.
// Measured on a shown form of the headless platform, against a plain list box holding the same names:
// - filling the list and showing it the first time (the goal: within 200 ms of the plain list's);
// - a new screenful, scrolled to rows never drawn before (the goal: within 50 ms);
// - selecting an item far down, which shows its screenful (the goal: within 50 ms);
// - a fresh process's first show: formview rendering a form with a font list box about 1,000 pixels tall
//   against one with a plain list box of the same size and names, each a process of its own (the goal:
//   within 100 ms of the plain one's).
// Each row drawn asks the platform whether its face is TrueType and draws the name in that face.
#include "GeneratedFonts.h"
#include "LumoFontListBox.h"

#include <vcl/Forms.h>
#include <vcl/StdCtrls.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int FamilyCount = 5000;

std::vector<generatedfonts::TFamily> Families() {
  static const char* const words[] = {"Alder",  "Birch",  "Cedar",   "Delta",   "Ember", "Fjord",   "Garnet",
                                      "Harbor", "Indigo", "Juniper", "Kestrel", "Lumen", "Meridian"};
  std::vector<generatedfonts::TFamily> families;
  char name[96];
  for (int i = 0; i < FamilyCount; ++i) {
    std::snprintf(name, sizeof name, "%s %s %04d", words[i % 13], i % 3 == 2 ? "Book" : "Sans", i);
    families.push_back(
        {name, i % 3 == 2 ? generatedfonts::TOutlines::Cff : generatedfonts::TOutlines::TrueType});
  }
  return families;
}

// Everything both lists share is paid before the clock runs: fontconfig reads its configuration and
// caches, the screen's font list is read and the toolkit's own font database is filled.
struct TShownForm {
  TShownForm() {
    Application->Initialize();
    Form.SetBounds(0, 0, 320, 400);
    Form.Font()->SetHeight(-11);
    auto* label = new TLabel(&Form);
    label->SetCaption("warm-up");
    label->SetParent(&Form);
    Form.Show();
    Form.Repaint();
    Application->ProcessMessages();
    if (Screen->Fonts()->Count() < FamilyCount)
      std::fprintf(stderr, "the generated fonts are not installed\n");
  }
  TForm Form{nullptr};
};

TShownForm& Shown() {
  static TShownForm shown;
  return shown;
}

template <class TList> TList* NewList(TForm& form) {
  auto* list = new TList(&form);
  list->SetBounds(8, 8, 300, 380);
  list->SetParent(&form); // the window is made, and the font list box filled, here
  return list;
}

void BM_PlainListFillAndFirstShow(benchmark::State& state) {
  TShownForm& shown = Shown();
  for (auto _ : state) {
    auto* list = NewList<TListBox>(shown.Form);
    list->Items()->Assign(Screen->Fonts());
    list->SetItemIndex(0);
    list->Repaint();
    state.PauseTiming();
    delete list;
    state.ResumeTiming();
  }
}

// The first show is measured once: afterwards the faces of the first screenful are known to every cache.
void BM_FontListFillAndFirstShow(benchmark::State& state) {
  TShownForm& shown = Shown();
  for (auto _ : state) {
    auto* list = NewList<TLumoFontListBox>(shown.Form);
    list->Repaint();
    state.PauseTiming();
    if (list->Items()->Count() < FamilyCount) state.SkipWithError("list not filled");
    delete list;
    state.ResumeTiming();
  }
}

// Every iteration shows rows never drawn before: the run stops before the list wraps round.
// Argument: DrawFont (1: each name in its own face; 0: in the list's font).
void BM_FontListNewScreenful(benchmark::State& state) {
  TShownForm& shown = Shown();
  auto* list = NewList<TLumoFontListBox>(shown.Form);
  list->SetDrawFont(state.range(0) != 0);
  list->Repaint();
  const int page = list->ClientHeight() / 18;
  int top = state.range(0) != 0 ? 2 * page : FamilyCount / 2; // clear of the first show's rows
  for (auto _ : state) {
    top += page;
    list->SetTopIndex(top);
    list->Repaint();
  }
  state.counters["rows_per_page"] = page;
  if (list->TopIndex() != top) state.SkipWithError("the list did not scroll");
  delete list;
}

// Selecting an item far below the shown rows scrolls it into view: each iteration selects one a screenful
// above the last one selected, starting from the last item, from a list shown at its top.
void BM_FontListSelectFarItem(benchmark::State& state) {
  TShownForm& shown = Shown();
  auto* list = NewList<TLumoFontListBox>(shown.Form);
  list->Repaint();
  const int page = list->ClientHeight() / 18;
  int target = list->Items()->Count() - 1;
  for (auto _ : state) {
    state.PauseTiming();
    list->SetItemIndex(0);
    list->SetTopIndex(0);
    list->Repaint();
    state.ResumeTiming();
    list->SetItemIndex(target);
    list->Repaint();
    state.PauseTiming();
    if (list->TopIndex() == 0) state.SkipWithError("the selected item was not scrolled into view");
    target -= page + 1;
    state.ResumeTiming();
  }
  delete list;
}

// The two forms of the fresh-process case, written once next to the generated fonts.
struct TFreshForms {
  String FontList, Plain, Png;
};

String ListForm(const char* listClass, const std::vector<generatedfonts::TFamily>* items) {
  String text = "object Form1: TForm\n  Left = 0\n  Top = 0\n  ClientWidth = 320\n  ClientHeight = 1016\n"
                "  Font.Height = -11\n  object List1: " +
                String(listClass) + "\n    Left = 8\n    Top = 8\n    Width = 304\n    Height = 1000\n";
  if (items) {
    text += "    Items.Strings = (";
    for (const generatedfonts::TFamily& f : *items)
      text += "\n      '" + f.Name + "'";
    text += ")\n";
  }
  return text + "  end\nend\n";
}

const TFreshForms& FreshForms(const std::filesystem::path& dir) {
  static TFreshForms forms = [&] {
    TFreshForms f{(dir / "fontlist.form").string(), (dir / "plainlist.form").string(),
                  (dir / "shown.png").string()};
    std::vector<generatedfonts::TFamily> names = Families();
    std::ofstream(f.FontList) << ListForm("TLumoFontListBox", nullptr);
    std::ofstream(f.Plain) << ListForm("TListBox", &names);
    return f;
  }();
  return forms;
}

// formview run to the end, its output thrown away; false when it failed.
bool RunFormview(const String& form, const String& png) {
  pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    ::execl(FORMVIEW_PATH, FORMVIEW_PATH, form.c_str(), "--png", png.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Argument: 1 the font list box, 0 the plain list box. One untimed run first, so that both find the
// program, its libraries and fontconfig's caches read from disk before.
void BM_FreshProcessFirstShow(benchmark::State& state, const std::filesystem::path* dir) {
  const TFreshForms& forms = FreshForms(*dir);
  const String& form = state.range(0) != 0 ? forms.FontList : forms.Plain;
  if (!RunFormview(form, forms.Png)) state.SkipWithError("formview failed");
  for (auto _ : state)
    if (!RunFormview(form, forms.Png)) state.SkipWithError("formview failed");
}

} // namespace

int main(int argc, char** argv) {
  // Before anything asks fontconfig or the toolkit about fonts: both read their configuration once.
  generatedfonts::TPrivateFontConfig fonts(Families());
  benchmark::Initialize(&argc, argv);
  BENCHMARK(BM_PlainListFillAndFirstShow)->Unit(benchmark::kMillisecond)->Iterations(5);
  BENCHMARK(BM_FontListFillAndFirstShow)->Unit(benchmark::kMillisecond)->Iterations(1);
  BENCHMARK(BM_FontListNewScreenful)->Unit(benchmark::kMillisecond)->Iterations(40)->Arg(1)->Arg(0);
  BENCHMARK(BM_FontListSelectFarItem)->Unit(benchmark::kMillisecond)->Iterations(20);
  benchmark::RegisterBenchmark("BM_FreshProcessFirstShow", BM_FreshProcessFirstShow, &fonts.Dir())
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(10)
      ->Arg(0)
      ->Arg(1);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
