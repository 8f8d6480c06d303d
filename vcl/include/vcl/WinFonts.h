// Logical fonts and device contexts by their Win32 names: enough of the platform's font calls to make a
// font from a description, select it into a device context and read its metrics back.
//
// Linux meaning:
// - A device context is a screen-compatible drawing state that holds the selected font. It starts with
//   the stock system font selected.
// - The face a font describes: where an installed face carries the face name as one of its family names
//   (compared as fontconfig compares them, ignoring case and blanks), that family's face nearest to the
//   weight and slant asked for, so an installed "Sans" or "Helvetica" is itself and no alias rule turns
//   it into another family. The model's own face names ("MS Sans Serif", "Arial", ...) stand for their
//   substitutes only where no installed face carries them. Any other name goes by fontconfig's rules
//   (aliases such as "sans-serif"); a name nothing matches selects the configuration's default face, as
//   an unknown name selects a default face on the model's platform. What fontconfig answered is kept
//   for the life of the program, so a metrics call costs no fontconfig match.
// - TMPF_TRUETYPE is set when that face's font format is "TrueType" (a TrueType outline font, in a .ttf,
//   .ttc or .otf with TrueType outlines); CFF-flavoured OpenType, Type 1 and bitmap faces do not carry it.
// - TMPF_VECTOR is set for every outline (scalable) face; TMPF_FIXED_PITCH is set, as on the model's
//   platform, when the face is NOT monospaced. The family nibble is always FF_DONTCARE.
// - Heights follow the model: a negative height is the character (em) height in pixels, a positive one
//   the cell height (ascent + descent), 0 the default size. A face is measured once, at the model's
//   default size, and its metrics are scaled to the size asked for (to the nearest pixel).
#pragma once

#include <vcl/Export.h>

#include <vcl/Windows.h>

#include <cstdint>
#include <utility>
#include <vector>

VCL_INTERFACE_BEGIN

using LONG = int32_t;
using BYTE = uint8_t;
using CHAR = char;

constexpr int LF_FACESIZE = 32;

// Weights
constexpr LONG FW_DONTCARE = 0, FW_THIN = 100, FW_LIGHT = 300, FW_NORMAL = 400, FW_MEDIUM = 500,
               FW_SEMIBOLD = 600, FW_BOLD = 700, FW_HEAVY = 900;

// Pitch and family of a font description (low bits: pitch, high nibble: family)
constexpr BYTE DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00, FF_ROMAN = 0x10, FF_SWISS = 0x20, FF_MODERN = 0x30, FF_SCRIPT = 0x40,
               FF_DECORATIVE = 0x50;

// Pitch-and-family bits of text metrics
constexpr BYTE TMPF_FIXED_PITCH = 1, TMPF_VECTOR = 2, TMPF_TRUETYPE = 4, TMPF_DEVICE = 8;

struct LOGFONTA {
  LONG lfHeight = 0;
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = 0;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 0;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  // Zero-terminated; a name that fills all 32 bytes is read as 32 characters.
  CHAR lfFaceName[LF_FACESIZE] = {};
};

struct TEXTMETRICA {
  LONG tmHeight = 0;
  LONG tmAscent = 0;
  LONG tmDescent = 0;
  LONG tmInternalLeading = 0;
  LONG tmExternalLeading = 0;
  LONG tmAveCharWidth = 0;
  LONG tmMaxCharWidth = 0;
  LONG tmWeight = 0;
  LONG tmOverhang = 0;
  LONG tmDigitizedAspectX = 0;
  LONG tmDigitizedAspectY = 0;
  BYTE tmFirstChar = 0;
  BYTE tmLastChar = 0;
  BYTE tmDefaultChar = 0;
  BYTE tmBreakChar = 0;
  BYTE tmItalic = 0;
  BYTE tmUnderlined = 0;
  BYTE tmStruckOut = 0;
  BYTE tmPitchAndFamily = 0;
  BYTE tmCharSet = 0;
};

struct TDeviceContext;

// A logical font: the description it was made from. While selected into device contexts it tells
// them when it goes, so a context never holds a freed font (it falls back to the stock font).
struct TFontHandle : THandleObject {
  TFontHandle(const LOGFONTA& description, String faceName)
      : Description(description), FaceName(std::move(faceName)) {}
  ~TFontHandle() override;
  const LOGFONTA Description;
  // The face name the font asks for: the description's, or a longer one given to CreateFontForFamily.
  const String FaceName;
  // Backend bookkeeping: the contexts this font is selected into now.
  std::vector<TDeviceContext*> SelectedInto;
};
using HFONT = TFontHandle*;

// A device context: the drawing state of a device; here, the font selected into it.
struct TDeviceContext {
  TDeviceContext();
  TDeviceContext(const TDeviceContext&) = delete;
  TDeviceContext& operator=(const TDeviceContext&) = delete;
  ~TDeviceContext();
  HFONT Font = nullptr; // never nullptr: the stock font when nothing else is selected
};
using HDC = TDeviceContext*;

// A memory device context compatible with `dc` (nullptr: with the screen). Free it with DeleteDC.
HDC CreateCompatibleDC(HDC dc);
// FALSE for nullptr.
BOOL DeleteDC(HDC dc);

// A font made from `description`; nullptr when there is none. Free it with DeleteObject once no
// device context needs it (deleting a selected font leaves the context on the stock font).
HFONT CreateFontIndirectA(const LOGFONTA* description);

// A font made from `description` as CreateFontIndirectA makes it, but asking for the face `family`
// whatever its length: family names on Linux often exceed the 31 characters the description's face-name
// field holds. nullptr when `description` is nullptr or `family` holds a NUL.
HFONT CreateFontForFamily(const LOGFONTA* description, const String& family);

// The font every device context starts with. It belongs to the system: never delete it.
HFONT StockSystemFont();

// Selects a font into `dc` and returns the font it replaces (select that back when done); nullptr when
// `dc` or `object` is nullptr or `object` is not a kind a device context selects.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

// The metrics of the font selected into `dc`; FALSE when `dc` or `metrics` is nullptr.
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);

VCL_INTERFACE_END
