// formview: loads a form file (any registered class, the component package's included, or a program's
// own form class) and shows it again. One entry of the mode table per way of showing it.
#include <vcl/Classes.h>
#include <vcl/Forms.h>
#include <vcl/Windows.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

namespace {

struct TArgs {
  String File;  // the form file
  String Value; // the mode's own argument, when it takes one
};

struct TMode {
  const char* Option;
  const char* ArgName; // nullptr: the mode takes no argument
  bool NeedsFile;
  int (*Run)(const TArgs& args);
};

// A program's own form class, which is not registered here, is read as the workbench designs it: a
// plain TForm under the file's class name, its handlers kept by name.
struct TLoadedForm {
  std::unique_ptr<TComponent> Root;
  String RootClass; // the file's class when the root stands in for it, else empty
};

TLoadedForm LoadForm(const String& path) {
  TLoadedForm form;
  form.Root.reset(ReadFormOfAnyClassFromFile(path, nullptr, form.RootClass));
  return form;
}

// Standard output is checked after its last flush: a full disk or a closed pipe is an error, not
// a text that silently went missing.
int FinishOutput() {
  std::cout.flush();
  if (std::cout.good()) return 0;
  std::cerr << "formview: cannot write to standard output: " << std::strerror(errno) << "\n";
  return 1;
}

int WriteText(const TArgs& args) {
  TLoadedForm loaded = LoadForm(args.File);
  std::cout << WriteComponentToText(loaded.Root.get(), loaded.RootClass);
  return FinishOutput();
}

// The frame a window manager would draw around a form: the outer edge, the caption bar with the
// form's caption and its close box. Headless windows have none, so the picture gets this one.
void DrawFormFrame(TCustomForm* form, TCanvas* canvas) {
  TRect r = Rect(0, 0, form->Width(), form->Height());
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clBtnFace);
  canvas->FillRect(r);
  Frame3D(canvas, r, cl3DLight, cl3DDkShadow, 1);
  Frame3D(canvas, r, clBtnHighlight, clBtnShadow, 1);
  TPoint client = form->FrameOffset();
  int border = client.X;
  TRect bar = Rect(border, border, form->Width() - border, client.Y - 1);
  if (bar.Height() <= 0) return;
  canvas->Brush()->SetColor(clActiveCaption);
  canvas->FillRect(bar);
  if (form->BorderIcons().Contains(biSystemMenu)) {
    // The close box: a small raised button with a cross, at the right end of the bar.
    int size = bar.Height() - 4;
    TRect box = Bounds(bar.Right - 2 - size - 2, bar.Top + 2, size + 2, size);
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(box);
    TRect edge = box;
    Frame3D(canvas, edge, clBtnHighlight, cl3DDkShadow, 1);
    canvas->Pen()->SetColor(clBtnText);
    for (int d = 0; d < 2; ++d) {
      canvas->MoveTo(box.Left + 4 + d, box.Top + 3);
      canvas->LineTo(box.Right - 4 + d, box.Bottom - 3);
      canvas->MoveTo(box.Right - 5 + d, box.Top + 3);
      canvas->LineTo(box.Left + 3 + d, box.Bottom - 3);
    }
    bar.Right = box.Left - 2;
  }
  TFont font;
  font.SetName("MS Sans Serif");
  font.SetHeight(-11);
  font.SetStyle({fsBold});
  font.SetColor(clCaptionText);
  canvas->SetFont(&font);
  canvas->Brush()->SetStyle(bsClear);
  int textTop = bar.Top + (bar.Height() - canvas->TextHeight("W")) / 2;
  canvas->TextRect(bar, bar.Left + 3, textTop, form->Caption());
}

// A shaped form shows only what lies in its outline; the rest is left white.
void CutToShape(TCustomForm* form, TBitmap& bitmap) {
  HRGN region = GetWindowRgnHandle(form->Handle());
  if (!region) return;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      if (!PtInRegion(region, x, y)) bitmap.Canvas()->SetPixel(x, y, clWhite);
}

// The largest picture --png makes, per side: a tiny file may ask for any size, and the bitmap is
// allocated whole (4 bytes a pixel, 1 GB at this size).
constexpr int MaxImageSide = 16384;

// Renders the root headless at its stored size: a form as its whole window, frame included;
// any other windowed control as itself.
int WritePng(const TArgs& args) {
  TLoadedForm loaded = LoadForm(args.File);
  TComponent* root = loaded.Root.get();
  auto* control = dynamic_cast<TWinControl*>(root);
  if (!control) {
    std::cerr << args.File << ": the root " << root->ClassName() << " is not a windowed control\n";
    return 1;
  }
  if (control->Width() > MaxImageSide || control->Height() > MaxImageSide) {
    std::cerr << args.File << ": the image would be " << control->Width() << " x " << control->Height()
              << " pixels; formview renders at most " << MaxImageSide << " x " << MaxImageSide << "\n";
    return 1;
  }
  TBitmap bitmap(std::max(1, control->Width()), std::max(1, control->Height()));
  TPoint origin{0, 0};
  if (auto* form = dynamic_cast<TCustomForm*>(control)) {
    bool framed = form->BorderStyle() != bsNone && !form->Shaped();
    if (framed) DrawFormFrame(form, bitmap.Canvas());
    origin = framed ? form->FrameOffset() : TPoint{0, 0};
  }
  control->PaintTo(bitmap.Canvas(), origin.X, origin.Y);
  if (auto* form = dynamic_cast<TCustomForm*>(control)) CutToShape(form, bitmap);
  TPngImage png;
  png.Assign(&bitmap);
  png.SaveToFile(args.Value);
  return 0;
}

// The system colour table as `name 0x00BBGGRR` lines.
int ListColors(const TArgs&) {
  Application->Initialize();
  for (const auto& [name, value] : SystemColorTable()) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(value));
    std::cout << name << " " << hex << "\n";
  }
  return FinishOutput();
}

const TMode Modes[] = {
    {"--text", nullptr, true, WriteText},
    {"--png", "OUT.png", true, WritePng},
    {"--colors", nullptr, false, ListColors},
};

const TMode* FindMode(std::string_view option) {
  for (const TMode& m : Modes)
    if (option == m.Option) return &m;
  return nullptr;
}

int Usage() {
  String modes;
  for (const TMode& m : Modes) {
    if (!modes.empty()) modes += " | ";
    modes += m.Option + (m.ArgName ? " " + String(m.ArgName) : String());
  }
  std::cerr << "usage: formview [FILE.form] " << modes << "\n";
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  // A write past the file-size limit fails with its error and is reported, instead of ending the program.
  std::signal(SIGXFSZ, SIG_IGN);
  // Headless unless told otherwise, one model pixel per screen pixel.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  setenv("QT_FONT_DPI", "96", 1);
  TArgs args;
  const TMode* mode = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.starts_with("--")) {
      const TMode* m = FindMode(arg);
      if (!m || mode) return Usage();
      mode = m;
      if (m->ArgName) {
        if (++i >= argc) return Usage();
        args.Value = argv[i];
      }
    } else if (args.File.empty()) {
      args.File = String(arg);
    } else {
      return Usage();
    }
  }
  if (!mode || (mode->NeedsFile && args.File.empty())) return Usage();
  // Errors raised where the toolkit delivers events (a paint) come here instead of an error box that
  // nobody could see or close headless; they fail the run like any other.
  std::vector<String> errors;
  Application->OnException = [&](TObject*, const std::exception& e) { errors.push_back(e.what()); };
  int status = 1;
  try {
    status = mode->Run(args);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    status = 1;
  }
  for (const String& error : errors)
    std::cerr << (args.File.empty() ? String("formview") : args.File) << ": " << error << "\n";
  return errors.empty() ? status : 1;
}
