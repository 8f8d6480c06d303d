// Colours, fonts, brushes, pens, canvases, bitmaps, icons and pictures.
#pragma once

#include <vcl/Export.h>

#include <vcl/Classes.h>

#include <cstdint>
#include <memory>

VCL_INTERFACE_BEGIN

// 0x00BBGGRR, or 0x80000000 | index for a system colour resolved when painting.
using TColor = int32_t;

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                 clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                 clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                 clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                 clLtGray = 0xC0C0C0, clDkGray = 0x808080;
constexpr TColor clNone = 0x1FFFFFFF, clDefault = 0x20000000;

constexpr TColor SystemColor(int index) {
  return static_cast<TColor>(0x80000000u | static_cast<uint32_t>(index));
}
constexpr TColor clScrollBar = SystemColor(0), clBackground = SystemColor(1),
                 clActiveCaption = SystemColor(2), clInactiveCaption = SystemColor(3),
                 clMenu = SystemColor(4), clWindow = SystemColor(5), clWindowFrame = SystemColor(6),
                 clMenuText = SystemColor(7), clWindowText = SystemColor(8), clCaptionText = SystemColor(9),
                 clActiveBorder = SystemColor(10), clInactiveBorder = SystemColor(11),
                 clAppWorkSpace = SystemColor(12), clHighlight = SystemColor(13),
                 clHighlightText = SystemColor(14), clBtnFace = SystemColor(15),
                 clBtnShadow = SystemColor(16), clGrayText = SystemColor(17), clBtnText = SystemColor(18),
                 clInactiveCaptionText = SystemColor(19), clBtnHighlight = SystemColor(20),
                 cl3DDkShadow = SystemColor(21), cl3DLight = SystemColor(22), clInfoText = SystemColor(23),
                 clInfoBk = SystemColor(24);

// Resolves a system colour through the one system colour table; plain colours pass unchanged.
// The result is 0x00BBGGRR.
TColor ColorToRGB(TColor color);
// Identifier of a named colour ("clYellow", "clBtnFace"), empty when it has none.
String ColorToIdent(TColor color);
bool IdentToColor(std::string_view ident, TColor& color);
// The system colour table as (name, resolved value) pairs, in index order.
std::vector<std::pair<String, TColor>> SystemColorTable();
// The backend's entry to the system colour table: sets the resolved value (0x00BBGGRR) of one
// system colour; ResetSystemColors restores the built-in palette.
void SetSystemColor(int index, TColor rgb);
void ResetSystemColors();
constexpr int SystemColorCount = 25;
// Builds 0x00BBGGRR from components.
constexpr TColor RGB(int r, int g, int b) {
  return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
constexpr int GetRValue(TColor c) {
  return c & 0xFF;
}
constexpr int GetGValue(TColor c) {
  return (c >> 8) & 0xFF;
}
constexpr int GetBValue(TColor c) {
  return (c >> 16) & 0xFF;
}

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
VCL_ENUM_NAMES(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut")
using TFontCharset = int;
constexpr TFontCharset ANSI_CHARSET = 0, DEFAULT_CHARSET = 1, SYMBOL_CHARSET = 2, OEM_CHARSET = 255;

enum TBrushStyle {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};
VCL_ENUM_NAMES(TBrushStyle, "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal",
               "bsCross", "bsDiagCross")
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
VCL_ENUM_NAMES(TPenStyle, "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear",
               "psInsideFrame")

// Raised for graphic data that cannot be read, and for unknown graphic classes.
VCL_DECLARE_EXCEPTION(EInvalidGraphic, Exception)

// Base of fonts, pens and brushes: tells its canvas or control when it changes.
class TGraphicsObject : public TPersistent {
  VCL_DECLARE_CLASS(TGraphicsObject, TPersistent)
  TNotifyEvent OnChange;

protected:
  void Changed() { OnChange(this); }
};

// The model's range for coordinates and sizes, in pixels: well beyond any screen, well inside what X11
// and Qt can address, and small enough that sums and products of a few of them fit in 64 bits with
// room to spare. A form file's value outside it is refused; geometry computed from values inside it
// is done in 64 bits and saturated back into it.
constexpr int MaxCoord = 1000000;
constexpr int MinCoord = -MaxCoord;
constexpr int ClampCoord(int64_t v) {
  return static_cast<int>(v < MinCoord ? MinCoord : v > MaxCoord ? MaxCoord : v);
}
constexpr int ClampSize(int64_t v) {
  return static_cast<int>(v < 0 ? 0 : v > MaxCoord ? MaxCoord : v);
}
// Font heights (either sign): text many screens high, but whose run of glyphs stays measurable.
constexpr int MaxFontHeight = 10000;
// Pixels of one picture (a bitmap, a PNG image, the frame an icon shows): 4096 x 4096, 64 MB decoded.
// A picture's size is read from its header, and one over this is refused before it is decoded.
constexpr int64_t MaxImagePixels = int64_t{4096} * 4096;
// An image list's pictures, and the pixels of all of them together (the strip a form file stores
// them in): 4,096 pictures of 32 x 32, or four of the largest side.
constexpr int MaxImageListCount = 4096;
constexpr int64_t MaxImageListPixels = int64_t{4096} * 32 * 32;
// Bytes of a picture file read from disk: a picture of the largest size as a bitmap of 4 bytes a pixel,
// with room for its headers; a bound on what is read from a device that never ends.
constexpr int64_t MaxPictureFileBytes = MaxImagePixels * 4 + (int64_t{1} << 20);
// Bytes of a form file read from disk: room for a form holding a picture of the largest size as text,
// and a bound on what is read from a device that never ends.
constexpr int64_t MaxFormFileBytes = int64_t{256} << 20;

// Pixels per inch of the model's screen: Size in points <-> Height in pixels.
constexpr int ScreenPixelsPerInch = 96;

class TFont : public TGraphicsObject {
  VCL_DECLARE_CLASS(TFont, TGraphicsObject)
  static constexpr TFontCharset DefaultCharset = DEFAULT_CHARSET;
  static constexpr TColor DefaultColor = clWindowText;
  static constexpr TFontStyles DefaultStyle{};
  TFont();
  void Assign(const TPersistent* source) override;
  const String& Name() const { return FName; }
  void SetName(const String& v);
  // Negative: character height in pixels; positive: cell height.
  int Height() const { return FHeight; }
  void SetHeight(int v);
  // Points at 96 pixels per inch, from the height alone: -round(Height * 72 / 96), so a positive
  // (cell) height gives a negative size. Setting it sets Height to -round(points * 96 / 72).
  int Size() const;
  void SetSize(int points);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles v);
  TColor Color() const { return FColor; }
  void SetColor(TColor v);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset v);
  // The installed face that Name maps to (the substitution table, then fontconfig).
  String ResolvedFamily() const;
  bool Equals(const TFont& other) const;

private:
  String FName = "MS Sans Serif";
  int FHeight = -11;
  TFontStyles FStyle = DefaultStyle;
  TColor FColor = DefaultColor;
  TFontCharset FCharset = DefaultCharset;
};

class TPen : public TGraphicsObject {
  VCL_DECLARE_CLASS(TPen, TGraphicsObject)
  static constexpr TColor DefaultColor = clBlack;
  static constexpr int DefaultWidth = 1;
  static constexpr TPenStyle DefaultStyle = psSolid;
  void Assign(const TPersistent* source) override;
  TColor Color() const { return FColor; }
  void SetColor(TColor v);
  int Width() const { return FWidth; }
  void SetWidth(int v);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle v);

private:
  TColor FColor = DefaultColor;
  int FWidth = DefaultWidth;
  TPenStyle FStyle = DefaultStyle;
};

class TBrush : public TGraphicsObject {
  VCL_DECLARE_CLASS(TBrush, TGraphicsObject)
  static constexpr TColor DefaultColor = clWhite;
  static constexpr TBrushStyle DefaultStyle = bsSolid;
  void Assign(const TPersistent* source) override;
  TColor Color() const { return FColor; }
  void SetColor(TColor v);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle v);

private:
  TColor FColor = DefaultColor;
  TBrushStyle FStyle = DefaultStyle;
};

class TGraphic;
class TCanvasImpl; // backend state, private to vcl/src

// Drawing with the model's pixel semantics on a bitmap, a control while it paints, or a printer page:
// FillRect fills the half-open rectangle; LineTo does not paint its end point; Rectangle outlines with
// the pen and fills with the brush (a clear brush: outline only). No anti-aliasing except for text.
class TCanvas : public TPersistent {
  VCL_DECLARE_CLASS(TCanvas, TPersistent)
  TCanvas();
  ~TCanvas() override;

  TFont* Font() const { return FFont.get(); }
  TPen* Pen() const { return FPen.get(); }
  TBrush* Brush() const { return FBrush.get(); }
  void SetFont(const TFont* f) { FFont->Assign(f); }
  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(TPoint p) { FPenPos = p; }

  void FillRect(const TRect& r);
  void FrameRect(const TRect& r); // one-pixel frame in the brush colour
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Rectangle(int l, int t, int r, int b);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void Ellipse(int l, int t, int r, int b);
  void Polygon(const std::vector<TPoint>& points);
  void Polyline(const std::vector<TPoint>& points);
  // Text with its cell's top-left corner at (x, y); the background is filled with the brush unless
  // the brush is clear. Moves the pen position to the end of the text.
  void TextOut(int x, int y, const String& text);
  // Text clipped to `r`.
  void TextRect(const TRect& r, int x, int y, const String& text);
  int TextWidth(const String& text);
  int TextHeight(const String& text);
  TPoint TextExtent(const String& text);
  // Draws a graphic at its natural size with its top-left corner at (x, y).
  void Draw(int x, int y, const TGraphic* graphic);
  void StretchDraw(const TRect& r, const TGraphic* graphic);
  // Copies `source` rectangle of `canvas` into `dest` of this canvas (scaling if sizes differ).
  void CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source);
  TColor Pixel(int x, int y) const; // 0x00BBGGRR; -1 outside
  void SetPixel(int x, int y, TColor c);
  TRect ClipRect() const;

  // Raised after each drawing operation (a bitmap uses it to tell its own watchers).
  TNotifyEvent OnChange;

  // Backend: what this canvas draws on. Private to vcl/src.
  TCanvasImpl* Impl() const { return FImpl.get(); }

private:
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TCanvasImpl> FImpl;
  TPoint FPenPos;
};

// Draws a one-pixel (or `width`) 3-D frame around `rect` and shrinks `rect` by the width on every side:
// the top row (all but its last pixel) and the left column (all but its last pixel) in `topColor`,
// the right column and the bottom row in `bottomColor`.
void Frame3D(TCanvas* canvas, TRect& rect, TColor topColor, TColor bottomColor, int width);

class TGraphic : public TPersistent {
  VCL_DECLARE_CLASS(TGraphic, TPersistent)
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool Empty() const = 0;
  // The graphic's own file bytes (BMP for bitmaps, ICO for icons, PNG for PNG images).
  virtual TBytes SaveToBytes() const = 0;
  virtual void LoadFromBytes(const TBytes& data) = 0;
  void LoadFromFile(const String& path);
  void SaveToFile(const String& path) const;
  virtual std::unique_ptr<TGraphic> Clone() const = 0;
  TNotifyEvent OnChange;

protected:
  friend class TCanvas;
  // Paints the graphic into `rect` of `canvas` (scaled when the sizes differ).
  virtual void Draw(TCanvas* canvas, const TRect& rect) const = 0;
  void Changed() { OnChange(this); }
};

// Creates an empty graphic of a registered graphic class ("TBitmap", "TIcon", "TPngImage");
// nullptr for any other name.
std::unique_ptr<TGraphic> CreateGraphic(std::string_view className);
// The width and height of the picture that a graphic of class `className` would show for `data`, read
// from the headers without decoding it (an icon's: the frame it would show); {0, 0} where the
// headers tell none, so that loading the data reports what is wrong with it.
TPoint GraphicSize(std::string_view className, const TBytes& data);

class TBitmapImpl;
class TBitmap : public TGraphic {
  VCL_DECLARE_CLASS(TBitmap, TGraphic)
  TBitmap();
  TBitmap(int width, int height);
  ~TBitmap() override;
  void Assign(const TPersistent* source) override;
  int Width() const override;
  int Height() const override;
  void SetWidth(int w);
  void SetHeight(int h);
  void SetSize(int w, int h);
  bool Empty() const override;
  TCanvas* Canvas() const;
  TBytes SaveToBytes() const override;
  void LoadFromBytes(const TBytes& data) override;
  std::unique_ptr<TGraphic> Clone() const override;
  // Pixels drawn in this colour are left out when the bitmap is drawn (clNone: none).
  TColor TransparentColor() const { return FTransparentColor; }
  void SetTransparentColor(TColor c) { FTransparentColor = c; }
  TBitmapImpl* Impl() const { return FImpl.get(); }

protected:
  void Draw(TCanvas* canvas, const TRect& rect) const override;

private:
  std::unique_ptr<TBitmapImpl> FImpl;
  TColor FTransparentColor = clNone;
};

class TIconImpl;
class TIcon : public TGraphic {
  VCL_DECLARE_CLASS(TIcon, TGraphic)
  TIcon();
  ~TIcon() override;
  void Assign(const TPersistent* source) override;
  int Width() const override;
  int Height() const override;
  bool Empty() const override;
  TBytes SaveToBytes() const override; // .ico file bytes
  void LoadFromBytes(const TBytes& data) override;
  std::unique_ptr<TGraphic> Clone() const override;
  // Takes the image of a bitmap (its transparent colour becomes transparent).
  void AssignBitmap(const TBitmap& bitmap);
  TIconImpl* Impl() const { return FImpl.get(); }

protected:
  void Draw(TCanvas* canvas, const TRect& rect) const override;

private:
  std::unique_ptr<TIconImpl> FImpl;
};

// A PNG image with its alpha channel.
class TPngImageImpl;
class TPngImage : public TGraphic {
  VCL_DECLARE_CLASS(TPngImage, TGraphic)
  TPngImage();
  ~TPngImage() override;
  void Assign(const TPersistent* source) override;
  int Width() const override;
  int Height() const override;
  bool Empty() const override;
  TBytes SaveToBytes() const override; // .png file bytes
  void LoadFromBytes(const TBytes& data) override;
  std::unique_ptr<TGraphic> Clone() const override;
  TPngImageImpl* Impl() const { return FImpl.get(); }

protected:
  void Draw(TCanvas* canvas, const TRect& rect) const override;

private:
  std::unique_ptr<TPngImageImpl> FImpl;
};

// A holder of at most one graphic; assigning copies it; streamed as `Data` (class name as a short
// string, then the graphic's own bytes).
class TPicture : public TPersistent {
  VCL_DECLARE_CLASS(TPicture, TPersistent)
  TPicture();
  ~TPicture() override;
  // Copies another picture's graphic, or a graphic; nullptr empties the picture.
  void Assign(const TPersistent* source) override;
  TGraphic* Graphic() const { return FGraphic.get(); }
  void SetGraphic(const TGraphic* g);
  bool Empty() const { return !FGraphic || FGraphic->Empty(); }
  TBitmap* Bitmap(); // makes the graphic a bitmap when it is not one
  TIcon* Icon();     // makes the graphic an icon when it is not one
  int Width() const { return FGraphic ? FGraphic->Width() : 0; }
  int Height() const { return FGraphic ? FGraphic->Height() : 0; }
  TBytes Data() const;
  void SetData(const TBytes& data);
  void LoadFromFile(const String& path);
  TNotifyEvent OnChange;

private:
  void Changed() { OnChange(this); }
  std::unique_ptr<TGraphic> FGraphic;
};

VCL_INTERFACE_END
