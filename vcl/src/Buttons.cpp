// Glyph strips, bit-map buttons and speed buttons.
#include <vcl/Buttons.h>

#include <algorithm>

// ---------------------------------------------------------------------------------------------------------
// Glyph streaming: Glyph.Data holds the glyph's bitmap file bytes.

class TGlyphData : public TPersistent {
  VCL_DECLARE_CLASS(TGlyphData, TPersistent)
  TGlyphData(std::function<const TBitmap*()> get, std::function<void(const TBitmap*)> set)
      : FGet(std::move(get)), FSet(std::move(set)) {}
  // Reads through FGet each time, so the streamed bytes follow the owner's current glyph; an empty
  // glyph streams as no bytes.
  TBytes Data() const {
    const TBitmap* b = FGet();
    return b->Empty() ? TBytes{} : b->SaveToBytes();
  }
  // Empty data clears the glyph. Otherwise the bytes are decoded into a local bitmap, and the
  // owners' setters pass it to TButtonGlyph::SetGlyph, which assigns it into its own bitmap before
  // the local one goes out of scope.
  void SetData(const TBytes& data) {
    if (data.empty()) return FSet(nullptr);
    TBitmap b;
    b.LoadFromBytes(data);
    FSet(&b);
  }
  bool Empty() const { return FGet()->Empty(); }

private:
  std::function<const TBitmap*()> FGet;
  std::function<void(const TBitmap*)> FSet;
};

// A single binary property, Data, written only when the glyph holds an image.
VCL_IMPLEMENT_CLASS(TGlyphData, TPersistent) {
  TPropInfo p;
  p.Name = "Data";
  p.Kind = TPropKind::Binary;
  p.GetBytes = [](TObject* o) { return static_cast<TGlyphData*>(o)->Data(); };
  p.SetBytes = [](TObject* o, const TBytes& v) { static_cast<TGlyphData*>(o)->SetData(v); };
  p.StoredIf = [](TObject* o) { return !static_cast<TGlyphData*>(o)->Empty(); };
  P.Add(std::move(p));
}

// ---------------------------------------------------------------------------------------------------------
// TButtonGlyph

namespace {

// The bottom-left pixel of a glyph is its transparent colour; an empty glyph has none (clNone).
TColor BottomLeftPixel(const TBitmap& b) {
  return b.Empty() ? clNone : b.Canvas()->Pixel(0, b.Height() - 1);
}

// Dark enough to count as a drawn stroke when the disabled look is made from an image.
bool IsInk(TColor pixel, TColor transparent) {
  if (pixel == transparent) return false;
  int luminance = (GetRValue(pixel) * 30 + GetGValue(pixel) * 59 + GetBValue(pixel) * 11) / 100;
  return luminance < 224;
}

// A colour that is neither `a` nor `b`, to key out the background of a made image.
TColor KeyColor(TColor a, TColor b) {
  // At most two of the three candidates can be excluded, so one of them is always returned.
  for (TColor c : {clFuchsia, clLime, clAqua})
    if (c != a && c != b) return c;
  return clBlue;
}

} // namespace

TButtonGlyph::TButtonGlyph() : FGlyph(std::make_unique<TBitmap>()) {}
TButtonGlyph::~TButtonGlyph() = default;

// Null or empty input leaves an empty glyph. A strip whose width is a multiple of its height is
// read as that many square images, with more than four counting as one. So 72 × 18 gives 4, 36 ×
// 18 gives 2 and 90 × 18 gives 1, while 40 × 18 leaves NumGlyphs unchanged; in the counted case
// OnChange fires twice.
void TButtonGlyph::SetGlyph(const TBitmap* v) {
  if (v && !v->Empty())
    FGlyph->Assign(v);
  else
    FGlyph = std::make_unique<TBitmap>();
  // A strip of square images tells how many it holds.
  if (!FGlyph->Empty() && FGlyph->Width() % FGlyph->Height() == 0) {
    int n = FGlyph->Width() / FGlyph->Height();
    SetNumGlyphs(n > 4 ? 1 : n);
  }
  OnChange(nullptr);
}

// Clamped to 1..4 cells; ImageSize divides the strip width by this count.
void TButtonGlyph::SetNumGlyphs(TNumGlyphs v) {
  FNumGlyphs = std::clamp(v, 1, 4);
  OnChange(nullptr);
}

// One cell's size: a 36 × 18 strip with two glyphs gives 18 × 18. Any remainder of the width is
// lost.
TPoint TButtonGlyph::ImageSize() const {
  if (FGlyph->Empty()) return {0, 0};
  return {FGlyph->Width() / FNumGlyphs, FGlyph->Height()};
}

// The state's enum value picks the cell, cell i starting at x = i × cell width, and the strip's
// bottom-left pixel keys out every cell. States beyond the strip fall back to bsUp's image, except
// bsDisabled, which is made from the first cell.
std::unique_ptr<TBitmap> TButtonGlyph::MakeImage(TButtonState state) const {
  TPoint size = ImageSize();
  auto image = std::make_unique<TBitmap>(size.X, size.Y);
  TColor transparent = BottomLeftPixel(*FGlyph);
  int index = static_cast<int>(state);
  if (index < FNumGlyphs) {
    TRect source = Bounds(index * size.X, 0, size.X, size.Y);
    image->Canvas()->CopyRect(Rect(0, 0, size.X, size.Y), FGlyph->Canvas(), source);
    image->SetTransparentColor(transparent);
    return image;
  }
  if (state != bsDisabled) return MakeImage(bsUp);
  // No disabled image in the strip: the up image's strokes embossed in highlight and shadow.
  TColor highlight = ColorToRGB(clBtnHighlight), shadow = ColorToRGB(clBtnShadow);
  // The image is filled with a key colour that equals neither emboss colour and is made
  // transparent at the end, so only the strokes show.
  TColor key = KeyColor(highlight, shadow);
  TCanvas* out = image->Canvas();
  out->Brush()->SetStyle(bsSolid);
  out->Brush()->SetColor(key);
  out->FillRect(Rect(0, 0, size.X, size.Y));
  TCanvas* in = FGlyph->Canvas();
  // Highlight goes first, shifted by (1, 1), then shadow at each ink pixel's own position, so
  // shadow wins where they meet. A tick pixel at (7, 12) becomes shadow there and highlight at (8,
  // 13); shifted pixels that would fall off the image are dropped.
  for (TColor colour : {highlight, shadow}) {
    int shift = colour == highlight ? 1 : 0;
    for (int y = 0; y < size.Y; ++y)
      for (int x = 0; x < size.X; ++x)
        if (IsInk(in->Pixel(x, y), transparent) && x + shift < size.X && y + shift < size.Y)
          out->SetPixel(x + shift, y + shift, colour);
  }
  image->SetTransparentColor(key);
  return image;
}

// A fresh image is built on every draw.
void TButtonGlyph::DrawImage(TCanvas* canvas, int x, int y, TButtonState state) const {
  if (FGlyph->Empty()) return;
  canvas->Draw(x, y, MakeImage(state).get());
}

// Measures the caption, lets CalcButtonLayout place glyph and text inside `client`, and moves both
// by `offset`, the press shift. A disabled caption is drawn twice, highlight one pixel down and
// right, then shadow on top, and the canvas font colour is restored afterwards.
void TButtonGlyph::Draw(TCanvas* canvas, const TRect& client, TPoint offset, const String& caption,
                        TButtonLayout layout, int margin, int spacing, TButtonState state) const {
  TPoint textSize = caption.empty() ? TPoint{0, 0} : MeasureCaptionText(canvas, caption, 0, true);
  TPoint glyphPos;
  TRect textRect;
  CalcButtonLayout(client, ImageSize(), textSize, layout, margin, spacing, glyphPos, textRect);
  DrawImage(canvas, glyphPos.X + offset.X, glyphPos.Y + offset.Y, state);
  if (caption.empty()) return;
  OffsetRect(textRect, offset.X, offset.Y);
  // Text is drawn with no background, over the face already painted.
  canvas->Brush()->SetStyle(bsClear);
  if (state == bsDisabled) {
    TColor own = canvas->Font()->Color();
    TRect lower = textRect;
    OffsetRect(lower, 1, 1);
    canvas->Font()->SetColor(clBtnHighlight);
    DrawCaptionText(canvas, lower, caption, false, taCenter, tlCenter, true);
    canvas->Font()->SetColor(clBtnShadow);
    DrawCaptionText(canvas, textRect, caption, false, taCenter, tlCenter, true);
    canvas->Font()->SetColor(own);
    return;
  }
  DrawCaptionText(canvas, textRect, caption, false, taCenter, tlCenter, true);
}

// Computed in 64 bits: margins, spacing and sizes each lie in the model's range (text may measure
// more), and the positions saturate to it.
void CalcButtonLayout(const TRect& client, TPoint glyphSize, TPoint textSize, TButtonLayout layout,
                      int margin, int spacing, TPoint& glyphPos, TRect& textRect) {
  // Take blGlyphLeft in 75 pixels with a 16-pixel glyph and 30-pixel text. Margin and spacing both
  // −1 give (75 − 46) / 3 = 9 each. Margin −1 with spacing 4 centres the pair: m = (75 − 16 − 4 −
  // 30 + 1) / 2 = 13. Margin 4 with spacing −1 gives sp = (75 − 4 − 16 − 30) / 2 = 12, putting the
  // text at x = 32.
  const int64_t clientX = client.Width(), clientY = client.Height();
  const int64_t glyphX = glyphSize.X, glyphY = glyphSize.Y, textX = textSize.X, textY = textSize.Y;
  int64_t gx = 0, gy = 0, tx = 0, ty = 0, m = margin, sp = spacing;
  bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
  // Side by side: both centred vertically; one above the other: both centred horizontally.
  if (horizontal) {
    // Centring rounds the odd pixel towards the far side: a client 22 high with a glyph 17 high
    // gives (5 + 1) / 2 = 3.
    gy = (clientY - glyphY + 1) / 2;
    ty = (clientY - textY + 1) / 2;
  } else {
    gx = (clientX - glyphX + 1) / 2;
    tx = (clientX - textX + 1) / 2;
  }
  // With no glyph or no text, there is no gap between them.
  if (textX == 0 || glyphX == 0) sp = 0;
  int64_t room = horizontal ? clientX : clientY;
  int64_t glyphExtent = horizontal ? glyphX : glyphY;
  int64_t textExtent = horizontal ? textX : textY;
  if (m == -1) {
    if (sp == -1) {
      m = (room - glyphExtent - textExtent) / 3;
      sp = m;
    } else {
      m = (room - glyphExtent - sp - textExtent + 1) / 2;
    }
  } else if (sp == -1) {
    sp = (room - m - glyphExtent - textExtent) / 2;
  }
  switch (layout) {
  case blGlyphLeft:
    gx = m;
    tx = gx + glyphX + sp;
    break;
  case blGlyphRight:
    // From the far edge: the glyph ends m pixels before the client's right edge, and the text ends
    // sp pixels before the glyph.
    gx = clientX - m - glyphX;
    tx = gx - sp - textX;
    break;
  case blGlyphTop:
    gy = m;
    ty = gy + glyphY + sp;
    break;
  case blGlyphBottom:
    gy = clientY - m - glyphY;
    ty = gy - sp - textY;
    break;
  }
  glyphPos = {ClampCoord(client.Left + gx), ClampCoord(client.Top + gy)};
  textRect =
      Bounds(ClampCoord(client.Left + tx), ClampCoord(client.Top + ty), ClampSize(textX), ClampSize(textY));
}

// ---------------------------------------------------------------------------------------------------------
// Standard glyphs of the bit-map button kinds

namespace {

// Kind glyphs are 18 × 18 on olive. Olive is their bottom-left pixel and so their transparent
// colour, which means the drawings must keep that corner clear.
constexpr int KindGlyphSize = 18;
constexpr TColor KindGlyphBackground = clOlive;

// A stroke `width` pixels thick through `points`.
void Stroke(TCanvas* c, TColor colour, const std::vector<TPoint>& points, int width) {
  c->Pen()->SetColor(colour);
  c->Pen()->SetWidth(1);
  for (int d = 0; d < width; ++d)
    for (size_t i = 1; i < points.size(); ++i) {
      c->MoveTo(points[i - 1].X, points[i - 1].Y + d);
      c->LineTo(points[i].X, points[i].Y + d);
      c->SetPixel(points[i].X, points[i].Y + d, colour);
    }
}

// A dark green tick three pixels thick, with a one-pixel lime line along its upper part.
void DrawTick(TCanvas* c) {
  Stroke(c, clGreen, {{3, 8}, {7, 12}, {14, 3}}, 3);
  Stroke(c, clLime, {{4, 8}, {7, 11}, {13, 3}}, 1);
}

// Maroon strokes three pixels thick under red ones two pixels thick, so maroon shows only on each
// stroke's lowest row.
void DrawCross(TCanvas* c) {
  Stroke(c, clMaroon, {{4, 3}, {14, 13}}, 3);
  Stroke(c, clMaroon, {{14, 3}, {4, 13}}, 3);
  Stroke(c, clRed, {{4, 3}, {14, 13}}, 2);
  Stroke(c, clRed, {{14, 3}, {4, 13}}, 2);
}

// A circle outline two pixels wide with a clear brush, crossed by a slash.
void DrawNo(TCanvas* c) {
  c->Pen()->SetColor(clRed);
  c->Pen()->SetWidth(2);
  c->Brush()->SetStyle(bsClear);
  c->Ellipse(3, 2, 16, 15);
  c->Pen()->SetWidth(1);
  Stroke(c, clRed, {{6, 4}, {13, 12}}, 2);
}

// A hook with a 3 × 3 dot below it.
void DrawQuestion(TCanvas* c) {
  Stroke(c, clNavy, {{5, 5}, {7, 3}, {11, 3}, {13, 5}, {13, 7}, {9, 10}, {9, 11}}, 2);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clNavy);
  c->FillRect(Rect(8, 13, 11, 16));
}

// A teal door with a yellow knob.
void DrawDoor(TCanvas* c) {
  c->Pen()->SetColor(clBlack);
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(clTeal);
  c->Rectangle(5, 2, 14, 16);
  c->Brush()->SetColor(clYellow);
  c->FillRect(Rect(11, 9, 13, 11));
}

// An open circular arrow with a one-pixel head at its upper right end.
void DrawRetry(TCanvas* c) {
  Stroke(c, clGreen, {{13, 5}, {11, 3}, {7, 3}, {4, 6}, {4, 10}, {7, 13}, {11, 13}, {13, 11}}, 2);
  Stroke(c, clGreen, {{10, 6}, {14, 6}, {14, 2}}, 1);
}

// An arrow pointing right.
void DrawIgnore(TCanvas* c) {
  Stroke(c, clNavy, {{3, 8}, {13, 8}}, 2);
  Stroke(c, clNavy, {{9, 4}, {13, 8}, {9, 12}}, 2);
}

// Two overlapping ticks.
void DrawAll(TCanvas* c) {
  Stroke(c, clGreen, {{1, 8}, {4, 11}, {9, 3}}, 2);
  Stroke(c, clGreen, {{7, 10}, {9, 12}, {16, 3}}, 2);
}

} // namespace

// bkCustom has no glyph. Every other kind draws its picture on an 18 × 18 image and loads it into
// a local TButtonGlyph as a single cell. Its up and disabled images are then drawn side by side on
// a 36 × 18 strip, which SetGlyph later reads back as two glyphs; the disabled image is
// MakeImage's embossed form.
std::unique_ptr<TBitmap> CreateKindGlyph(TBitBtnKind kind) {
  if (kind == bkCustom) return std::make_unique<TBitmap>();
  TButtonGlyph glyph;
  auto image = std::make_unique<TBitmap>(KindGlyphSize, KindGlyphSize);
  TCanvas* c = image->Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(KindGlyphBackground);
  c->FillRect(Rect(0, 0, KindGlyphSize, KindGlyphSize));
  switch (kind) {
  case bkOK:
  case bkYes:
    DrawTick(c);
    break;
  case bkCancel:
  case bkAbort:
    DrawCross(c);
    break;
  case bkNo:
    DrawNo(c);
    break;
  case bkHelp:
    DrawQuestion(c);
    break;
  case bkClose:
    DrawDoor(c);
    break;
  case bkRetry:
    DrawRetry(c);
    break;
  case bkIgnore:
    DrawIgnore(c);
    break;
  case bkAll:
    DrawAll(c);
    break;
  case bkCustom:
    break;
  }
  glyph.SetGlyph(image.get());
  // The strip: the image, then its disabled form.
  auto strip = std::make_unique<TBitmap>(KindGlyphSize * 2, KindGlyphSize);
  // The strip shares the picture's olive background, so its bottom-left pixel keys out both cells.
  strip->Canvas()->Brush()->SetColor(KindGlyphBackground);
  strip->Canvas()->FillRect(Rect(0, 0, KindGlyphSize * 2, KindGlyphSize));
  glyph.DrawImage(strip->Canvas(), 0, 0, bsUp);
  glyph.DrawImage(strip->Canvas(), KindGlyphSize, 0, bsDisabled);
  return strip;
}

// ---------------------------------------------------------------------------------------------------------
// TBitBtn

namespace {

// The modal result each kind sets; Help, Close and custom buttons set none.
TModalResult KindResult(TBitBtnKind kind) {
  switch (kind) {
  case bkOK:
    return mrOk;
  case bkCancel:
    return mrCancel;
  case bkYes:
    return mrYes;
  case bkNo:
    return mrNo;
  case bkAbort:
    return mrAbort;
  case bkRetry:
    return mrRetry;
  case bkIgnore:
    return mrIgnore;
  case bkAll:
    return mrAll;
  default:
    return mrNone;
  }
}

// OK and Yes make a default button, Cancel and No a cancel button; Abort is neither.
bool KindIsDefault(TBitBtnKind kind) {
  return kind == bkOK || kind == bkYes;
}
bool KindIsCancel(TBitBtnKind kind) {
  return kind == bkCancel || kind == bkNo;
}

} // namespace

// Indexed by the kind's enum value, so the array must follow TBitBtnKind's order.
String TBitBtn::KindCaption(TBitBtnKind kind) {
  static const char* const captions[] = {"",       "OK",    "Cancel", "&Help",   "&Yes", "&No",
                                         "&Close", "Abort", "&Retry", "&Ignore", "&All"};
  return captions[kind];
}

// Cancel, Default, Glyph, ModalResult and NumGlyphs are stored only when Kind() reports bkCustom,
// and Caption only when it differs from FKind's caption. A standard button is therefore stored as
// its Kind, and SetKind rebuilds the rest when it is read.
VCL_IMPLEMENT_COMPONENT(TBitBtn, TButton) {
  auto isCustom = [](TObject* o) { return static_cast<TBitBtn*>(o)->IsCustom(); };
  P.Boolean("Cancel", &TBitBtn::Cancel, &TBitBtn::SetCancel).Default(DefaultCancel).Stored(isCustom);
  P.Add(ControlProperty("Caption")).Stored([](TObject* o) {
    return static_cast<TBitBtn*>(o)->IsCustomCaption();
  });
  P.Boolean("Default", &TBitBtn::Default, &TBitBtn::SetDefault).Default(DefaultDefault).Stored(isCustom);
  P.Object("Glyph", &TBitBtn::GlyphData).Stored(isCustom);
  P.Enum("Kind", &TBitBtn::Kind, &TBitBtn::SetKind).Default(DefaultKind);
  P.Enum("Layout", &TBitBtn::Layout, &TBitBtn::SetLayout).Default(DefaultLayout);
  P.Integer("Margin", &TBitBtn::Margin, &TBitBtn::SetMargin).Default(DefaultMargin).Range(-1, MaxCoord);
  P.Integer("ModalResult", &TBitBtn::ModalResult, &TBitBtn::SetModalResult)
      .Default(DefaultModalResult)
      .Stored(isCustom);
  P.Integer("NumGlyphs", &TBitBtn::NumGlyphs, &TBitBtn::SetNumGlyphs)
      .Default(DefaultNumGlyphs)
      .Stored(isCustom);
  P.Integer("Spacing", &TBitBtn::Spacing, &TBitBtn::SetSpacing).Default(DefaultSpacing).Range(-1, MaxCoord);
}

// Glyph streaming goes through Glyph() and SetGlyph, so a glyph read from a stream counts as
// modified and makes Kind() report bkCustom.
TBitBtn::TBitBtn(TComponent* owner)
    : TButton(owner), FGlyph(std::make_unique<TButtonGlyph>()),
      FGlyphData(std::make_unique<TGlyphData>([this] { return Glyph(); },
                                              [this](const TBitmap* b) { SetGlyph(b); })) {
  FGlyph->OnChange = [this](TObject*) { Invalidate(); };
}

// OnChange is cleared so nothing invalidates the button while it is destroyed.
TBitBtn::~TBitBtn() {
  Destroying();
  FGlyph->OnChange = nullptr;
}

// FKind holds what was set. Kind() reports bkCustom once Default, Cancel or ModalResult differ
// from the kind's values, or once a glyph was set directly: an OK button whose ModalResult becomes
// mrNone reads back as bkCustom.
TBitBtnKind TBitBtn::Kind() const {
  if (FKind == bkCustom) return bkCustom;
  // Changing what the kind stands for makes the button a custom one.
  if (KindIsDefault(FKind) != Default() || KindIsCancel(FKind) != Cancel() ||
      KindResult(FKind) != ModalResult() || FModifiedGlyph)
    return bkCustom;
  return FKind;
}

// Compared with Kind() rather than FKind, so setting bkOK on a modified OK button applies the kind
// afresh. bkCustom keeps the current caption, glyph and flags. The kind's glyph goes straight to
// FGlyph and FModifiedGlyph is cleared, so that glyph does not count as custom.
void TBitBtn::SetKind(TBitBtnKind v) {
  if (v == Kind()) return;
  if (v != bkCustom) {
    SetDefault(KindIsDefault(v));
    SetCancel(KindIsCancel(v));
    // While loading, a caption stored with the button wins over the kind's.
    if (!ComponentState().Contains(csLoading) || Caption().empty()) SetCaption(KindCaption(v));
    SetModalResult(KindResult(v));
    FGlyph->SetGlyph(CreateKindGlyph(v).get());
    FModifiedGlyph = false;
  }
  FKind = v;
  Invalidate();
}

bool TBitBtn::IsCustomCaption() const {
  return Caption() != KindCaption(FKind);
}

// Any glyph set this way, null included, counts as modified.
void TBitBtn::SetGlyph(const TBitmap* v) {
  FGlyph->SetGlyph(v);
  FModifiedGlyph = true;
}

void TBitBtn::SetLayout(TButtonLayout v) {
  FLayout = v;
  Invalidate();
}

// −1 lets CalcButtonLayout compute the margin.
void TBitBtn::SetMargin(int v) {
  FMargin = std::clamp(v, -1, MaxCoord);
  Invalidate();
}

// Does not mark the glyph as modified, so Kind() is unaffected.
void TBitBtn::SetNumGlyphs(TNumGlyphs v) {
  FGlyph->SetNumGlyphs(v);
}

void TBitBtn::SetSpacing(int v) {
  FSpacing = std::clamp(v, -1, MaxCoord);
  Invalidate();
}

// A button reporting bkClose closes the form at the top of its parent chain instead of clicking.
// With no form at the top, or once the kind reads as custom, it clicks as usual.
void TBitBtn::Click() {
  if (Kind() == bkClose) {
    TControl* top = this;
    while (top->Parent())
      top = top->Parent();
    if (auto* form = dynamic_cast<TCustomForm*>(top)) return form->Close();
  }
  TButton::Click();
}

// A pressed button draws its glyph and caption one pixel down and right.
void TBitBtn::DrawFace(TCanvas* canvas, const TRect& rect, bool down) {
  TButtonState state = !Enabled() ? bsDisabled : down ? bsDown : bsUp;
  canvas->SetFont(Font());
  TPoint offset = down ? TPoint{1, 1} : TPoint{0, 0};
  FGlyph->Draw(canvas, rect, offset, Caption(), FLayout, FMargin, FSpacing, state);
}

// ---------------------------------------------------------------------------------------------------------
// TSpeedButton

VCL_IMPLEMENT_COMPONENT(TSpeedButton, TGraphicControl) {
  P.Boolean("AllowAllUp", &TSpeedButton::AllowAllUp, &TSpeedButton::SetAllowAllUp).Default(DefaultAllowAllUp);
  P.Integer("GroupIndex", &TSpeedButton::GroupIndex, &TSpeedButton::SetGroupIndex).Default(DefaultGroupIndex);
  P.Boolean("Down", &TSpeedButton::Down, &TSpeedButton::SetDown).Default(DefaultDown);
  P.Add(ControlProperty("Caption"));
  P.Add(ControlProperty("Enabled"));
  P.Boolean("Flat", &TSpeedButton::Flat, &TSpeedButton::SetFlat).Default(DefaultFlat);
  P.Add(ControlProperty("Font"));
  P.Object("Glyph", &TSpeedButton::GlyphData);
  P.Add(ControlProperty("Hint"));
  P.Enum("Layout", &TSpeedButton::Layout, &TSpeedButton::SetLayout).Default(DefaultLayout);
  P.Integer("Margin", &TSpeedButton::Margin, &TSpeedButton::SetMargin)
      .Default(DefaultMargin)
      .Range(-1, MaxCoord);
  P.Integer("NumGlyphs", &TSpeedButton::NumGlyphs, &TSpeedButton::SetNumGlyphs).Default(DefaultNumGlyphs);
  P.Add(ControlProperty("ParentFont"));
  P.Add(ControlProperty("ParentShowHint"));
  P.Add(ControlProperty("ShowHint"));
  P.Integer("Spacing", &TSpeedButton::Spacing, &TSpeedButton::SetSpacing)
      .Default(DefaultSpacing)
      .Range(-1, MaxCoord);
  P.Add(ControlProperty("Visible"));
  P.Add(ControlProperty("OnClick"));
  P.Add(ControlProperty("OnDblClick"));
  P.Add(ControlProperty("OnMouseDown"));
  P.Add(ControlProperty("OnMouseMove"));
  P.Add(ControlProperty("OnMouseUp"));
}

// Default size is 23 × 22.
TSpeedButton::TSpeedButton(TComponent* owner)
    : TGraphicControl(owner), FGlyph(std::make_unique<TButtonGlyph>()),
      FGlyphData(std::make_unique<TGlyphData>([this] { return Glyph(); },
                                              [this](const TBitmap* b) { SetGlyph(b); })) {
  // Clicks come from MouseUp here, not from the generic click handling.
  FControlStyle = {csCaptureMouse, csDoubleClicks};
  SetBoundsDirect(0, 0, 23, 22);
  FGlyph->OnChange = [this](TObject*) { Invalidate(); };
}

TSpeedButton::~TSpeedButton() {
  Destroying();
  FGlyph->OnChange = nullptr;
}

// Disabled takes priority over everything else. A button held down by its group is bsExclusive,
// and bsDown applies only while a left-button press is being dragged with the pointer inside.
TButtonState TSpeedButton::State() const {
  if (!Enabled()) return bsDisabled;
  if (FDown) return bsExclusive;
  if (FDragging && FPressedIn) return bsDown;
  return bsUp;
}

void TSpeedButton::SetGlyph(const TBitmap* v) {
  FGlyph->SetGlyph(v);
}
void TSpeedButton::SetNumGlyphs(TNumGlyphs v) {
  FGlyph->SetNumGlyphs(v);
}

void TSpeedButton::SetLayout(TButtonLayout v) {
  FLayout = v;
  Invalidate();
}

void TSpeedButton::SetMargin(int v) {
  FMargin = std::clamp(v, -1, MaxCoord);
  Invalidate();
}

void TSpeedButton::SetSpacing(int v) {
  FSpacing = std::clamp(v, -1, MaxCoord);
  Invalidate();
}

void TSpeedButton::SetFlat(bool v) {
  if (v == FFlat) return;
  FFlat = v;
  Invalidate();
}

// UpdateExclusive passes the new AllowAllUp to every sibling in the group.
void TSpeedButton::SetAllowAllUp(bool v) {
  FAllowAllUp = v;
  UpdateExclusive();
}

// Joining a group shares this button's AllowAllUp with its siblings and, if this button is down,
// releases theirs.
void TSpeedButton::SetGroupIndex(int v) {
  FGroupIndex = v;
  UpdateExclusive();
}

// Buttons outside a group (index 0) never stay down. Take group 1 with AllowAllUp false and button
// A down: A's SetDown(false) is ignored, but B's SetDown(true) releases A through UpdateExclusive.
// The group can switch buttons but cannot become empty.
void TSpeedButton::SetDown(bool v) {
  if (FGroupIndex == 0) v = false;
  if (v == FDown) return;
  // The last button down in a group that may not be all up stays down.
  if (FDown && !FAllowAllUp) return;
  FDown = v;
  if (v) UpdateExclusive();
  Invalidate();
}

// Only speed buttons with the same parent take part, and nothing happens when there is no parent.
void TSpeedButton::UpdateExclusive() {
  if (FGroupIndex == 0 || !Parent()) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i)
    if (auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i)); other && other != this)
      other->ButtonPressed(FGroupIndex, this);
}

// Runs on each sibling: one in the same group releases itself when the caller is down, and takes
// the caller's AllowAllUp so the whole group keeps one setting.
void TSpeedButton::ButtonPressed(int groupIndex, TSpeedButton* button) {
  if (groupIndex != FGroupIndex) return;
  if (button->FDown && FDown) {
    FDown = false;
    Invalidate();
  }
  FAllowAllUp = button->FAllowAllUp;
}

// Disabling during a press cancels it, so the later MouseUp clicks nothing.
void TSpeedButton::EnabledChanged() {
  FDragging = false;
  TGraphicControl::EnabledChanged();
}

// Only the left button on an enabled button starts a press.
void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseDown(button, shift, x, y);
  if (button != mbLeft || !Enabled()) return;
  FDragging = true;
  FPressedIn = true;
  Invalidate();
}

// Repaints only when the pointer crosses the client edge during a press.
void TSpeedButton::MouseMove(TShiftState shift, int x, int y) {
  TGraphicControl::MouseMove(shift, x, y);
  if (!FDragging) return;
  bool inside = ClientRect().Contains({x, y});
  if (inside == FPressedIn) return;
  FPressedIn = inside;
  Invalidate();
}

// Clicks only when the button is released inside. A grouped button toggles Down before Click, so
// OnClick sees the new state; releasing it is still subject to AllowAllUp.
void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TGraphicControl::MouseUp(button, shift, x, y);
  if (button != mbLeft || !FDragging) return;
  FDragging = false;
  bool doClick = ClientRect().Contains({x, y});
  if (FGroupIndex != 0 && doClick) SetDown(!FDown);
  Invalidate();
  if (doClick) Click();
}

// Hovering changes only the flat look, so non-flat buttons skip the repaint.
void TSpeedButton::MouseEnter() {
  FMouseInControl = true;
  if (FFlat && Enabled()) Invalidate();
}

void TSpeedButton::MouseLeave() {
  FMouseInControl = false;
  if (FFlat && Enabled()) Invalidate();
}

// A raised button paints the face and a two-ring edge, with the colours swapped when pressed. A
// flat button leaves the surface beneath it and draws one ring only when pressed, or when hovered
// while enabled; otherwise it shrinks r by one pixel on each side.
void TSpeedButton::Paint() {
  TCanvas* canvas = Canvas();
  TRect r = ClientRect();
  TButtonState state = State();
  bool pressed = state == bsDown || state == bsExclusive;
  if (!FFlat) {
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBtnFace);
    canvas->FillRect(r);
    if (pressed) {
      Frame3D(canvas, r, clBtnShadow, clBtnHighlight, 1);
      Frame3D(canvas, r, cl3DDkShadow, cl3DLight, 1);
    } else {
      Frame3D(canvas, r, clBtnHighlight, cl3DDkShadow, 1);
      Frame3D(canvas, r, cl3DLight, clBtnShadow, 1);
    }
  } else {
    // A flat button shows the surface beneath it and a thin edge only while it matters.
    if (pressed)
      Frame3D(canvas, r, clBtnShadow, clBtnHighlight, 1);
    else if (FMouseInControl && state != bsDisabled)
      Frame3D(canvas, r, clBtnHighlight, clBtnShadow, 1);
    else
      InflateRect(r, -1, -1);
  }
  // A button held by its group is checkered over r, unless it is flat and hovered. Pixels where x
  // + y is odd take the highlight, so (0, 0) is face and (1, 0) is highlight.
  if (state == bsExclusive && (!FFlat || !FMouseInControl)) {
    // A button held down by its group: a fine checker of face and highlight.
    TColor face = ColorToRGB(clBtnFace), light = ColorToRGB(clBtnHighlight);
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        canvas->SetPixel(x, y, (x + y) % 2 ? light : face);
  }
  canvas->SetFont(Font());
  TPoint offset = pressed ? TPoint{1, 1} : TPoint{0, 0};
  FGlyph->Draw(canvas, r, offset, Caption(), FLayout, FMargin, FSpacing, state);
}
