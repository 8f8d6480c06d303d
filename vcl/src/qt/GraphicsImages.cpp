// Bitmaps, icons, PNG images and pictures.
#include <vcl/FileRead.h>
#include "qt/CanvasImpl.h"
#include "qt/GraphicsQt.h"

#include <QBuffer>
#include <QImageReader>

#include <array>
#include <cstdlib>
#include <iterator>

namespace {

// Copies the bytes into a Qt byte array so the Qt image readers and the icon parsing below can
// work on them; the size is cast to Qt's signed size type.
QByteArray ToByteArray(const TBytes& data) {
  return QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
}

// Encodes through an in-memory buffer; a null image gives no bytes at all rather than an empty
// file of the format, and a format Qt cannot write throws.
TBytes EncodeImage(const QImage& image, const char* format) {
  if (image.isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, format)) throw EInvalidGraphic(String("Cannot write the image as ") + format);
  return TBytes(bytes.begin(), bytes.end());
}

// Builds the message shared by every refusal of undecodable data, e.g. "Invalid bitmap data (1234
// bytes)"; callers may append a reason or the file path.
String InvalidData(const char* what, size_t bytes) {
  return String("Invalid ") + what + " data (" + IntToStr(static_cast<int64_t>(bytes)) + " bytes)";
}

// The size the header of `bytes` claims, read without decoding; empty where the header tells none.
QSize HeaderSize(const QByteArray& bytes, const char* format) {
  // The reader reads only as far as the header to answer size(); the image itself is not decoded
  // here.
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  QSize size = reader.size();
  return size.isValid() ? size : QSize();
}

// Refuses a picture of more pixels than the model decodes, before anything is decoded.
void CheckPixels(int64_t width, int64_t height, const char* what) {
  // Both sides are 64-bit, so even two claimed sides of about 2^31 multiply without overflow. An
  // unknown size arrives as QSize(), which is -1 x -1; its product of 1 passes, and decoding goes
  // ahead unchecked.
  if (width * height <= MaxImagePixels) return;
  throw EInvalidGraphic(String(what) + " of " + IntToStr(width) + " x " + IntToStr(height) +
                        " pixels is over the limit of " + IntToStr(MaxImagePixels) +
                        " pixels a picture may have");
}

void CheckPixels(QSize size, const char* what) {
  CheckPixels(size.width(), size.height(), what);
}

// Decodes `bytes` in the given format, but only after checking the size its header claims against
// the pixel limit. Any decoding failure becomes an EInvalidGraphic naming `what` and the byte
// count.
QImage DecodeImage(const QByteArray& bytes, const char* format, const char* what) {
  CheckPixels(HeaderSize(bytes, format), what);
  QImage image;
  if (!image.loadFromData(bytes, format)) throw EInvalidGraphic(InvalidData(what, bytes.size()));
  return image;
}

QImage DecodeImage(const TBytes& data, const char* format, const char* what) {
  return DecodeImage(ToByteArray(data), format, what);
}

// ---------------------------------------------------------------------------------------------------------
// Icon files: a directory of frames, each a PNG image or a headerless BMP with its mask. Only the
// directory is read to choose the frame shown; only that frame is decoded.

uint32_t LittleEndian(const QByteArray& bytes, qsizetype at, int size) {
  // Reads `size` bytes from `at` with the last byte most significant. For example, bytes 0x10 0x00
  // with size 2 give 16. The caller must have checked that the bytes exist.
  uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i)
    v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
  return v;
}

// The frame chosen from an icon file's directory, carried from ShownIconFrame to DecodeIconFrame
// and GraphicSize.
struct TIconFrame {
  QByteArray Entry; // its 16 bytes in the directory
  QByteArray Bytes;
  QSize Size; // from its own header, each side at most MaxCoord
  // The size its header claims, for the message that refuses it (a BMP header's may exceed any int).
  int64_t ClaimedWidth = 0, ClaimedHeight = 0;
  bool Png = false;
};

// The file header holds three 16-bit fields: two checked values and the frame count. Each
// directory entry is 16 bytes, so entry i starts at 6 + 16 * i.
constexpr qsizetype IconHeaderSize = 6, IconEntrySize = 16;

// The frame shown: the one the directory says is nearest the standard 32 x 32, the deeper one of equal
// size (the later one of equal depth).
qsizetype ChooseIconEntry(const QByteArray& bytes, int count) {
  // Each side byte of 0 stands for 256. With entries of 16 x 16, 32 x 32 and 48 x 48, the
  // distances are 32, 0 and 32, so the 32 x 32 frame wins. The depth is the entry's 16-bit value
  // at offset 6. Because ties use >=, the later of two equal entries replaces the earlier. The
  // caller has checked that all `count` entries lie within the bytes.
  qsizetype best = -1;
  int bestDistance = 0, bestDepth = 0;
  for (int i = 0; i < count; ++i) {
    qsizetype at = IconHeaderSize + i * IconEntrySize;
    int w = static_cast<uint8_t>(bytes[at]), h = static_cast<uint8_t>(bytes[at + 1]);
    int distance = std::abs((w == 0 ? 256 : w) - 32) + std::abs((h == 0 ? 256 : h) - 32);
    int depth = static_cast<int>(LittleEndian(bytes, at + 6, 2));
    if (best < 0 || distance < bestDistance || (distance == bestDistance && depth >= bestDepth))
      best = at, bestDistance = distance, bestDepth = depth;
  }
  return best;
}

// The size a headerless BMP frame's own header gives (its height counts the mask too; a negative one
// only says that the rows run top down).
std::array<int64_t, 2> DibSize(const QByteArray& frame) {
  // A frame too short to hold the fields read below reports no size, 0 x 0.
  if (frame.size() < 12) return {};
  // When the header's leading 32-bit length is 12, width and height are 16-bit values at offsets 4
  // and 6. Otherwise they are signed 32-bit values at 4 and 8. The height is halved in both cases,
  // so a frame whose header says 32 x 64 is 32 x 32.
  if (LittleEndian(frame, 0, 4) == 12)
    return {int64_t{LittleEndian(frame, 4, 2)}, int64_t{LittleEndian(frame, 6, 2)} / 2};
  auto w = static_cast<int32_t>(LittleEndian(frame, 4, 4)),
       h = static_cast<int32_t>(LittleEndian(frame, 8, 4));
  // Widening to 64 bits before std::abs keeps the most negative 32-bit value from overflowing.
  return {std::abs(int64_t{w}), std::abs(int64_t{h}) / 2};
}

// Validates the icon header and directory, picks the shown frame, and cuts its bytes out without
// decoding them. Every failure throws EInvalidGraphic, with a reason appended to the usual
// invalid-data message.
TIconFrame ShownIconFrame(const QByteArray& bytes) {
  auto fail = [&](const String& why) {
    throw EInvalidGraphic(InvalidData("icon", bytes.size()) + ": " + why);
  };
  // The first two 16-bit fields must read 0 and 1; anything else is refused before the directory
  // is touched.
  if (bytes.size() < IconHeaderSize || LittleEndian(bytes, 0, 2) != 0 || LittleEndian(bytes, 2, 2) != 1)
    fail("no icon file header");
  int count = static_cast<int>(LittleEndian(bytes, 4, 2));
  if (count == 0) fail("the directory lists no frame");
  // The count is at most 65535, so the directory's end, 6 + 16 * count, cannot overflow.
  if (bytes.size() < IconHeaderSize + count * IconEntrySize)
    fail("the directory of " + IntToStr(count) + " frames ends past the data");
  qsizetype at = ChooseIconEntry(bytes, count);
  uint32_t size = LittleEndian(bytes, at + 8, 4), offset = LittleEndian(bytes, at + 12, 4);
  // The size is compared with the room left after the offset rather than added to it, so a huge
  // offset plus size cannot wrap around. The frame number in the message counts from 1: the entry
  // at byte 38 is frame 3.
  if (offset > static_cast<uint64_t>(bytes.size()) || size > bytes.size() - offset)
    fail("frame " + IntToStr((at - IconHeaderSize) / IconEntrySize + 1) + " lies outside the data");
  TIconFrame frame;
  frame.Entry = bytes.mid(at, IconEntrySize);
  frame.Bytes = bytes.mid(offset, size);
  frame.Png = frame.Bytes.startsWith("\x89PNG\r\n\x1A\n");
  // A PNG frame's size comes from its PNG header and may be unknown (-1 x -1). A BMP frame's size
  // comes from DibSize and is capped at MaxCoord per side for Size, while the claimed values keep
  // the uncapped numbers for the limit check.
  if (frame.Png) {
    frame.Size = HeaderSize(frame.Bytes, "PNG");
    frame.ClaimedWidth = frame.Size.width();
    frame.ClaimedHeight = frame.Size.height();
  } else {
    auto [w, h] = DibSize(frame.Bytes);
    frame.ClaimedWidth = w;
    frame.ClaimedHeight = h;
    frame.Size = QSize(static_cast<int>(std::min<int64_t>(w, MaxCoord)),
                       static_cast<int>(std::min<int64_t>(h, MaxCoord)));
  }
  return frame;
}

// Decodes the frame alone: a PNG frame as the PNG it is, a BMP frame as a one-frame icon file.
QImage DecodeIconFrame(const TIconFrame& frame) {
  // The pixel limit is checked on the claimed size first, so a BMP header claiming billions of
  // pixels is refused without building anything.
  CheckPixels(frame.ClaimedWidth, frame.ClaimedHeight, "An icon frame");
  if (frame.Png) return DecodeImage(frame.Bytes, "PNG", "icon frame");
  // These six bytes, read as the three 16-bit fields above, give 0, 1 and 1. That passes the
  // header checks and lists one frame. The chosen entry is reused with its offset rewritten to 6 +
  // 16 = 22, where the frame's bytes are appended.
  QByteArray single("\0\0\1\0\1\0", IconHeaderSize);
  QByteArray entry = frame.Entry;
  entry.replace(12, 4, QByteArray("\x16\0\0\0", 4)); // the frame follows at offset 22
  single += entry + frame.Bytes;
  return DecodeImage(single, "ICO", "icon frame");
}

// Converts the model's exclusive right and bottom into Qt's width and height: {10, 20, 30, 50}
// becomes a 20 x 30 rectangle at (10, 20).
QRect ToQRect(const TRect& r) {
  return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

// Draws `image` into `rect` of `canvas`, scaled without smoothing; its alpha is honoured.
void DrawImage(TCanvas* canvas, const TRect& rect, const QImage& image) {
  // Follows the same rule as the canvas's own drawing: an empty bitmap's canvas silently draws
  // nothing, and a canvas bound to nothing throws. Qt scales the image into the destination
  // rectangle.
  if (image.isNull() || rect.Width() <= 0 || rect.Height() <= 0) return;
  TCanvasImpl* impl = canvas->Impl();
  QPainter* p = impl->Painter();
  if (!p) {
    if (impl->Image()) return; // an empty bitmap
    throw EInvalidOperation(
        "Canvas does not allow drawing: it is not bound to a bitmap or a painting control");
  }
  p->drawImage(ToQRect(rect), image);
}

// An ARGB copy of `image` in which the pixels of `color` are transparent.
QImage WithoutColor(const QImage& image, TColor color) {
  // After the conversion an RGB32 source has every alpha at 255. Pixels whose RGB equals the key,
  // compared ignoring alpha, become 0, fully transparent. All others keep their colour and alpha.
  QImage masked = image.convertToFormat(QImage::Format_ARGB32);
  QRgb key = vclqt::QtColor(color).rgb() & 0x00FFFFFF;
  for (int y = 0; y < masked.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
    for (int x = 0; x < masked.width(); ++x)
      if ((line[x] & 0x00FFFFFF) == key) line[x] = 0;
  }
  return masked;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TGraphic

VCL_IMPLEMENT_CLASS(TGraphic, TPersistent) {}

// Reads at most MaxPictureFileBytes, and each read failure throws its own message. Only the length
// failure is an EInvalidGraphic; the rest are EInOutError. Because that throw happens outside the
// try below, its message is not given the path twice.
void TGraphic::LoadFromFile(const String& path) {
  const String bytes =
      ReadFileUpTo(path, MaxPictureFileBytes, [&](TFileReadFailure why, const String& reason) {
        switch (why) {
        case TFileReadFailure::CannotOpen:
          throw EInOutError("Cannot open file \"" + path + "\": " + reason);
        case TFileReadFailure::Folder:
          throw EInOutError("Cannot open file \"" + path + "\": it is a folder");
        case TFileReadFailure::NotRegular:
          throw EInOutError("Cannot open file \"" + path + "\": it is not a regular file");
        case TFileReadFailure::TooLong:
          throw EInvalidGraphic("The file \"" + path + "\" is longer than the " +
                                IntToStr(MaxPictureFileBytes) + " bytes a picture file may have");
        case TFileReadFailure::CannotRead:
          throw EInOutError("Cannot read file \"" + path + "\": " + reason);
        }
      });
  TBytes data(bytes.begin(), bytes.end());
  try {
    // Decoding errors from the concrete class get the file path appended; other exceptions pass
    // through unchanged.
    LoadFromBytes(data);
  } catch (const EInvalidGraphic& e) {
    throw EInvalidGraphic(e.Message + " in \"" + path + "\"");
  }
}

void TGraphic::SaveToFile(const String& path) const {
  TBytes data = SaveToBytes();
  WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
                      "file");
}

// Maps the class names that picture data and form files store to new, empty graphics; an unknown
// name gives nullptr, which callers turn into an error.
std::unique_ptr<TGraphic> CreateGraphic(std::string_view className) {
  if (SameText(className, "TBitmap")) return std::make_unique<TBitmap>();
  if (SameText(className, "TIcon")) return std::make_unique<TIcon>();
  if (SameText(className, "TPngImage")) return std::make_unique<TPngImage>();
  return nullptr;
}

// Reports a graphic's size from its bytes without decoding pixels, or 0 x 0 where the header tells
// none. For an icon it validates the directory, so malformed icon data throws rather than
// reporting 0 x 0.
TPoint GraphicSize(std::string_view className, const TBytes& data) {
  QByteArray bytes = ToByteArray(data);
  QSize size = SameText(className, "TBitmap")     ? HeaderSize(bytes, "BMP")
               : SameText(className, "TPngImage") ? HeaderSize(bytes, "PNG")
               : SameText(className, "TIcon")     ? ShownIconFrame(bytes).Size
                                                  : QSize();
  return size.isValid() ? TPoint{size.width(), size.height()} : TPoint{};
}

// ---------------------------------------------------------------------------------------------------------
// TBitmap

void TBitmapImpl::Flush() const {
  // Ends the canvas's painter if it is painting on the image, so Image holds every pixel drawn
  // before it is read, shared or replaced. A canvas painting elsewhere is left alone.
  if (Canvas) Canvas->Impl()->Flush();
}

VCL_IMPLEMENT_CLASS(TBitmap, TGraphic) {}

TBitmap::TBitmap() : FImpl(std::make_unique<TBitmapImpl>()) {}

TBitmap::TBitmap(int width, int height) : TBitmap() {
  SetSize(width, height);
}

// The canvas goes first: its painter may still be open on the image.
TBitmap::~TBitmap() {
  FImpl->Canvas.reset();
}

void TBitmap::Assign(const TPersistent* source) {
  if (!source) {
    SetSize(0, 0);
    return;
  }
  // A picture passes on its graphic. A picture with no graphic arrives here again as null and
  // empties the bitmap.
  if (auto* picture = dynamic_cast<const TPicture*>(source)) {
    Assign(picture->Graphic());
    return;
  }
  if (auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
    if (bitmap == this) return;
    // Both sides are flushed: the source so its pending painting is in the pixels taken, and this
    // one so its painter is not left open on the image being replaced.
    bitmap->FImpl->Flush();
    FImpl->Flush();
    FImpl->Image = bitmap->FImpl->Image; // shared until either side paints
    FTransparentColor = bitmap->FTransparentColor;
    Changed();
    return;
  }
  if (auto* graphic = dynamic_cast<const TGraphic*>(source)) {
    // Another kind of graphic: its picture on white.
    FImpl->Flush();
    // Emptying the image first means SetSize builds a fresh white image with none of the old
    // pixels copied in.
    FImpl->Image = QImage();
    SetSize(graphic->Width(), graphic->Height());
    Canvas()->Draw(0, 0, graphic);
    FImpl->Flush();
    Changed();
    return;
  }
  inherited::Assign(source);
}

int TBitmap::Width() const {
  return FImpl->Image.width();
}
int TBitmap::Height() const {
  return FImpl->Image.height();
}
void TBitmap::SetWidth(int w) {
  SetSize(w, Height());
}
void TBitmap::SetHeight(int h) {
  SetSize(Width(), h);
}

// Keeps the pixels both sizes share; the new area is white.
void TBitmap::SetSize(int w, int h) {
  // Negative sizes count as 0. A zero side gives a null image, which Empty() reports.
  w = std::max(w, 0);
  h = std::max(h, 0);
  if (w == Width() && h == Height()) return;
  FImpl->Flush();
  QImage& old = FImpl->Image;
  if (w == 0 || h == 0) {
    old = QImage();
  } else {
    // Resizing 10 x 10 to 20 x 5 keeps the top-left 10 x 5 pixels and fills the rest white. A null
    // result here means the allocation failed.
    QImage img(w, h, QImage::Format_RGB32);
    if (img.isNull())
      throw EOutOfResources("Not enough memory for a " + IntToStr(w) + " x " + IntToStr(h) + " bitmap");
    img.fill(Qt::white);
    if (!old.isNull()) {
      QPainter p(&img);
      p.drawImage(0, 0, old);
    }
    // The canvas holds the address of FImpl->Image, so the new pixels are moved into that same
    // member rather than stored elsewhere.
    old = std::move(img);
  }
  Changed();
}

bool TBitmap::Empty() const {
  return FImpl->Image.isNull();
}

TCanvas* TBitmap::Canvas() const {
  // The canvas is made on first use and bound to the image member's address, which stays valid for
  // the bitmap's lifetime. Painting through it raises this bitmap's Changed.
  if (!FImpl->Canvas) {
    FImpl->Canvas = std::make_unique<TCanvas>();
    FImpl->Canvas->Impl()->BindImage(&FImpl->Image);
    auto* self = const_cast<TBitmap*>(this);
    FImpl->Canvas->OnChange = [self](TObject*) { self->Changed(); };
  }
  return FImpl->Canvas.get();
}

// Flushing first puts any drawing still open in the canvas's painter into the encoded BMP.
TBytes TBitmap::SaveToBytes() const {
  FImpl->Flush();
  return EncodeImage(FImpl->Image, "BMP");
}

void TBitmap::LoadFromBytes(const TBytes& data) {
  // The data is decoded before anything is touched, so bad data throws and leaves the bitmap as it
  // was. The result is converted to the bitmap's opaque RGB32 format.
  QImage img = DecodeImage(data, "BMP", "bitmap").convertToFormat(QImage::Format_RGB32);
  FImpl->Flush();
  FImpl->Image = std::move(img);
  Changed();
}

// Clone, like those of the other graphics, is Assign into a new object, so the copy shares pixels
// until one side paints.
std::unique_ptr<TGraphic> TBitmap::Clone() const {
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(this);
  return copy;
}

void TBitmap::Draw(TCanvas* canvas, const TRect& rect) const {
  // Drawn onto its own canvas, the bitmap draws from a copy of itself.
  QImage image = canvas->Impl()->Image() == &FImpl->Image ? FImpl->Image.copy() : FImpl->Image;
  // With a transparent colour set, a masked ARGB copy is drawn; otherwise the pixels are drawn as
  // they are.
  DrawImage(canvas, rect, FTransparentColor == clNone ? image : WithoutColor(image, FTransparentColor));
}

// ---------------------------------------------------------------------------------------------------------
// TIcon

// A form's icon is stored in its form file as `Icon.Data`: the icon file's bytes.
VCL_IMPLEMENT_CLASS(TIcon, TGraphic) {
  // The property is written only for an icon holding an image, and it is read back through
  // LoadFromBytes.
  TPropInfo data;
  data.Name = "Data";
  data.Kind = TPropKind::Binary;
  data.GetBytes = [](TObject* o) { return static_cast<TIcon*>(o)->SaveToBytes(); };
  data.SetBytes = [](TObject* o, const TBytes& v) { static_cast<TIcon*>(o)->LoadFromBytes(v); };
  data.StoredIf = [](TObject* o) { return !static_cast<TIcon*>(o)->Empty(); };
  P.Add(std::move(data));
}

TIcon::TIcon() : FImpl(std::make_unique<TIconImpl>()) {}
TIcon::~TIcon() = default;

// An icon takes only pictures, icons and bitmaps; any other source goes to the base class.
void TIcon::Assign(const TPersistent* source) {
  if (!source) {
    FImpl->Image = QImage();
    FImpl->Original.clear();
    Changed();
    return;
  }
  if (auto* picture = dynamic_cast<const TPicture*>(source)) {
    Assign(picture->Graphic());
    return;
  }
  if (auto* icon = dynamic_cast<const TIcon*>(source)) {
    if (icon == this) return;
    *FImpl = *icon->FImpl;
    Changed();
    return;
  }
  if (auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
    AssignBitmap(*bitmap);
    return;
  }
  inherited::Assign(source);
}

int TIcon::Width() const {
  return FImpl->Image.width();
}
int TIcon::Height() const {
  return FImpl->Image.height();
}
bool TIcon::Empty() const {
  return FImpl->Image.isNull();
}

TBytes TIcon::SaveToBytes() const {
  // An icon loaded from bytes saves those same bytes back, with every frame of the file. Only an
  // icon made from a bitmap is encoded anew, as a single-frame ICO of the shown image.
  if (!FImpl->Original.empty()) return FImpl->Original;
  return EncodeImage(FImpl->Image, "ICO");
}

// An icon file holds several frames; the one shown is the frame nearest the standard 32 x 32,
// the deeper one of equal size.
void TIcon::LoadFromBytes(const TBytes& data) {
  // Validation, choice and decoding all happen before either member changes, so a failure leaves
  // the icon untouched.
  QImage shown = DecodeIconFrame(ShownIconFrame(ToByteArray(data)));
  FImpl->Image = shown.convertToFormat(QImage::Format_ARGB32);
  FImpl->Original = data;
  Changed();
}

std::unique_ptr<TGraphic> TIcon::Clone() const {
  auto copy = std::make_unique<TIcon>();
  copy->Assign(this);
  return copy;
}

// The bitmap is flushed so its latest painting is taken. The original bytes are dropped because
// they no longer describe the image.
void TIcon::AssignBitmap(const TBitmap& bitmap) {
  bitmap.Impl()->Flush();
  const QImage& img = bitmap.Impl()->Image;
  FImpl->Image = bitmap.TransparentColor() == clNone ? img.convertToFormat(QImage::Format_ARGB32)
                                                     : WithoutColor(img, bitmap.TransparentColor());
  FImpl->Original.clear();
  Changed();
}

void TIcon::Draw(TCanvas* canvas, const TRect& rect) const {
  DrawImage(canvas, rect, FImpl->Image);
}

// ---------------------------------------------------------------------------------------------------------
// TPngImage

VCL_IMPLEMENT_CLASS(TPngImage, TGraphic) {}

TPngImage::TPngImage() : FImpl(std::make_unique<TPngImageImpl>()) {}
TPngImage::~TPngImage() = default;

// The same image may be assigned to itself without harm, so no self-check is needed; Changed still
// fires.
void TPngImage::Assign(const TPersistent* source) {
  if (!source) {
    FImpl->Image = QImage();
    Changed();
    return;
  }
  if (auto* picture = dynamic_cast<const TPicture*>(source)) {
    Assign(picture->Graphic());
    return;
  }
  if (auto* png = dynamic_cast<const TPngImage*>(source)) {
    FImpl->Image = png->FImpl->Image;
    Changed();
    return;
  }
  if (auto* bitmap = dynamic_cast<const TBitmap*>(source)) {
    bitmap->Impl()->Flush();
    // A bitmap's opaque pixels become ARGB with full alpha; its transparent colour is not applied
    // here.
    FImpl->Image = bitmap->Impl()->Image.convertToFormat(QImage::Format_ARGB32);
    Changed();
    return;
  }
  inherited::Assign(source);
}

int TPngImage::Width() const {
  return FImpl->Image.width();
}
int TPngImage::Height() const {
  return FImpl->Image.height();
}
bool TPngImage::Empty() const {
  return FImpl->Image.isNull();
}
TBytes TPngImage::SaveToBytes() const {
  return EncodeImage(FImpl->Image, "PNG");
}

void TPngImage::LoadFromBytes(const TBytes& data) {
  FImpl->Image = DecodeImage(data, "PNG", "PNG image").convertToFormat(QImage::Format_ARGB32);
  Changed();
}

std::unique_ptr<TGraphic> TPngImage::Clone() const {
  auto copy = std::make_unique<TPngImage>();
  copy->Assign(this);
  return copy;
}

void TPngImage::Draw(TCanvas* canvas, const TRect& rect) const {
  DrawImage(canvas, rect, FImpl->Image);
}

// ---------------------------------------------------------------------------------------------------------
// TPicture

VCL_IMPLEMENT_CLASS(TPicture, TPersistent) {
  TPropInfo data;
  data.Name = "Data";
  data.Kind = TPropKind::Binary;
  data.GetBytes = [](TObject* o) { return static_cast<TPicture*>(o)->Data(); };
  data.SetBytes = [](TObject* o, const TBytes& v) { static_cast<TPicture*>(o)->SetData(v); };
  data.StoredIf = [](TObject* o) { return !static_cast<TPicture*>(o)->Empty(); };
  P.Add(std::move(data));
}

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Assign(const TPersistent* source) {
  if (!source) return SetGraphic(nullptr);
  if (auto* picture = dynamic_cast<const TPicture*>(source)) {
    if (picture != this) SetGraphic(picture->Graphic());
    return;
  }
  if (auto* graphic = dynamic_cast<const TGraphic*>(source)) return SetGraphic(graphic);
  inherited::Assign(source);
}

// Setting the graphic the picture already holds does nothing. Any other graphic is cloned, so the
// picture owns its copy and the caller's object stays separate. Null clears the picture and still
// signals a change.
void TPicture::SetGraphic(const TGraphic* g) {
  if (g == FGraphic.get() && g) return;
  std::unique_ptr<TGraphic> copy = g ? g->Clone() : nullptr;
  // The copy's own changes, such as painting on its canvas, are reported as changes of the
  // picture.
  if (copy) copy->OnChange = [this](TObject*) { Changed(); };
  FGraphic = std::move(copy);
  Changed();
}

// Asking for the bitmap of a picture holding something else replaces it with a new empty bitmap;
// the previous graphic is discarded.
TBitmap* TPicture::Bitmap() {
  if (!dynamic_cast<TBitmap*>(FGraphic.get())) {
    FGraphic = std::make_unique<TBitmap>();
    FGraphic->OnChange = [this](TObject*) { Changed(); };
    Changed();
  }
  return static_cast<TBitmap*>(FGraphic.get());
}

TIcon* TPicture::Icon() {
  if (!dynamic_cast<TIcon*>(FGraphic.get())) {
    FGraphic = std::make_unique<TIcon>();
    FGraphic->OnChange = [this](TObject*) { Changed(); };
    Changed();
  }
  return static_cast<TIcon*>(FGraphic.get());
}

// The graphic's class name as a short string (a length byte, then the name), then its own bytes.
TBytes TPicture::Data() const {
  // An icon becomes the byte 5, then the five letters of "TIcon", then the icon file's bytes. An
  // empty picture stores nothing.
  if (Empty()) return {};
  const String& name = FGraphic->ClassName();
  TBytes data{static_cast<uint8_t>(name.size())};
  data.insert(data.end(), name.begin(), name.end());
  TBytes own = FGraphic->SaveToBytes();
  data.insert(data.end(), own.begin(), own.end());
  return data;
}

void TPicture::SetData(const TBytes& data) {
  if (data.empty()) return SetGraphic(nullptr);
  // The first byte gives the class name's length, which may be 0 to 255; the rest must hold at
  // least that many bytes.
  size_t len = data[0];
  if (data.size() < 1 + len)
    throw EInvalidGraphic("Picture data is cut short: the class name needs " +
                          IntToStr(static_cast<int64_t>(len)) + " bytes, " +
                          IntToStr(static_cast<int64_t>(data.size() - 1)) + " follow");
  String name(data.begin() + 1, data.begin() + 1 + static_cast<std::ptrdiff_t>(len));
  std::unique_ptr<TGraphic> g = CreateGraphic(name);
  if (!g) throw EInvalidGraphic("Picture data holds an unknown graphic class \"" + name + "\"");
  // The graphic is built and loaded before it replaces the current one, so unknown classes and bad
  // data throw with the picture unchanged.
  g->LoadFromBytes(TBytes(data.begin() + 1 + static_cast<std::ptrdiff_t>(len), data.end()));
  g->OnChange = [this](TObject*) { Changed(); };
  FGraphic = std::move(g);
  Changed();
}

void TPicture::LoadFromFile(const String& path) {
  // The extension runs from the last dot and is compared in lower case, so "a.PNG" picks the PNG
  // class. A path without a dot gives an empty extension, which is refused.
  String ext =
      LowerCase(path.substr(path.find_last_of('.') == String::npos ? path.size() : path.find_last_of('.')));
  std::unique_ptr<TGraphic> g = ext == ".bmp"   ? CreateGraphic("TBitmap")
                                : ext == ".ico" ? CreateGraphic("TIcon")
                                : ext == ".png" ? CreateGraphic("TPngImage")
                                                : nullptr;
  if (!g) throw EInvalidGraphic("Unknown picture file extension \"" + ext + "\" in \"" + path + "\"");
  // Loading happens before assignment, so a failed load leaves the picture's previous graphic in
  // place.
  g->LoadFromFile(path);
  g->OnChange = [this](TObject*) { Changed(); };
  FGraphic = std::move(g);
  Changed();
}
