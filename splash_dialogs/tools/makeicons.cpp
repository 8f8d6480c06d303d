// Draws the demo's sample icons and the program's own icon and writes them as 32 x 32, 16-colour
// .ico files: `prism_makeicons DIR`. The pictures are drawn here rather than kept only as binary
// files so that they can be changed and redrawn.
#include <vcl/Graphics.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

namespace {

constexpr int IconSize = 32;
// Never one of the sixteen colours: marks the pixels left transparent.
constexpr TColor Clear = RGB(1, 2, 3);

// The standard sixteen colours of icons, in palette order.
constexpr TColor Palette[16] = {clBlack, clMaroon, clGreen, clOlive,  clNavy, clPurple,  clTeal, clSilver,
                                clGray,  clRed,    clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};

// Picks the palette entry nearest to c by squared red, green and blue distance; the strict
// comparison keeps the lower index on a tie, and an exact palette colour wins with distance 0.
int PaletteIndex(TColor c) {
  int best = 0, bestDistance = 1 << 30;
  for (int i = 0; i < 16; ++i) {
    int dr = GetRValue(c) - GetRValue(Palette[i]), dg = GetGValue(c) - GetGValue(Palette[i]),
        db = GetBValue(c) - GetBValue(Palette[i]);
    int d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) best = i, bestDistance = d;
  }
  return best;
}

// Writes the low 16 bits of v low byte first, as the icon format's little-endian fields need: 22
// gives 0x16 then 0x00.
void Put16(TBytes& out, int v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void Put32(TBytes& out, int v) {
  Put16(out, v & 0xFFFF);
  Put16(out, (v >> 16) & 0xFFFF);
}

// An icon file with one 32 x 32 image of 4 bits a pixel: header, directory entry, bitmap header
// (the height counts the colour rows and the mask rows), palette, colour rows, mask rows; rows go
// bottom up. Transparent pixels are black in the colour rows and set in the mask.
TBytes EncodeIcon(const TBitmap& image) {
  // At 4 bits a pixel the colour rows take 32 * 32 / 2 = 512 bytes. The mask has 1 bit a pixel and
  // 4 bytes a row, already a multiple of four so rows need no padding, giving 128. With the
  // 40-byte header and 64 bytes of palette the image is 744 bytes.
  const int colourBytes = IconSize * IconSize / 2, maskBytes = IconSize * 4;
  const int imageBytes = 40 + 16 * 4 + colourBytes + maskBytes;
  TBytes out;
  Put16(out, 0), Put16(out, 1), Put16(out, 1);
  out.push_back(IconSize), out.push_back(IconSize), out.push_back(16), out.push_back(0);
  // Planes, bits a pixel, image size and image offset; 22 is the 6-byte file header plus this one
  // 16-byte directory entry.
  Put16(out, 1), Put16(out, 4), Put32(out, imageBytes), Put32(out, 22);
  // The bitmap header's height of 64 counts the 32 colour rows and the 32 mask rows that follow.
  Put32(out, 40), Put32(out, IconSize), Put32(out, IconSize * 2), Put16(out, 1), Put16(out, 4);
  Put32(out, 0), Put32(out, colourBytes + maskBytes), Put32(out, 0), Put32(out, 0), Put32(out, 16),
      Put32(out, 0);
  for (TColor c : Palette)
    out.push_back(GetBValue(c)), out.push_back(GetGValue(c)), out.push_back(GetRValue(c)), out.push_back(0);
  TCanvas* canvas = image.Canvas();
  // Two pixels go in a byte, the left one in the high nibble; a Clear pixel is stored as index 0,
  // black, since its mask bit makes it transparent.
  for (int y = IconSize - 1; y >= 0; --y)
    for (int x = 0; x < IconSize; x += 2) {
      auto index = [&](int px) {
        return canvas->Pixel(px, y) == Clear ? 0 : PaletteIndex(canvas->Pixel(px, y));
      };
      out.push_back(static_cast<uint8_t>(index(x) << 4 | index(x + 1)));
    }
  // One mask bit a pixel, leftmost pixel in the top bit: x = 9 sets 0x80 >> 1 = 0x40 in the row's
  // second byte.
  for (int y = IconSize - 1; y >= 0; --y)
    for (int byte = 0; byte < 4; ++byte) {
      uint8_t bits = 0;
      for (int bit = 0; bit < 8; ++bit)
        if (canvas->Pixel(byte * 8 + bit, y) == Clear) bits |= static_cast<uint8_t>(0x80 >> bit);
      out.push_back(bits);
    }
  return out;
}

void Fill(TCanvas* c, TColor brush, TColor pen) {
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(brush);
  c->Pen()->SetColor(pen);
  c->Pen()->SetWidth(1);
}

// b is painted explicitly, so the line covers both ends whatever LineTo does with its last pixel.
void Line(TCanvas* c, TColor colour, TPoint a, TPoint b) {
  c->Pen()->SetColor(colour);
  c->MoveTo(a.X, a.Y);
  c->LineTo(b.X, b.Y);
  c->SetPixel(b.X, b.Y, colour);
}

// Returns 2 * tips corners, alternating the outer radius on even i and the inner on odd i. It
// starts straight up at -pi / 2, since y grows downward, and turns pi / tips each step; DrawStar's
// first corner at (15.5, 2) rounds to (16, 2).
std::vector<TPoint> StarPoints(double cx, double cy, double outer, double inner, int tips) {
  std::vector<TPoint> points;
  for (int i = 0; i < tips * 2; ++i) {
    double r = i % 2 ? inner : outer, a = -M_PI / 2 + i * M_PI / tips;
    points.push_back({static_cast<int>(std::lround(cx + r * std::cos(a))),
                      static_cast<int>(std::lround(cy + r * std::sin(a)))});
  }
  return points;
}

void DrawStar(TCanvas* c) {
  Fill(c, clRed, clMaroon);
  c->Polygon(StarPoints(15.5, 17, 15, 6.5, 5));
  Fill(c, clYellow, clOlive);
  c->Ellipse(12, 13, 20, 21);
  c->SetPixel(14, 15, clWhite);
}

// The whole dart is filled, its lower half is painted over in purple, and the outline is then
// redrawn with a clear brush so one purple border runs round both halves.
void DrawDelta(TCanvas* c) {
  const std::vector<TPoint> dart = {{1, 2}, {30, 15}, {1, 29}, {9, 15}};
  Fill(c, clFuchsia, clFuchsia);
  c->Polygon(dart);
  Fill(c, clPurple, clPurple);
  c->Polygon({{9, 15}, {30, 15}, {1, 29}});
  c->Brush()->SetStyle(bsClear);
  c->Polygon(dart);
  Line(c, clWhite, {4, 5}, {24, 13});
}

void DrawDiamond(TCanvas* c) {
  Fill(c, clLime, clGreen);
  c->Polygon({{8, 4}, {23, 4}, {30, 12}, {15, 29}, {1, 12}});
  Line(c, clGreen, {1, 12}, {30, 12});
  Line(c, clGreen, {8, 4}, {12, 12});
  Line(c, clGreen, {23, 4}, {19, 12});
  Line(c, clGreen, {12, 12}, {15, 28});
  Line(c, clGreen, {19, 12}, {15, 28});
  Fill(c, clAqua, clAqua);
  c->Polygon({{13, 5}, {18, 5}, {17, 10}, {14, 10}});
  c->SetPixel(25, 7, clWhite);
  c->SetPixel(5, 10, clWhite);
}

void DrawArrow(TCanvas* c) {
  Fill(c, clBlue, clNavy);
  c->Polygon({{18, 2}, {30, 15}, {18, 28}, {18, 21}, {2, 21}, {2, 9}, {18, 9}});
  Line(c, clAqua, {3, 10}, {18, 10});
  Line(c, clAqua, {19, 4}, {28, 14});
}

// Layers go back to front: navy ellipse, black jagged shape, then the red shape, each covering
// what lies beneath.
void DrawJagged(TCanvas* c) {
  Fill(c, clNavy, clBlue);
  c->Ellipse(0, 12, 32, 32);
  Line(c, clAqua, {4, 26}, {9, 26});
  Line(c, clAqua, {22, 28}, {27, 28});
  Fill(c, clBlack, clBlack);
  c->Polygon(
      {{11, 15}, {17, 14}, {19, 12}, {26, 17}, {21, 22}, {18, 21}, {15, 27}, {5, 22}, {7, 18}, {9, 14}});
  Line(c, clGray, {10, 16}, {14, 16});
  Line(c, clGray, {20, 14}, {22, 15});
  Fill(c, clRed, clMaroon);
  c->Polygon({{16, 1}, {19, 6}, {19, 8}, {17, 10}, {15, 10}, {13, 8}, {13, 6}});
  c->SetPixel(15, 7, clWhite);
}

// The program's own icon: white light entering a prism and leaving it as a spectrum.
void DrawPrism(TCanvas* c) {
  // The spectrum comes first so the prism polygon hides where the rays start; each colour is two
  // lines, ending at x = 31 on rows 10 and 11 for red down to 25 and 26 for fuchsia.
  const TColor spectrum[] = {clRed, clYellow, clLime, clAqua, clBlue, clFuchsia};
  for (int i = 0; i < 6; ++i)
    for (int w = 0; w < 2; ++w)
      Line(c, spectrum[i], {18, 16 + i}, {31, 10 + i * 3 + w});
  Line(c, clWhite, {0, 22}, {10, 17});
  Line(c, clWhite, {0, 23}, {10, 18});
  Fill(c, clSilver, clBlack);
  c->Polygon({{14, 3}, {25, 27}, {3, 27}});
  Line(c, clWhite, {14, 5}, {5, 25});
  Line(c, clGray, {15, 6}, {23, 25});
}

struct TIconDrawing {
  const char* File;
  std::function<void(TCanvas*)> Draw;
};

} // namespace

// Exits with 2 when the argument count is wrong, 1 when a file cannot be written, and 0 once every
// icon is written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT-DIRECTORY\n", argv[0]);
    return 2;
  }
  const TIconDrawing drawings[] = {{"star.ico", DrawStar},       {"delta.ico", DrawDelta},
                                   {"diamond.ico", DrawDiamond}, {"arrow.ico", DrawArrow},
                                   {"jagged.ico", DrawJagged},   {"prismdemo.ico", DrawPrism}};
  for (const TIconDrawing& d : drawings) {
    TBitmap image(IconSize, IconSize);
    // Every pixel starts as Clear, so whatever the drawing leaves untouched comes out transparent.
    Fill(image.Canvas(), Clear, Clear);
    image.Canvas()->FillRect(Rect(0, 0, IconSize, IconSize));
    d.Draw(image.Canvas());
    TBytes bytes = EncodeIcon(image);
    String path = String(argv[1]) + "/" + d.File;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The first file that fails to write ends the run; files written before it stay.
    if (!out) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
      return 1;
    }
  }
  return 0;
}
