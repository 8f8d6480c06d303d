// Image lists: pictures of one size kept side by side.
#include <vcl/ComCtrls.h>

#include "ListControls.h"

#include <algorithm>

using namespace listctl;

namespace {

// The short-string class name that starts a stored picture.
constexpr const char* StripClassName = "TBitmap";

// Where a colour key is needed for a masked picture: the first of these it does not use.
constexpr TColor KeyCandidates[] = {clFuchsia, RGB(0, 255, 255), RGB(1, 2, 3), RGB(254, 1, 253)};

bool ValidSide(int v) {
  return v >= 1 && v <= TImageList::MaxSide;
}

// Canvas->Pixel() answers 0x00BBGGRR; a mask is transparent where it is not black.
bool MaskTransparent(const TBitmap* mask, int x, int y) {
  return x < mask->Width() && y < mask->Height() && mask->Canvas()->Pixel(x, y) != clBlack;
}

// Refuses `count` pictures of `width` x `height` that together are more than an image list holds.
void CheckRoom(int64_t count, int width, int height) {
  if (count > MaxImageListCount)
    throw EInvalidGraphic(IntToStr(count) + " pictures are more than the " + IntToStr(MaxImageListCount) +
                          " an image list may hold");
  if (count * width * height > MaxImageListPixels)
    throw EInvalidGraphic(IntToStr(count) + " pictures of " + IntToStr(width) + " x " + IntToStr(height) +
                          " are more than the " + IntToStr(MaxImageListPixels) +
                          " pixels an image list may hold");
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TImageList

VCL_IMPLEMENT_COMPONENT(TImageList, TComponent) {
  P.Integer("Height", &TImageList::Height, &TImageList::SetHeight).Range(1, MaxSide).Default(DefaultHeight);
  P.Integer("Width", &TImageList::Width, &TImageList::SetWidth).Range(1, MaxSide).Default(DefaultWidth);
  TPropInfo bitmap;
  bitmap.Name = "Bitmap";
  bitmap.Kind = TPropKind::Binary;
  bitmap.GetBytes = [](TObject* o) { return static_cast<TImageList*>(o)->BitmapData(); };
  bitmap.SetBytes = [](TObject* o, const TBytes& v) { static_cast<TImageList*>(o)->SetBitmapData(v); };
  bitmap.StoredIf = [](TObject* o) { return static_cast<TImageList*>(o)->Count() > 0; };
  P.Add(std::move(bitmap));
}

TImageList::TImageList(TComponent* owner) : TComponent(owner) {}

TImageList::~TImageList() {
  Destroying();
  OnChange = nullptr;
}

void TImageList::SetWidth(int v) {
  if (!ValidSide(v))
    throw EInvalidOperation("An image list's pictures are 1 to " + IntToStr(MaxSide) + " wide");
  if (v == FWidth) return;
  FWidth = v;
  Clear();
}

void TImageList::SetHeight(int v) {
  if (!ValidSide(v))
    throw EInvalidOperation("An image list's pictures are 1 to " + IntToStr(MaxSide) + " high");
  if (v == FHeight) return;
  FHeight = v;
  Clear();
}

int TImageList::Add(TBitmap* image, TBitmap* mask) {
  if (!image) throw EInvalidOperation("TImageList::Add needs an image");
  CheckRoom(int64_t{Count()} + 1, FWidth, FHeight);
  auto picture = std::make_unique<TBitmap>(FWidth, FHeight);
  TCanvas* canvas = picture->Canvas();
  // Without a mask the image's bottom-left colour is "none"; a picture larger than the image shows
  // none around it.
  TColor background = !mask && !image->Empty() ? image->Canvas()->Pixel(0, image->Height() - 1) : clBlack;
  FillRect(canvas, Rect(0, 0, FWidth, FHeight), background);
  int w = std::min(FWidth, image->Width()), h = std::min(FHeight, image->Height());
  if (w > 0 && h > 0) canvas->CopyRect(Rect(0, 0, w, h), image->Canvas(), Rect(0, 0, w, h));
  if (!mask) {
    picture->SetTransparentColor(background);
  } else {
    // The masked pixels take a colour the opaque ones do not use, which then stands for "none".
    std::vector<TColor> used;
    for (int y = 0; y < FHeight; ++y)
      for (int x = 0; x < FWidth; ++x)
        if (!MaskTransparent(mask, x, y)) used.push_back(canvas->Pixel(x, y));
    TColor key = clNone;
    for (TColor c : KeyCandidates)
      if (std::find(used.begin(), used.end(), c) == used.end()) {
        key = c;
        break;
      }
    for (int c = 0; key == clNone; ++c)
      if (std::find(used.begin(), used.end(), c) == used.end()) key = c;
    for (int y = 0; y < FHeight; ++y)
      for (int x = 0; x < FWidth; ++x)
        if (MaskTransparent(mask, x, y)) canvas->SetPixel(x, y, key);
    picture->SetTransparentColor(key);
  }
  FImages.push_back(std::move(picture));
  Changed();
  return Count() - 1;
}

int TImageList::AddStrip(const TBitmap* strip) {
  if (strip->Width() % FWidth != 0 || strip->Height() != FHeight)
    throw EInvalidGraphic("The pictures of this image list are " + IntToStr(FWidth) + " x " +
                          IntToStr(FHeight) + "; a strip of " + IntToStr(strip->Width()) + " x " +
                          IntToStr(strip->Height()) + " is not a row of them");
  CheckRoom(int64_t{Count()} + strip->Width() / FWidth, FWidth, FHeight);
  int first = Count();
  TBitmap piece(FWidth, FHeight);
  for (int x = 0; x < strip->Width(); x += FWidth) {
    piece.Canvas()->CopyRect(Rect(0, 0, FWidth, FHeight), strip->Canvas(), Rect(x, 0, x + FWidth, FHeight));
    Add(&piece, nullptr);
  }
  return first;
}

void TImageList::Delete(int index) {
  if (index < 0 || index >= Count()) throw EListError("Image index out of bounds (" + IntToStr(index) + ")");
  FImages.erase(FImages.begin() + index);
  Changed();
}

void TImageList::Clear() {
  if (FImages.empty()) return;
  FImages.clear();
  Changed();
}

void TImageList::Draw(TCanvas* canvas, int x, int y, int index) const {
  if (!canvas || index < 0 || index >= Count()) return;
  canvas->Draw(x, y, FImages[index].get());
}

void TImageList::GetBitmap(int index, TBitmap* image) const {
  if (index < 0 || index >= Count()) throw EListError("Image index out of bounds (" + IntToStr(index) + ")");
  image->Assign(FImages[index].get());
}

TBytes TImageList::BitmapData() const {
  if (FImages.empty()) return FHasPendingData ? FPendingData : TBytes{};
  TBitmap strip(FWidth * Count(), FHeight);
  for (int i = 0; i < Count(); ++i)
    strip.Canvas()->CopyRect(Bounds(i * FWidth, 0, FWidth, FHeight), FImages[i]->Canvas(),
                             Rect(0, 0, FWidth, FHeight));
  TBytes bytes = strip.SaveToBytes();
  String name = StripClassName;
  TBytes data;
  data.push_back(static_cast<uint8_t>(name.size()));
  data.insert(data.end(), name.begin(), name.end());
  data.insert(data.end(), bytes.begin(), bytes.end());
  return data;
}

void TImageList::SetBitmapData(const TBytes& data) {
  // While a form file loads, Width and Height may still follow; the strip is split once they are known.
  if (ComponentState().Contains(csLoading)) {
    FPendingData = data;
    FHasPendingData = true;
    return;
  }
  ApplyBitmapData(data);
}

void TImageList::Loaded() {
  TComponent::Loaded();
  if (!FHasPendingData) return;
  TBytes data = std::move(FPendingData);
  FHasPendingData = false;
  ApplyBitmapData(data);
}

void TImageList::ApplyBitmapData(const TBytes& data) {
  if (data.empty()) return Clear();
  size_t nameLength = data[0];
  if (data.size() < 1 + nameLength)
    throw EInvalidGraphic("The image list's picture data ends inside its class name");
  String name(data.begin() + 1, data.begin() + 1 + static_cast<std::ptrdiff_t>(nameLength));
  std::unique_ptr<TGraphic> graphic = CreateGraphic(name);
  if (!graphic) throw EInvalidGraphic("The image list's picture data names no graphic class: " + name);
  TBytes picture(data.begin() + 1 + static_cast<std::ptrdiff_t>(nameLength), data.end());
  // What the strip would hold is known from its header: too much of it is refused before decoding.
  TPoint size = GraphicSize(name, picture);
  CheckRoom(size.X / FWidth, FWidth, FHeight);
  if (int64_t{size.X} * size.Y > MaxImageListPixels)
    throw EInvalidGraphic("The image list's strip of " + IntToStr(size.X) + " x " + IntToStr(size.Y) +
                          " is more than the " + IntToStr(MaxImageListPixels) +
                          " pixels an image list may hold");
  graphic->LoadFromBytes(picture);
  TBitmap strip(graphic->Width(), graphic->Height());
  // A picture with an alpha channel shows its see-through parts in the key colour, which the
  // bottom-left rule then takes as transparent.
  FillRect(strip.Canvas(), Rect(0, 0, strip.Width(), strip.Height()), clFuchsia);
  strip.Canvas()->Draw(0, 0, graphic.get());
  std::vector<std::unique_ptr<TBitmap>> old;
  old.swap(FImages);
  try {
    AddStrip(&strip);
  } catch (...) {
    FImages.swap(old);
    throw;
  }
  Changed();
}

void TImageList::Changed() {
  OnChange(this);
}
