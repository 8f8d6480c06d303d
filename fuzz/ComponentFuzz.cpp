// Feeds arbitrary bytes to the form reader with every class of the component model and of the
// component package registered, on Qt's offscreen platform: what component code does with the
// values it is given is in reach. A file that loads must write out and read back; a small
// windowed root is painted as well. Anything else than a clean EFormFileError, a leak, a crash or
// undefined behaviour is a finding.
//
// With LUMO_FUZZ_SEEDS=DIR set, writes one seed per registered class into DIR first (each class
// as the writer stores a fresh instance), so the run starts from every class, and seeds of long
// collections (list items, tree nodes, status panels as wide as the model allows) and of pictures
// (an image list's strip, a form's icon of many frames).
#include <vcl/Classes.h>
#include <vcl/ComCtrls.h>
#include <vcl/Controls.h>
#include <vcl/Forms.h>
#include <vcl/Graphics.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

// Painting costs grow with the area: a root larger than this is painted into a bitmap of this side,
// its top-left corner only, so that what a large root computes is still reached.
constexpr int MaxPaintedSide = 256;

[[noreturn]] void Finding(const char* what, const String& a, const String& b = {}) {
  std::fprintf(stderr, "%s\n--- first\n%s\n--- second\n%s\n", what, a.c_str(), b.c_str());
  std::abort();
}

void CheckWrittenReadsBack(TComponent* root) {
  String written = WriteComponentToText(root);
  try {
    std::unique_ptr<TComponent> again(ReadComponentFromText(written, "written.form", nullptr));
  } catch (const EFormFileError& e) {
    Finding("the reader rejects what the writer wrote", written, e.Message);
  }
}

void Paint(TComponent* root) {
  auto* control = dynamic_cast<TWinControl*>(root);
  if (!control) return;
  TBitmap bitmap(std::clamp(control->Width(), 1, MaxPaintedSide),
                 std::clamp(control->Height(), 1, MaxPaintedSide));
  control->PaintTo(bitmap.Canvas(), 0, 0);
}

String Hex(const TBytes& bytes) {
  String hex;
  for (uint8_t b : bytes)
    hex += IntToHex(b, 2);
  return hex;
}

// A view or bar holding `count` items, each `item` (a property or two).
String Collection(const String& cls, const String& property, const String& item, int count) {
  String text = "object Seed: TForm\n  object Seed1: " + cls + "\n    " + property + " = <";
  for (int i = 0; i < count; ++i)
    text += "\nitem " + item + " end";
  return text + ">\n  end\nend\n";
}

// A 256-colour run-length BMP that claims `width` x 1 pixels in a few bytes.
TBytes RunLengthStrip(int width) {
  TBytes bmp{'B', 'M'};
  auto put = [&](uint32_t v, int size) {
    for (int i = 0; i < size; ++i)
      bmp.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(64, 4), put(0, 4), put(62, 4), put(40, 4), put(static_cast<uint32_t>(width), 4), put(1, 4);
  put(1, 2), put(8, 2), put(1, 4), put(2, 4), put(2835, 4), put(2835, 4), put(2, 4), put(2, 4);
  put(0, 4), put(0xFFFFFF, 4), put(0x0100, 2);
  return bmp;
}

void WriteLargerSeeds(const String& dir) {
  auto seed = [&](const String& name, const String& text) { std::ofstream(dir + "/" + name) << text; };
  seed("list-items.form", Collection("TListView", "Items", "Caption = 'I'", 4000));
  seed("tree-nodes.form", Collection("TTreeView", "Items", "Text = 'N' Items = <item Text = 'L' end>", 2000));
  seed("status-panels.form", Collection("TStatusBar", "Panels", "Width = 1000000", 2200));
  TBytes strip{7, 'T', 'B', 'i', 't', 'm', 'a', 'p'};
  TBytes bmp = RunLengthStrip(4096);
  strip.insert(strip.end(), bmp.begin(), bmp.end());
  seed("image-strip.form", "object Seed: TForm\n  object Seed1: TImageList\n    Width = 1\n    Height = 1\n"
                           "    Bitmap = {" +
                               Hex(strip) + "}\n  end\nend\n");
  TBitmap picture(32, 32);
  TIcon icon;
  icon.AssignBitmap(picture);
  seed("icon.form", "object Seed: TForm\n  Icon.Data = {" + Hex(icon.SaveToBytes()) + "}\nend\n");
}

void WriteSeeds(const char* dir) {
  for (const TMetaClass* cls : RegisteredClasses()) {
    if (!cls->CanCreate()) continue;
    try {
      std::unique_ptr<TComponent> c(cls->Create(nullptr));
      c->SetName("Seed");
      std::ofstream(String(dir) + "/" + cls->ClassName() + ".form") << WriteComponentToText(c.get());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "no seed for %s: %s\n", cls->ClassName().c_str(), e.what());
    }
  }
  WriteLargerSeeds(dir);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
  setenv("QT_FONT_DPI", "96", 1);
  Application->Initialize();
  if (const char* dir = std::getenv("LUMO_FUZZ_SEEDS")) WriteSeeds(dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<TComponent> root;
  try {
    root.reset(ReadComponentFromText(text, "fuzz.form", nullptr));
  } catch (const EFormFileError&) {
    return 0;
  }
  CheckWrittenReadsBack(root.get());
  Paint(root.get());
  return 0;
}
