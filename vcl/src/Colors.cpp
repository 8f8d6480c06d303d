// Colour identifiers and the system colour table. No toolkit here: the backend pushes the desktop's
// palette in through SetSystemColor when it wants the table to follow it.
#include <vcl/Graphics.h>

#include "DesktopPalette.h"

#include <array>

namespace {

struct TColorIdent {
  TColor Value;
  const char* Name;
};

// The first name of a value is the one written; later ones (clLtGray, clDkGray) are read only.
constexpr TColorIdent ColorIdents[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clLtGray, "clLtGray"},
    {clDkGray, "clDkGray"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
};

// The built-in palette, by system colour index: the desktop's classic light theme, so that a
// headless run paints the same pixels on every machine.
constexpr std::array<TColor, SystemColorCount> DefaultSystemColors = {
    RGB(200, 200, 200), // clScrollBar
    RGB(0, 0, 0),       // clBackground
    RGB(153, 180, 209), // clActiveCaption
    RGB(191, 205, 219), // clInactiveCaption
    RGB(240, 240, 240), // clMenu
    RGB(255, 255, 255), // clWindow
    RGB(100, 100, 100), // clWindowFrame
    RGB(0, 0, 0),       // clMenuText
    RGB(0, 0, 0),       // clWindowText
    RGB(0, 0, 0),       // clCaptionText
    RGB(180, 180, 180), // clActiveBorder
    RGB(244, 247, 252), // clInactiveBorder
    RGB(171, 171, 171), // clAppWorkSpace
    RGB(0, 120, 215),   // clHighlight
    RGB(255, 255, 255), // clHighlightText
    RGB(240, 240, 240), // clBtnFace
    RGB(160, 160, 160), // clBtnShadow
    RGB(109, 109, 109), // clGrayText
    RGB(0, 0, 0),       // clBtnText
    RGB(0, 0, 0),       // clInactiveCaptionText
    RGB(255, 255, 255), // clBtnHighlight
    RGB(105, 105, 105), // cl3DDkShadow
    RGB(227, 227, 227), // cl3DLight
    RGB(0, 0, 0),       // clInfoText
    RGB(255, 255, 225), // clInfoBk
};

std::array<TColor, SystemColorCount>& SystemColors() {
  static std::array<TColor, SystemColorCount> table = DefaultSystemColors;
  return table;
}

bool IsSystemColor(TColor color) {
  return (static_cast<uint32_t>(color) & 0xFF000000u) == 0x80000000u;
}

} // namespace

TColor ColorToRGB(TColor color) {
  if (!IsSystemColor(color)) return color;
  auto index = static_cast<uint32_t>(color) & 0x00FFFFFFu;
  // An index the table does not know resolves to black, as an unknown system colour does on
  // the model's platform.
  return index < SystemColorCount ? SystemColors()[index] : clBlack;
}

void SetSystemColor(int index, TColor rgb) {
  if (index < 0 || index >= SystemColorCount)
    throw EInvalidOperation("System colour index " + IntToStr(index) + " is out of range 0.." +
                            IntToStr(SystemColorCount - 1));
  SystemColors()[index] = rgb & 0x00FFFFFF;
}

void FollowDesktopPalette(const TDesktopPalette& p) {
  const std::pair<TColor, TColor> roles[] = {
      {clWindow, p.Base},           {clWindowText, p.Text},
      {clBtnFace, p.Button},        {clBtnText, p.ButtonText},
      {clMenu, p.Window},           {clMenuText, p.WindowText},
      {clHighlight, p.Highlight},   {clHighlightText, p.HighlightedText},
      {clBtnShadow, p.Dark},        {clBtnHighlight, p.Light},
      {cl3DDkShadow, p.Shadow},     {cl3DLight, p.Midlight},
      {clGrayText, p.DisabledText}, {clInfoBk, p.ToolTipBase},
      {clInfoText, p.ToolTipText},
  };
  for (const auto& [system, rgb] : roles)
    SetSystemColor(static_cast<int>(static_cast<uint32_t>(system) & 0xFF), rgb);
}

void ResetSystemColors() {
  SystemColors() = DefaultSystemColors;
}

String ColorToIdent(TColor color) {
  for (const auto& c : ColorIdents)
    if (c.Value == color) return c.Name;
  return {};
}

bool IdentToColor(std::string_view ident, TColor& color) {
  for (const auto& c : ColorIdents)
    if (SameText(c.Name, ident)) {
      color = c.Value;
      return true;
    }
  return false;
}

std::vector<std::pair<String, TColor>> SystemColorTable() {
  std::vector<std::pair<String, TColor>> table;
  for (int i = 0; i < SystemColorCount; ++i) {
    TColor c = SystemColor(i);
    table.emplace_back(ColorToIdent(c), ColorToRGB(c));
  }
  return table;
}
