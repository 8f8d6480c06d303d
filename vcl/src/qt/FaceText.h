// Private to vcl/src: text drawn straight from an installed face's file.
//
// The first time the toolkit draws with a face it asks fontconfig for that face's rendering settings
// and searches its own list of families, a few milliseconds each with thousands of families
// installed; a list that draws every name in its own face pays that for every row it shows. The font
// table already knows the file of every installed face, so a font that names one is drawn here from
// that file: glyphs one per character, advances added up without kerning, as the toolkit lays out
// the same text. Whatever this path cannot draw the same way (a face that must be made bold or
// slanted, underline or strike-out, a cell height, characters that need shaping or another face)
// is left to the toolkit's own fonts.
#pragma once

#include <vcl/Graphics.h>

#include <QGlyphRun>
#include <QRawFont>
#include <QString>

#include <optional>

namespace vclqt {

// One line of text laid out in one face.
struct TFaceLine {
  QGlyphRun Run; // positions from the left end of the base line
  int Width = 0; // the advance
  int Ascent = 0;
  int Height = 0; // ascent + descent: the cell
};

// The face `font` is drawn in when it can be drawn from its file, else an invalid face. The faces of
// the fonts used recently are kept open.
QRawFont FaceFontFor(const TFont& font);

// `text` laid out in `face`; nothing when a character has no glyph of its own there or needs shaping.
std::optional<TFaceLine> LayOutInFace(const QRawFont& face, const QString& text);

} // namespace vclqt
