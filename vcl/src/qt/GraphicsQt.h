// Private to vcl/src: the Qt side of colours, fonts and graphics, for every backend file that
// paints or sets up a widget from the model's objects.
#pragma once

#include <vcl/Export.h>

#include "DesktopPalette.h"

#include <vcl/Graphics.h>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QString>

#include <memory>

// Exported beside the public headers: the library's tests reach this seam.
VCL_INTERFACE_BEGIN

class QPalette;

// Strings are UTF-8 on the model's side.
inline QString Utf8ToQString(const String& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
inline String QStringToUtf8(const QString& s) {
  return s.toUtf8().toStdString();
}

namespace vclqt {

// Resolves system colours; the result is opaque.
QColor QtColor(TColor color);
// 0x00BBGGRR of an opaque pixel value (QRgb).
inline TColor FromQRgb(QRgb rgb) {
  return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

// The face name to ask the toolkit for: the name itself where an installed face carries it, else its
// entry in the model's substitution table, else the name (fontconfig then picks the nearest face).
String SubstituteFamily(const String& name);
// A QFont sized in pixels as the model sizes fonts: a negative height is the character (em) height,
// a positive one the cell height (ascent + descent). Makes the application object when needed.
QFont ToQFont(const TFont& font);

// A Qt palette role by role, for FollowDesktopPalette.
TDesktopPalette DesktopPaletteOf(const QPalette& palette);

} // namespace vclqt

class TCanvas;

class TBitmapImpl {
public:
  // Format_RGB32; a null image is the empty bitmap.
  QImage Image;
  // Made on first use and bound to Image.
  std::unique_ptr<TCanvas> Canvas;
  // Ends a painter the canvas keeps open on Image, so the image may be resized, shared or saved.
  void Flush() const;
};

class TIconImpl {
public:
  // Format_ARGB32: the frame drawn, chosen from the icon file by size.
  QImage Image;
  // The file as loaded, written back unchanged so that no frame is lost; empty once the picture
  // comes from elsewhere.
  TBytes Original;
};

class TPngImageImpl {
public:
  QImage Image; // Format_ARGB32
};

VCL_INTERFACE_END
