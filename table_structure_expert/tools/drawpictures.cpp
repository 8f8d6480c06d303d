// Draws the structure window's pictures and writes them into its form file:
//
//   schemarep_drawpictures table_structure_expert/frmFileExpert.form [PREVIEW_DIR]
//
// the window's icon (a grey cogwheel, 32 x 32, 16 colours) as the form's `Icon.Data` (the icon file's
// bytes), and the image
// list's three 16 x 16 pictures (a disk drive, a stack of disks, a disk drive) side by side as
// `ImageList1`'s `Bitmap`. With PREVIEW_DIR it also writes cogwheel.ico and images.bmp there to look
// at. The pictures live here as text so that they can be changed and redrawn.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TBytes = std::vector<uint8_t>;
// Rows of palette indexes, top row first.
using TPixels = std::vector<std::vector<int>>;

// The standard sixteen colours, in palette order, as 0xRRGGBB.
constexpr uint32_t kPalette[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                   0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                   0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
enum : int {
  Black = 0,
  Green = 2,
  Navy = 4,
  Teal = 6,
  Silver = 7,
  Gray = 8,
  Lime = 10,
  Blue = 12,
  Fuchsia = 13,
  Aqua = 14,
  White = 15
};

// The image list keys out its pictures' bottom-left colour; no picture uses it otherwise.
constexpr int kKey = Fuchsia;

int ColourOf(char c) {
  switch (c) {
  case '.':
    return kKey;
  case 'k':
    return Black;
  case 'g':
    return Gray;
  case 's':
    return Silver;
  case 'w':
    return White;
  case 'G':
    return Green;
  case 'l':
    return Lime;
  case 'n':
    return Navy;
  case 'b':
    return Blue;
  case 't':
    return Teal;
  case 'a':
    return Aqua;
  }
  throw std::runtime_error(std::string("unknown colour letter '") + c + "'");
}

TPixels FromText(const std::vector<std::string>& rows) {
  TPixels pixels;
  for (const std::string& row : rows) {
    if (row.size() != 16) throw std::runtime_error("a picture row is not 16 pixels wide: " + row);
    std::vector<int>& line = pixels.emplace_back();
    for (char c : row)
      line.push_back(ColourOf(c));
  }
  if (pixels.size() != 16) throw std::runtime_error("a picture is not 16 rows high");
  return pixels;
}

// A drive in its bay: the slot, and the green light at the front.
const std::vector<std::string> kDiskDrive = {
    "................", //
    "................", //
    "................", //
    "................", //
    "..kkkkkkkkkkkkk.", //
    ".kwwwwwwwwwwwwgk", //
    ".kwsssssssssssgk", //
    ".kwsskkkkkkkssgk", //
    ".kwssgwwwwwwssgk", //
    ".kwsssssssssssgk", //
    ".kwsssssssslGsgk", //
    ".kggggggggggggkk", //
    "..kkkkkkkkkkkkk.", //
    "................", //
    "................", //
    "................", //
};

// A database: disks stacked into a cylinder.
const std::vector<std::string> kDiskStack = {
    "....kkkkkkkk....", //
    "..kkwwwwwwwwkk..", //
    ".kwwwwwwwwwwwwk.", //
    ".kkwwwwwwwwwwkk.", //
    ".kakkkkkkkkkktk.", //
    ".kaaaaaaaaatttk.", //
    ".kkaaaaaaaattkk.", //
    ".kakkkkkkkkkktk.", //
    ".kaaaaaaaaatttk.", //
    ".kkaaaaaaaattkk.", //
    ".kakkkkkkkkkktk.", //
    ".kaaaaaaaaatttk.", //
    ".kaaaaaaaaatttk.", //
    "..kkaaaaaattkk..", //
    "....kkkkkkkk....", //
    "................", //
};

// A cogwheel of eight teeth around a hub with a hole, lit from the top left. Transparent pixels are
// -1.
TPixels Cogwheel() {
  constexpr int size = 32;
  constexpr double centre = 15.5, outer = 15.4, root = 11.6, hub = 6.5, hole = 3.8;
  auto solid = [&](int x, int y) {
    double dx = x - centre, dy = y - centre, r = std::hypot(dx, dy), a = std::atan2(dy, dx);
    // Each tooth is a flat-topped bump as wide as the gap beside it.
    double edge = std::cos(8 * a + 0.39) > -0.05 ? outer : root;
    return r <= edge && r >= hole;
  };
  auto edgeOf = [&](int x, int y) {
    return !solid(x - 1, y) || !solid(x + 1, y) || !solid(x, y - 1) || !solid(x, y + 1);
  };
  TPixels pixels(size, std::vector<int>(size, -1));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      if (!solid(x, y)) continue;
      double dx = x - centre, dy = y - centre, r = std::hypot(dx, dy);
      // > 0 where the surface faces the light (top left) seen from the centre.
      double facing = (-dx - dy) / std::max(r, 1.0);
      bool innerRim = r < hole + 1.2;
      int colour = Silver;
      if (edgeOf(x, y))
        colour = innerRim ? (facing > 0 ? Black : White) : (facing > 0.3 ? Gray : Black);
      else if (innerRim || edgeOf(x - 1, y) || edgeOf(x, y - 1) || edgeOf(x + 1, y) || edgeOf(x, y + 1))
        colour = innerRim ? Silver : (facing > 0.1 ? White : (facing < -0.1 ? Gray : Silver));
      else if (std::abs(r - hub) < 0.6)
        colour = facing > 0 ? Gray : White;
      pixels[y][x] = colour;
    }
  return pixels;
}

void Put16(TBytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8 & 0xFF));
}
void Put32(TBytes& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

void PutInfoHeaderAndPalette(TBytes& out, int width, int height, uint32_t imageBytes) {
  Put32(out, 40), Put32(out, width), Put32(out, height), Put16(out, 1), Put16(out, 4);
  Put32(out, 0), Put32(out, imageBytes), Put32(out, 0), Put32(out, 0), Put32(out, 16), Put32(out, 0);
  for (uint32_t c : kPalette)
    out.push_back(c & 0xFF), out.push_back(c >> 8 & 0xFF), out.push_back(c >> 16 & 0xFF), out.push_back(0);
}

// 4 bits a pixel, rows bottom up, each row padded to whole 32-bit words; `transparent` is written
// as black.
void PutColourRows(TBytes& out, const TPixels& pixels) {
  int width = static_cast<int>(pixels[0].size());
  int rowBytes = (width + 7) / 8 * 4;
  for (int y = static_cast<int>(pixels.size()) - 1; y >= 0; --y) {
    TBytes row(rowBytes, 0);
    for (int x = 0; x < width; ++x) {
      int index = std::max(pixels[y][x], 0);
      row[x / 2] |= static_cast<uint8_t>(x % 2 ? index : index << 4);
    }
    out.insert(out.end(), row.begin(), row.end());
  }
}

// A bitmap file of the pictures side by side.
TBytes EncodeBitmap(const TPixels& pixels) {
  int width = static_cast<int>(pixels[0].size()), height = static_cast<int>(pixels.size());
  uint32_t imageBytes = (width + 7) / 8 * 4 * height;
  TBytes out{'B', 'M'};
  Put32(out, 14 + 40 + 64 + imageBytes), Put32(out, 0), Put32(out, 14 + 40 + 64);
  PutInfoHeaderAndPalette(out, width, height, imageBytes);
  PutColourRows(out, pixels);
  return out;
}

// An icon file with one 32 x 32 image: directory, bitmap header (its height counts the colour rows
// and the mask rows), palette, colour rows, then the mask with the transparent pixels set.
TBytes EncodeIcon(const TPixels& pixels) {
  constexpr int size = 32;
  constexpr uint32_t colourBytes = size * size / 2, maskBytes = size * 4;
  constexpr uint32_t imageBytes = 40 + 64 + colourBytes + maskBytes;
  TBytes out;
  Put16(out, 0), Put16(out, 1), Put16(out, 1);
  out.push_back(size), out.push_back(size), out.push_back(16), out.push_back(0);
  Put16(out, 1), Put16(out, 4), Put32(out, imageBytes), Put32(out, 22);
  PutInfoHeaderAndPalette(out, size, size * 2, colourBytes + maskBytes);
  PutColourRows(out, pixels);
  for (int y = size - 1; y >= 0; --y)
    for (int byte = 0; byte < 4; ++byte) {
      uint8_t bits = 0;
      for (int bit = 0; bit < 8; ++bit)
        if (pixels[y][byte * 8 + bit] < 0) bits |= static_cast<uint8_t>(0x80 >> bit);
      out.push_back(bits);
    }
  return out;
}

TPixels SideBySide(const std::vector<TPixels>& pictures) {
  TPixels strip(pictures[0].size());
  for (const TPixels& p : pictures)
    for (size_t y = 0; y < p.size(); ++y)
      strip[y].insert(strip[y].end(), p[y].begin(), p[y].end());
  return strip;
}

// A picture as a picture property holds it: its class name as a short string, then its file bytes.
TBytes WithClassName(const std::string& className, const TBytes& bytes) {
  TBytes all{static_cast<uint8_t>(className.size())};
  all.insert(all.end(), className.begin(), className.end());
  all.insert(all.end(), bytes.begin(), bytes.end());
  return all;
}

// A form file's binary value, in lines of 32 bytes.
std::string FormBinary(const TBytes& all, const std::string& indent) {
  std::string text = "{";
  for (size_t i = 0; i < all.size(); ++i) {
    if (i % 32 == 0) text += "\n" + indent;
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02X", all[i]);
    text += hex;
  }
  return text + "}";
}

// Replaces the value of the first line "PROPERTY = {" after the line "object NAME:" (or of the form
// itself when NAME is empty) up to its closing brace.
std::string ReplaceBinary(const std::string& form, const std::string& object, const std::string& property,
                          const std::string& value) {
  size_t from = object.empty() ? 0 : form.find("object " + object + ":");
  if (from == std::string::npos) throw std::runtime_error("the form has no object " + object);
  size_t at = form.find(property + " = {", from);
  if (at == std::string::npos)
    throw std::runtime_error("the form has no " + property + " = {...} to replace");
  size_t open = form.find('{', at), close = form.find('}', open);
  return form.substr(0, open) + value + form.substr(close + 1);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error(path + ": cannot write the file");
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: schemarep_drawpictures FORM_FILE [PREVIEW_DIR]\n";
    return 2;
  }
  try {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) throw std::runtime_error(std::string(argv[1]) + ": cannot open the file");
    std::stringstream text;
    text << in.rdbuf();
    TBytes icon = EncodeIcon(Cogwheel());
    TBytes images =
        EncodeBitmap(SideBySide({FromText(kDiskDrive), FromText(kDiskStack), FromText(kDiskDrive)}));
    std::string form = ReplaceBinary(text.str(), "", "Icon.Data", FormBinary(icon, "    "));
    form =
        ReplaceBinary(form, "ImageList1", "Bitmap", FormBinary(WithClassName("TBitmap", images), "      "));
    WriteFile(argv[1], form);
    if (argc == 3) {
      WriteFile(std::string(argv[2]) + "/cogwheel.ico", std::string(icon.begin(), icon.end()));
      WriteFile(std::string(argv[2]) + "/images.bmp", std::string(images.begin(), images.end()));
    }
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "schemarep_drawpictures: " << e.what() << "\n";
    return 1;
  }
}
