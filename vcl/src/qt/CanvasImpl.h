// Private to vcl/src: what a TCanvas draws on.
//
// A canvas draws through a QPainter on one of three kinds of target:
//  - a bitmap's image: BindImage(&image). The canvas opens its own painter on first use and keeps
//    it open between operations (a painter costs more to open than most operations); Flush() ends
//    it before the image is resized, copied or saved.
//  - a device painted now (a widget inside its paint event, a printer page): Begin(device) opens a
//    painter of the canvas's own; End() closes it.
//  - a painter opened by someone else (a graphic control painting on its parent's surface, with
//    the parent's painter translated to the control's origin): Begin(painter) borrows it; End()
//    restores its state and gives it back. The canvas never ends a borrowed painter.
// Every operation sets the pen, brush and font it needs itself, so callers may change the painter's
// state between operations. One model pixel is one painter unit: a printer page is begun with a
// transform that maps 96 units to the inch.
#pragma once

#include <vcl/Export.h>

#include <vcl/Graphics.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRawFont>

#include <memory>
#include <optional>

// Exported beside the public headers: the library's tests reach this seam.
VCL_INTERFACE_BEGIN

class TCanvasImpl {
public:
  TCanvasImpl() = default;
  TCanvasImpl(const TCanvasImpl&) = delete;
  TCanvasImpl& operator=(const TCanvasImpl&) = delete;
  ~TCanvasImpl();

  // Draws on `device` until End.
  void Begin(QPaintDevice* device);
  // Draws through `painter` until End; its state is saved here and restored by End.
  void Begin(QPainter* painter);
  // Ends drawing on a device or a borrowed painter; an image binding stays.
  void End();

  // Binds the canvas to a bitmap's image (nullptr unbinds). The image must outlive the binding.
  void BindImage(QImage* image);
  // Ends the painter kept open on a bound image.
  void Flush();

  // The painter to draw with (opening one on a bound image when none is open); nullptr when the
  // canvas is bound to nothing or to an empty image.
  QPainter* Painter();
  // The bound image, if any: pixels can be read back.
  QImage* Image() const { return FImage; }
  // The painter open now, without opening one.
  QPainter* Current() const { return FPainter; }

  // A Qt font for the model's font, made again only when the font changes.
  const QFont& Font(const TFont& font);
  // The face to draw the model's font from its file, when it can be (see FaceText.h); nullptr else.
  const QRawFont* FaceFont(const TFont& font);

private:
  enum class TMode { None, Image, Device, Borrowed };
  void Prepare();
  QPainter FOwnPainter;
  QPainter* FPainter = nullptr; // FOwnPainter or a borrowed one while drawing
  TMode FMode = TMode::None;
  QImage* FImage = nullptr;
  std::unique_ptr<TFont> FFontKey;
  QFont FFont;
  // Shares the kept face, valid while the canvas holds it; read when text is first laid out in FFont.
  std::optional<QRawFont> FFaceFont;
};

VCL_INTERFACE_END
