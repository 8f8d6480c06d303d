// Feeds arbitrary bytes straight to the image readers: the first byte chooses the reader (a bitmap,
// a PNG image, an icon, a picture with its class name, an image list's strip), the rest is the
// picture. What loads is drawn and stored again. Anything else than a clean EInvalidGraphic, a leak,
// a crash, undefined behaviour, a hang or a memory bomb is a finding.
//
// With LUMO_FUZZ_SEEDS=DIR set, writes seeds into DIR first: small pictures of each kind, strips of
// pictures (one run-length coded, a few bytes for any size), and an icon file of many frames.
#include <vcl/ComCtrls.h>
#include <vcl/Forms.h>
#include <vcl/Graphics.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A graphic as a reader of its class sees it, drawn on a small canvas once loaded.
void LoadGraphic(const char* className, const TBytes& bytes) {
  std::unique_ptr<TGraphic> graphic = CreateGraphic(className);
  GraphicSize(className, bytes);
  graphic->LoadFromBytes(bytes);
  TBitmap target(16, 16);
  target.Canvas()->Draw(0, 0, graphic.get());
  graphic->SaveToBytes();
}

void LoadPicture(const TBytes& bytes) {
  TPicture picture;
  picture.SetData(bytes);
  picture.Data();
}

// The first byte sets the pictures' side (1 to 64), the rest is the strip as a form file stores it.
void LoadImageList(const TBytes& bytes) {
  if (bytes.empty()) return;
  TImageList images(nullptr);
  images.SetWidth(1 + bytes[0] % 64);
  images.SetHeight(1 + bytes[0] % 64);
  images.SetBitmapData(TBytes(bytes.begin() + 1, bytes.end()));
  TBitmap target(16, 16);
  images.Draw(target.Canvas(), 0, 0, 0);
  images.BitmapData();
}

const std::vector<std::function<void(const TBytes&)>>& Readers() {
  static const std::vector<std::function<void(const TBytes&)>> readers = {
      [](const TBytes& b) { LoadGraphic("TBitmap", b); },
      [](const TBytes& b) { LoadGraphic("TPngImage", b); },
      [](const TBytes& b) { LoadGraphic("TIcon", b); },
      LoadPicture,
      LoadImageList,
  };
  return readers;
}

TBytes WithClassName(const String& name, const TBytes& bytes) {
  TBytes data{static_cast<uint8_t>(name.size())};
  data.insert(data.end(), name.begin(), name.end());
  data.insert(data.end(), bytes.begin(), bytes.end());
  return data;
}

void PutLittleEndian(TBytes& bytes, uint32_t v, int size) {
  for (int i = 0; i < size; ++i)
    bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// An icon file of `count` directory entries that all point at one frame.
TBytes ManyFrames(const TBytes& frame, int count) {
  TBytes ico;
  PutLittleEndian(ico, 0, 2), PutLittleEndian(ico, 1, 2),
      PutLittleEndian(ico, static_cast<uint32_t>(count), 2);
  for (int i = 0; i < count; ++i) {
    ico.push_back(0), ico.push_back(0), PutLittleEndian(ico, 0, 2), PutLittleEndian(ico, 1, 2);
    PutLittleEndian(ico, 32, 2), PutLittleEndian(ico, static_cast<uint32_t>(frame.size()), 4);
    PutLittleEndian(ico, 6 + 16 * static_cast<uint32_t>(count), 4);
  }
  ico.insert(ico.end(), frame.begin(), frame.end());
  return ico;
}

// A 256-colour run-length BMP of `width` x `height` whose runs end it at once: a few dozen bytes
// that a changed width or height makes claim any size.
TBytes RunLengthBmp(int width, int height) {
  TBytes bmp{'B', 'M'};
  PutLittleEndian(bmp, 64, 4), PutLittleEndian(bmp, 0, 4), PutLittleEndian(bmp, 62, 4);
  PutLittleEndian(bmp, 40, 4), PutLittleEndian(bmp, static_cast<uint32_t>(width), 4);
  PutLittleEndian(bmp, static_cast<uint32_t>(height), 4), PutLittleEndian(bmp, 1, 2),
      PutLittleEndian(bmp, 8, 2);
  PutLittleEndian(bmp, 1, 4), PutLittleEndian(bmp, 2, 4), PutLittleEndian(bmp, 2835, 4);
  PutLittleEndian(bmp, 2835, 4), PutLittleEndian(bmp, 2, 4), PutLittleEndian(bmp, 2, 4);
  PutLittleEndian(bmp, 0, 4), PutLittleEndian(bmp, 0xFFFFFF, 4), PutLittleEndian(bmp, 0x0100, 2);
  return bmp;
}

TBytes Sided(uint8_t side, const TBytes& bytes) {
  TBytes sided{side};
  sided.insert(sided.end(), bytes.begin(), bytes.end());
  return sided;
}

void WriteSeed(const String& dir, const String& name, uint8_t reader, const TBytes& bytes) {
  TBytes seed{reader};
  seed.insert(seed.end(), bytes.begin(), bytes.end());
  std::ofstream(dir + "/" + name, std::ios::binary)
      .write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
}

void WriteSeeds(const String& dir) {
  TBitmap strip(64, 16);
  strip.Canvas()->Brush()->SetColor(clRed);
  strip.Canvas()->FillRect(Rect(8, 0, 40, 16));
  TPngImage png;
  png.Assign(&strip);
  TIcon icon;
  icon.AssignBitmap(strip);
  // One large frame that every entry of the directory names: decoding each entry is what costs.
  TBitmap large(2048, 2048);
  TPngImage largePng;
  largePng.Assign(&large);
  WriteSeed(dir, "bitmap", 0, strip.SaveToBytes());
  WriteSeed(dir, "png", 1, png.SaveToBytes());
  WriteSeed(dir, "icon", 2, icon.SaveToBytes());
  WriteSeed(dir, "icon-many-frames", 2, ManyFrames(largePng.SaveToBytes(), 200));
  WriteSeed(dir, "picture-icon", 3, WithClassName("TIcon", icon.SaveToBytes()));
  WriteSeed(dir, "image-list", 4, Sided(15, WithClassName("TBitmap", strip.SaveToBytes())));
  WriteSeed(dir, "image-list-run-length", 4, Sided(0, WithClassName("TBitmap", RunLengthBmp(4096, 1))));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  Application->Initialize();
  if (const char* dir = std::getenv("LUMO_FUZZ_SEEDS")) WriteSeeds(dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto& readers = Readers();
  TBytes bytes(data + 1, data + size);
  try {
    readers[data[0] % readers.size()](bytes);
  } catch (const EInvalidGraphic&) {
  }
  return 0;
}
