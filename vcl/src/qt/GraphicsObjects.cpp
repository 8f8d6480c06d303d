// Fonts, pens and brushes, and how fonts and colours become Qt's.
#include "qt/FontTable.h"
#include "qt/GraphicsQt.h"
#include "qt/QtBackend.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <tuple>

namespace {

// Rounds a * b / c to the nearest whole number, halves away from zero; a result beyond the range of int
// stops at +/-INT_MAX, so that it can still be negated.
int MulDiv(int a, int b, int c) {
  long long n = static_cast<long long>(a) * b;
  long long q = (std::llabs(n) * 2 + std::llabs(c)) / (std::llabs(c) * 2);
  q = std::min<long long>(q, std::numeric_limits<int>::max());
  return static_cast<int>((n < 0) != (c < 0) ? -q : q);
}

struct TFaceSubstitute {
  const char* Name;
  const char* Face;
};

// Faces the model's forms name, mapped to installed faces of like metrics. "MS Sans Serif" has no
// metric twin; DejaVu Sans Condensed gives an 8-point text its 13-pixel line and about its width.
constexpr TFaceSubstitute FaceSubstitutes[] = {
    {"MS Sans Serif", "DejaVu Sans Condensed"},
    {"MS Shell Dlg", "DejaVu Sans Condensed"},
    {"MS Shell Dlg 2", "DejaVu Sans Condensed"},
    {"System", "DejaVu Sans Condensed"},
    {"Small Fonts", "DejaVu Sans Condensed"},
    {"MS Serif", "Liberation Serif"},
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
};

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TGraphicsObject, TFont

VCL_IMPLEMENT_CLASS(TGraphicsObject, TPersistent) {}

VCL_IMPLEMENT_CLASS(TFont, TGraphicsObject) {
  P.Integer("Charset", &TFont::Charset, &TFont::SetCharset).Default(DefaultCharset);
  P.Color("Color", &TFont::Color, &TFont::SetColor).Default(DefaultColor);
  P.Integer("Height", &TFont::Height, &TFont::SetHeight);
  P.Str("Name", &TFont::Name, &TFont::SetName);
  // Read from form files written by people, who think in points; Height alone is written back.
  P.Integer("Size", &TFont::Size, &TFont::SetSize).Stored([](TObject*) { return false; });
  P.Set("Style", &TFont::Style, &TFont::SetStyle).Default(static_cast<int64_t>(DefaultStyle.ToBits()));
}

TFont::TFont() = default;

void TFont::Assign(const TPersistent* source) {
  if (auto* f = dynamic_cast<const TFont*>(source)) {
    if (Equals(*f)) return;
    FName = f->FName;
    FHeight = f->FHeight;
    FStyle = f->FStyle;
    FColor = f->FColor;
    FCharset = f->FCharset;
    Changed();
    return;
  }
  inherited::Assign(source);
}

void TFont::SetName(const String& v) {
  if (v == FName) return;
  FName = v;
  Changed();
}

void TFont::SetHeight(int v) {
  if (v == FHeight) return;
  FHeight = v;
  Changed();
}

int TFont::Size() const {
  return -MulDiv(FHeight, 72, ScreenPixelsPerInch);
}

void TFont::SetSize(int points) {
  SetHeight(-MulDiv(points, ScreenPixelsPerInch, 72));
}

void TFont::SetStyle(TFontStyles v) {
  if (v == FStyle) return;
  FStyle = v;
  Changed();
}

void TFont::SetColor(TColor v) {
  if (v == FColor) return;
  FColor = v;
  Changed();
}

void TFont::SetCharset(TFontCharset v) {
  if (v == FCharset) return;
  FCharset = v;
  Changed();
}

String TFont::ResolvedFamily() const {
  return QStringToUtf8(QFontInfo(vclqt::ToQFont(*this)).family());
}

bool TFont::Equals(const TFont& other) const {
  return FName == other.FName && FHeight == other.FHeight && FStyle == other.FStyle &&
         FColor == other.FColor && FCharset == other.FCharset;
}

// ---------------------------------------------------------------------------------------------------------
// TPen, TBrush

VCL_IMPLEMENT_CLASS(TPen, TGraphicsObject) {
  P.Color("Color", &TPen::Color, &TPen::SetColor).Default(DefaultColor);
  P.Enum("Style", &TPen::Style, &TPen::SetStyle).Default(DefaultStyle);
  P.Integer("Width", &TPen::Width, &TPen::SetWidth).Default(DefaultWidth);
}

void TPen::Assign(const TPersistent* source) {
  if (auto* p = dynamic_cast<const TPen*>(source)) {
    if (p->FColor == FColor && p->FWidth == FWidth && p->FStyle == FStyle) return;
    FColor = p->FColor;
    FWidth = p->FWidth;
    FStyle = p->FStyle;
    Changed();
    return;
  }
  inherited::Assign(source);
}

void TPen::SetColor(TColor v) {
  if (v == FColor) return;
  FColor = v;
  Changed();
}

void TPen::SetWidth(int v) {
  if (v < 1) v = 1; // the thinnest pen is one pixel
  if (v == FWidth) return;
  FWidth = v;
  Changed();
}

void TPen::SetStyle(TPenStyle v) {
  if (v == FStyle) return;
  FStyle = v;
  Changed();
}

VCL_IMPLEMENT_CLASS(TBrush, TGraphicsObject) {
  P.Color("Color", &TBrush::Color, &TBrush::SetColor).Default(DefaultColor);
  P.Enum("Style", &TBrush::Style, &TBrush::SetStyle).Default(DefaultStyle);
}

void TBrush::Assign(const TPersistent* source) {
  if (auto* b = dynamic_cast<const TBrush*>(source)) {
    if (b->FColor == FColor && b->FStyle == FStyle) return;
    FColor = b->FColor;
    FStyle = b->FStyle;
    Changed();
    return;
  }
  inherited::Assign(source);
}

void TBrush::SetColor(TColor v) {
  if (v == FColor) return;
  FColor = v;
  // Choosing a colour for a clear brush makes it solid again, as painting code expects when it
  // sets a background colour after drawing transparent text.
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle v) {
  if (v == FStyle) return;
  FStyle = v;
  Changed();
}

// ---------------------------------------------------------------------------------------------------------
// Qt side

namespace vclqt {

QColor QtColor(TColor color) {
  TColor c = ColorToRGB(color);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

String SubstituteFamily(const String& name) {
  // An installed family is itself: only names no face carries stand for a substitute.
  if (TFontTable::Current().HasFamily(name)) return name;
  for (const auto& s : FaceSubstitutes)
    if (SameText(s.Name, name)) return s.Face;
  return name;
}

namespace {

// The pixel size whose ascent + descent is at most `cellHeight`: the model's positive heights.
int PixelSizeForCell(const QFont& font, int cellHeight) {
  using TKey = std::tuple<QString, bool, bool, int>;
  static std::map<TKey, int> cache;
  TKey key{font.family(), font.bold(), font.italic(), cellHeight};
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  QFont probe(font);
  int size = cellHeight;
  for (; size > 1; --size) {
    probe.setPixelSize(size);
    if (QFontMetrics(probe).height() <= cellHeight) break;
  }
  return cache[key] = size;
}

} // namespace

QFont ToQFont(const TFont& font) {
  EnsureApplication();
  QFont f(Utf8ToQString(SubstituteFamily(font.Name())));
  f.setBold(font.Style().Contains(fsBold));
  f.setItalic(font.Style().Contains(fsItalic));
  f.setUnderline(font.Style().Contains(fsUnderline));
  f.setStrikeOut(font.Style().Contains(fsStrikeOut));
  f.setKerning(false); // text widths add up character by character, as on the model's platform
  int h = font.Height();
  if (h < 0)
    f.setPixelSize(-h);
  else if (h > 0)
    f.setPixelSize(PixelSizeForCell(f, h));
  else
    f.setPixelSize(-TFont().Height()); // 0 asks for the default size
  return f;
}

TDesktopPalette DesktopPaletteOf(const QPalette& palette) {
  auto rgb = [&](QPalette::ColorGroup group, QPalette::ColorRole role) {
    QColor c = palette.color(group, role);
    return RGB(c.red(), c.green(), c.blue());
  };
  const auto active = QPalette::Active;
  return {rgb(active, QPalette::Base),
          rgb(active, QPalette::Text),
          rgb(active, QPalette::Button),
          rgb(active, QPalette::ButtonText),
          rgb(active, QPalette::Window),
          rgb(active, QPalette::WindowText),
          rgb(active, QPalette::Highlight),
          rgb(active, QPalette::HighlightedText),
          rgb(active, QPalette::Dark),
          rgb(active, QPalette::Light),
          rgb(active, QPalette::Shadow),
          rgb(active, QPalette::Midlight),
          rgb(QPalette::Disabled, QPalette::Text),
          rgb(active, QPalette::ToolTipBase),
          rgb(active, QPalette::ToolTipText)};
}

} // namespace vclqt
