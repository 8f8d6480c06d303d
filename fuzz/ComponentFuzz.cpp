// Feeds arbitrary bytes to the form reader with every class of the component model and of the
// component package registered, on Qt's offscreen platform: what component code does with the
// values it is given is in reach. A file that loads must write out and read back; a small
// windowed root is painted as well. Anything else than a clean EFormFileError, a leak, a crash or
// undefined behaviour is a finding.
//
// With LUMO_FUZZ_SEEDS=DIR set, writes one seed per registered class into DIR first (each class
// as the writer stores a fresh instance), so the run starts from every class.
#include <vcl/Classes.h>
#include <vcl/Controls.h>
#include <vcl/Forms.h>
#include <vcl/Graphics.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

// Painting costs grow with the area; a root larger than this is read and written only.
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

void PaintIfSmall(TComponent* root) {
  auto* control = dynamic_cast<TWinControl*>(root);
  if (!control || control->Width() > MaxPaintedSide || control->Height() > MaxPaintedSide) return;
  TBitmap bitmap(std::max(1, control->Width()), std::max(1, control->Height()));
  control->PaintTo(bitmap.Canvas(), 0, 0);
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
  PaintIfSmall(root.get());
  return 0;
}
