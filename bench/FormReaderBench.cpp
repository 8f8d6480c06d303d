// Form-file reading and writing on a generated form of 10,000 components: property assignments per
// second through the reader, and the memory a loaded form takes next to the size of its file. And
// a form of real buttons, 10,000 to 40,000 of them: loading and freeing grow linearly. And views
// of 25,000 to 100,000 list items or tree nodes (sorted by text, some selected): loading grows
// linearly, 100,000 well under a second.
#include <vcl/Classes.h>
#include <vcl/ComCtrls.h>
#include <vcl/Forms.h>
#include <vcl/Graphics.h>
#include <vcl/StdCtrls.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <sstream>

namespace {

enum TBenchAlign { baNone, baTop, baBottom, baClient };
enum TBenchOption { boFramed, boShadow, boBold };
using TBenchOptions = TSet<TBenchOption>;

} // namespace

VCL_ENUM_NAMES(TBenchAlign, "baNone", "baTop", "baBottom", "baClient")
VCL_ENUM_NAMES(TBenchOption, "boFramed", "boShadow", "boBold")

namespace {

class TBenchFont : public TPersistent {
  VCL_DECLARE_CLASS(TBenchFont, TPersistent)
  const String& Name() const { return FName; }
  void SetName(const String& v) { FName = v; }
  int Size() const { return FSize; }
  void SetSize(int v) { FSize = v; }

private:
  String FName = "Sans";
  int FSize = 8;
};

VCL_IMPLEMENT_CLASS(TBenchFont, TPersistent) {
  P.Str("Name", &TBenchFont::Name, &TBenchFont::SetName).DefaultStr("Sans");
  P.Integer("Size", &TBenchFont::Size, &TBenchFont::SetSize).Default(8);
}

// A control-like component with the usual run of published properties.
class TBenchControl : public TComponent {
  VCL_DECLARE_CLASS(TBenchControl, TComponent)
  explicit TBenchControl(TComponent* owner) : TComponent(owner) {}
  TComponent* GetParentComponent() const override { return FParent; }
  void SetParentComponent(TComponent* parent) override { FParent = parent; }
  bool HasParent() const override { return true; }

  int Left() const { return FBounds.Left; }
  void SetLeft(int v) { FBounds.Left = v; }
  int Top() const { return FBounds.Top; }
  void SetTop(int v) { FBounds.Top = v; }
  int Width() const { return FBounds.Right; }
  void SetWidth(int v) { FBounds.Right = v; }
  int Height() const { return FBounds.Bottom; }
  void SetHeight(int v) { FBounds.Bottom = v; }
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& v) { FCaption = v; }
  TColor Color() const { return FColor; }
  void SetColor(TColor v) { FColor = v; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool v) { FVisible = v; }
  TBenchAlign Align() const { return FAlign; }
  void SetAlign(TBenchAlign v) { FAlign = v; }
  TBenchOptions Options() const { return FOptions; }
  void SetOptions(TBenchOptions v) { FOptions = v; }
  const TBytes& Data() const { return FData; }
  void SetData(const TBytes& v) { FData = v; }
  TStringList* Items() const { return FItems.get(); }
  TBenchFont* Font() const { return FFont.get(); }
  TNotifyEvent OnClick;

private:
  TComponent* FParent = nullptr;
  TRect FBounds;
  String FCaption;
  TColor FColor = clBtnFace;
  bool FVisible = true;
  TBenchAlign FAlign = baNone;
  TBenchOptions FOptions;
  TBytes FData;
  std::unique_ptr<TStringList> FItems = std::make_unique<TStringList>();
  std::unique_ptr<TBenchFont> FFont = std::make_unique<TBenchFont>();
};

VCL_IMPLEMENT_COMPONENT(TBenchControl, TComponent) {
  P.Integer("Left", &TBenchControl::Left, &TBenchControl::SetLeft);
  P.Integer("Top", &TBenchControl::Top, &TBenchControl::SetTop);
  P.Integer("Width", &TBenchControl::Width, &TBenchControl::SetWidth);
  P.Integer("Height", &TBenchControl::Height, &TBenchControl::SetHeight);
  P.Str("Caption", &TBenchControl::Caption, &TBenchControl::SetCaption).DefaultStr("");
  P.Color("Color", &TBenchControl::Color, &TBenchControl::SetColor).Default(clBtnFace);
  P.Boolean("Visible", &TBenchControl::Visible, &TBenchControl::SetVisible).Default(true);
  P.Enum("Align", &TBenchControl::Align, &TBenchControl::SetAlign).Default(baNone);
  P.Set("Options", &TBenchControl::Options, &TBenchControl::SetOptions).Default(0);
  TPropInfo data;
  data.Name = "Data";
  data.Kind = TPropKind::Binary;
  data.GetBytes = [](TObject* o) { return static_cast<TBenchControl*>(o)->Data(); };
  data.SetBytes = [](TObject* o, const TBytes& v) { static_cast<TBenchControl*>(o)->SetData(v); };
  data.StoredIf = [](TObject* o) { return !static_cast<TBenchControl*>(o)->Data().empty(); };
  P.Add(std::move(data));
  P.Object("Items", &TBenchControl::Items);
  P.Object("Font", &TBenchControl::Font);
  P.Event("OnClick", &TBenchControl::OnClick);
}

class TBenchForm : public TBenchControl {
  VCL_DECLARE_CLASS(TBenchForm, TBenchControl)
  using TBenchControl::TBenchControl;
  void ItemClick(TObject*) {}
};

VCL_IMPLEMENT_COMPONENT(TBenchForm, TBenchControl) {
  P.Method("ItemClick", &TBenchForm::ItemClick);
}

constexpr int Panels = 100, ChildrenPerPanel = 99; // 10,000 components under the form

struct TGenerated {
  String Text;
  int64_t Assignments = 0; // property lines, one setter call each
};

// Builds the form in memory and lets the writer lay it out, so the file is exactly what the
// writer produces for such a form.
TGenerated Generate(bool named) {
  TBenchForm form(nullptr);
  form.SetName("BenchForm");
  form.SetWidth(1024), form.SetHeight(768);
  int n = 0;
  auto make = [&](TComponent* parent) {
    auto* c = new TBenchControl(&form);
    ++n;
    if (named) c->SetName("Control" + IntToStr(n));
    c->SetParentComponent(parent);
    c->SetLeft(n % 640), c->SetTop(n % 480), c->SetWidth(75), c->SetHeight(25);
    c->SetCaption("Caption of control " + IntToStr(n) + (n % 7 ? "" : " \xE2\x80\x93 with a dash"));
    if (n % 3 == 0) c->SetColor(n % 2 ? clYellow : RGB(n % 256, 0x40, 0x80));
    if (n % 11 == 0) c->SetVisible(false);
    c->SetAlign(static_cast<TBenchAlign>(n % 4));
    if (n % 2) c->SetOptions({boFramed, boBold});
    c->Font()->SetName(n % 2 ? "DejaVu Sans" : "Liberation Serif");
    c->Font()->SetSize(8 + n % 5);
    if (n % 5 == 0)
      for (int i = 0; i < 6; ++i)
        c->Items()->Add("Item " + IntToStr(i) + " of " + IntToStr(n));
    if (n % 10 == 0) {
      TBytes bytes(300);
      for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + n);
      c->SetData(bytes);
    }
    c->OnClick = TNotifyEvent(&form, &TBenchForm::ItemClick);
    c->OnClick.SetMethodName("ItemClick");
    return c;
  };
  for (int p = 0; p < Panels; ++p) {
    TComponent* panel = make(nullptr);
    for (int i = 0; i < ChildrenPerPanel; ++i)
      make(panel);
  }
  TGenerated g;
  g.Text = WriteComponentToText(&form);
  std::istringstream lines(g.Text);
  for (String line; std::getline(lines, line);)
    if (line.find(" = ") != String::npos) ++g.Assignments;
  return g;
}

// Named as a designer names them, or all unnamed: an unnamed component skips the owner's name
// check, which shows what that check costs on a form this large.
const TGenerated& Generated(bool named = true) {
  static const TGenerated withNames = Generate(true), withoutNames = Generate(false);
  return named ? withNames : withoutNames;
}

// Kilobytes from a /proc/self/status line ("VmRSS:", "VmHWM:").
double StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  for (String line; std::getline(status, line);)
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::strlen(key)));
  return 0;
}

// Resident memory of a loaded form (growth while it is alive) and at the peak of loading, against
// the size of its file. One load per run: the allocator keeps what a freed form gave back.
void ReadFormMemory(benchmark::State& state) {
  const TGenerated& g = Generated();
  for (auto _ : state) {
    state.PauseTiming();
    malloc_trim(0); // what earlier loads freed must not hide this load's growth
    std::ofstream("/proc/self/clear_refs") << "5"; // restart the peak from here
    double before = StatusKb("VmRSS:");
    state.ResumeTiming();
    std::unique_ptr<TComponent> root(ReadComponentFromText(g.Text, "bench.form", nullptr));
    state.PauseTiming();
    double fileKb = static_cast<double>(g.Text.size()) / 1024;
    state.counters["file_MB"] = fileKb / 1024;
    state.counters["rss_growth_MB"] = (StatusKb("VmRSS:") - before) / 1024;
    state.counters["rss_peak_growth_MB"] = (StatusKb("VmHWM:") - before) / 1024;
    state.counters["rss_growth_per_file_byte"] = (StatusKb("VmRSS:") - before) / fileKb;
    root.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(ReadFormMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

void ReadForm(benchmark::State& state) {
  const TGenerated& g = Generated(state.range(0) != 0);
  for (auto _ : state) {
    std::unique_ptr<TComponent> root(ReadComponentFromText(g.Text, "bench.form", nullptr));
    benchmark::DoNotOptimize(root.get());
    state.PauseTiming();
    root.reset();
    state.ResumeTiming();
  }
  state.counters["assignments/s"] =
      benchmark::Counter(static_cast<double>(g.Assignments), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["assignments"] = static_cast<double>(g.Assignments);
  state.counters["file_MB"] = static_cast<double>(g.Text.size()) / 1e6;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g.Text.size()));
}
BENCHMARK(ReadForm)->ArgName("named")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void WriteForm(benchmark::State& state) {
  const TGenerated& g = Generated();
  std::unique_ptr<TComponent> root(ReadComponentFromText(g.Text, "bench.form", nullptr));
  for (auto _ : state)
    benchmark::DoNotOptimize(WriteComponentToText(root.get()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g.Text.size()));
}
BENCHMARK(WriteForm)->Unit(benchmark::kMillisecond);

// A form with `count` buttons, each with a name, bounds and a caption, as a designer stores them.
String ManyButtons(int count) {
  String text = "object ManyForm: TForm\n  Width = 800\n  Height = 600\n";
  for (int i = 1; i <= count; ++i) {
    String n = IntToStr(i);
    text += "  object Button" + n + ": TButton\n    Left = " + IntToStr(i % 700) +
            "\n    Top = " + IntToStr(i % 550) + "\n    Width = 75\n    Height = 25\n    Caption = 'Button " +
            n + "'\n    TabOrder = " + n + "\n  end\n";
  }
  return text + "end\n";
}

// Load and free together: both used to search the parent's children for each control.
void LoadManyControls(benchmark::State& state) {
  Application->Initialize();
  const String text = ManyButtons(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::unique_ptr<TComponent> root(ReadComponentFromText(text, "many.form", nullptr));
    benchmark::DoNotOptimize(root.get());
  }
  state.counters["controls/s"] =
      benchmark::Counter(static_cast<double>(state.range(0)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(LoadManyControls)
    ->ArgName("controls")
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond);

// A form with one view holding `count` items: a list view's items, or a tree view's nodes, each
// top-level node with one child. Every hundredth is selected.
String ManyItems(bool tree, int count) {
  String text =
      tree ? "object ItemsForm: TForm\n  object View1: TTreeView\n    SortType = stText\n    Items = <"
           : "object ItemsForm: TForm\n  object View1: TListView\n    SortType = stText\n    Items = <";
  const String textProperty = tree ? "Text" : "Caption";
  for (int i = 0; i < count; ++i) {
    String item =
        "\n      item\n        " + textProperty + " = 'Item " + IntToStr((i * 7919) % count) + "'\n";
    if (i % 100 == 0) item += "        Selected = True\n";
    if (tree && i % 2 == 0) {
      item += "        Items = <\n          item\n            Text = 'Child'\n          end>\n";
      ++i;
    }
    text += item + "      end";
  }
  return text + ">\n  end\nend\n";
}

void LoadManyItems(benchmark::State& state) {
  Application->Initialize();
  const bool tree = state.range(0) == 1;
  const String text = ManyItems(tree, static_cast<int>(state.range(1)));
  for (auto _ : state) {
    std::unique_ptr<TComponent> root(ReadComponentFromText(text, "items.form", nullptr));
    benchmark::DoNotOptimize(root.get());
  }
  state.counters["items/s"] =
      benchmark::Counter(static_cast<double>(state.range(1)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(LoadManyItems)
    ->ArgNames({"tree", "items"})
    ->ArgsProduct({{0, 1}, {25000, 50000, 100000}})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
