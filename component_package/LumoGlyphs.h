// The package's button glyphs, part of the LumoStatus unit (whose dialog and the finder's show them),
// drawn in code: a green tick (done, Ok) and a red cross (Abort).
// Each is a strip of two images for a speed or bit-map button with NumGlyphs 2: the normal image
// and its grey disabled form. The strip's bottom-left pixel holds the transparent key colour.
#pragma once

#include <vcl/Buttons.h>
#include <vcl/Graphics.h>

#include <memory>

#include "Lumo.h"

LUMO_INTERFACE_BEGIN

namespace LumoGlyphs {

constexpr int ImageWidth = 29;
constexpr int ImageHeight = 34;
constexpr int ImageCount = 2;
// The colour left out when a glyph is drawn.
constexpr TColor KeyColor = clOlive;

// The edges and the shadow are blended into the button face colour of the moment.
std::unique_ptr<TBitmap> CreateTickGlyph();
std::unique_ptr<TBitmap> CreateCrossGlyph();

// The package's dialogs: the tick on the Ok button, the cross on the Abort button (either may be absent).
void SetOkAndAbortGlyphs(TSpeedButton* ok, TSpeedButton* abort);

} // namespace LumoGlyphs

LUMO_INTERFACE_END
