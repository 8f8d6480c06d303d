// Canvas pixel rules, colours, fonts, pictures, regions and the tick count.
#include <vcl/Graphics.h>
#include <vcl/Windows.h>

#include "DesktopPalette.h"
#include "qt/CanvasImpl.h"
#include "qt/GraphicsQt.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <limits>

#include <functional>
#include <string>
#include <vector>

namespace {

// One character per pixel, so expected pictures read like the pixels they describe.
char PixelChar(TColor c) {
  switch (c) {
  case clWhite:
    return '.';
  case clBlack:
    return '#';
  case clRed:
    return 'r';
  case clBlue:
    return 'b';
  case clLime:
    return 'g';
  // Any colour outside these five prints as '?', so a wrong colour shows up in a failure message
  // instead of matching by accident.
  default:
    return '?';
  }
}

// Builds one string per row, top to bottom, reading each pixel back through the canvas; a 6 x 4
// bitmap gives four strings of six characters, so it can be compared whole with a case's expected
// picture.
std::vector<std::string> Picture(const TBitmap& bitmap) {
  std::vector<std::string> rows;
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::string row;
    for (int x = 0; x < bitmap.Width(); ++x)
      row += PixelChar(bitmap.Canvas()->Pixel(x, y));
    rows.push_back(row);
  }
  return rows;
}

// One pixel case: a drawing step run on a fresh white bitmap and the picture it must leave behind.
struct TPixelCase {
  const char* Name;
  std::function<void(TCanvas*)> Draw;
  std::vector<std::string> Expected; // the bitmap starts white; its size is the picture's
};

// Lets googletest print a case by its name when it reports a failure, instead of dumping the
// struct's bytes.
void PrintTo(const TPixelCase& c, std::ostream* os) {
  *os << c.Name;
}

class CanvasPixels : public testing::TestWithParam<TPixelCase> {};

// Pen and brush are set to black before each case runs, so a case that changes no colour paints
// '#'; cases that want another colour or style set it themselves.
TEST_P(CanvasPixels, MatchPicture) {
  const TPixelCase& c = GetParam();
  // The bitmap's width comes from the first expected row and its height from the row count, so
  // every case needs at least one row and rows of equal length.
  TBitmap bitmap(static_cast<int>(c.Expected[0].size()), static_cast<int>(c.Expected.size()));
  TCanvas* canvas = bitmap.Canvas();
  canvas->Pen()->SetColor(clBlack);
  canvas->Brush()->SetColor(clBlack);
  c.Draw(canvas);
  EXPECT_EQ(Picture(bitmap), c.Expected);
}

// MoveTo then LineTo, so the segment follows the canvas rule that the end point itself is not
// painted.
void Line(TCanvas* c, int x0, int y0, int x1, int y1) {
  c->MoveTo(x0, y0);
  c->LineTo(x1, y1);
}

// The letter T of the font list's TrueType mark, drawn only with lines that leave out their end points.
void LetterT(TCanvas* c, int x, int y, TColor color) {
  // The pen colour is set here, so the second letter's colour does not depend on the first call's
  // state.
  c->Pen()->SetColor(color);
  c->MoveTo(x, y);
  // LineTo paints x to x + 6 and leaves the pen at x + 7; the next LineTo starts there and paints
  // rows y to y + 2 of column x + 7, so the two calls meet without a gap or a double pixel.
  c->LineTo(x + 7, y);
  c->LineTo(x + 7, y + 3);
  Line(c, x, y, x, y + 3);
  Line(c, x + 1, y, x + 1, y + 1);
  Line(c, x + 6, y, x + 6, y + 1);
  // Two adjacent columns make the stem two pixels wide; y + 8 is left out, and the foot line at y
  // + 8 closes it.
  Line(c, x + 3, y, x + 3, y + 8);
  Line(c, x + 4, y, x + 4, y + 8);
  Line(c, x + 1, y + 8, x + 6, y + 8);
}

// Each case becomes its own test, named after its Name field by the lambda at the end, so a
// failure names the rule that broke.
INSTANTIATE_TEST_SUITE_P(
    Graphics, CanvasPixels,
    testing::Values(TPixelCase{"FillRectIsHalfOpen",
                               [](TCanvas* c) { c->FillRect(Rect(1, 1, 4, 3)); },
                               {"......", ".###..", ".###..", "......"}},
                    TPixelCase{"FillRectEmptyOrInvertedPaintsNothing",
                               [](TCanvas* c) {
                                 // Zero width: left equals right, so the half-open rectangle holds
                                 // no pixel.
                                 c->FillRect(Rect(2, 1, 2, 3));
                                 // Right below left and bottom below top: the expected blank
                                 // picture shows an inverted rectangle is not swapped round but
                                 // treated as empty.
                                 c->FillRect(Rect(4, 3, 1, 1));
                               },
                               {"......", "......", "......", "......"}},
                    TPixelCase{"FillRectWithClearBrushPaintsNothing",
                               [](TCanvas* c) {
                                 // With a clear brush FillRect has nothing to paint, even across
                                 // the whole bitmap.
                                 c->Brush()->SetStyle(bsClear);
                                 c->FillRect(Rect(0, 0, 6, 4));
                               },
                               {"......", "......", "......", "......"}},
                    TPixelCase{"HorizontalLineLeavesOutEndPoint",
                               [](TCanvas* c) { Line(c, 1, 1, 5, 1); },
                               {"......", ".####.", "......"}},
                    TPixelCase{"LeftwardLineLeavesOutEndPoint",
                               [](TCanvas* c) { Line(c, 5, 1, 1, 1); },
                               {"......", "..####", "......"}},
                    TPixelCase{"VerticalLineLeavesOutEndPoint",
                               [](TCanvas* c) { Line(c, 1, 4, 1, 0); },
                               {"...", ".#.", ".#.", ".#.", ".#."}},
                    TPixelCase{"DiagonalLineLeavesOutEndPoint",
                               [](TCanvas* c) { Line(c, 0, 0, 4, 4); },
                               {"#....", ".#...", "..#..", "...#.", "....."}},
                    TPixelCase{"ZeroLengthLinePaintsNothing",
                               [](TCanvas* c) { Line(c, 1, 1, 1, 1); },
                               {"...", "...", "..."}},
                    TPixelCase{"SteepLineOnePixelPerRow",
                               [](TCanvas* c) { Line(c, 0, 0, 1, 4); },
                               {"#.", "#.", ".#", ".#", ".."}},
                    TPixelCase{"LineToContinuesFromPenPosition",
                               [](TCanvas* c) {
                                 // From (0,0) to (3,0) paints x 0 to 2; the second LineTo starts
                                 // at the pen position (3,0) and paints rows 0 and 1 of column 3,
                                 // giving the corner in the picture.
                                 c->MoveTo(0, 0);
                                 c->LineTo(3, 0);
                                 c->LineTo(3, 2);
                               },
                               {"####", "...#", "...."}},
                    TPixelCase{"RectangleWithClearBrushIsOutlineOnly",
                               [](TCanvas* c) {
                                 c->Brush()->SetStyle(bsClear);
                                 // Rectangle(1, 1, 6, 5) covers x 1 to 5 and y 1 to 4: right and
                                 // bottom are exclusive, as with FillRect.
                                 c->Rectangle(1, 1, 6, 5);
                               },
                               {".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......."}},
                    TPixelCase{"RectangleFillsInsideWithBrush",
                               [](TCanvas* c) {
                                 c->Brush()->SetColor(clRed);
                                 c->Rectangle(Rect(1, 1, 6, 5));
                               },
                               {".......", ".#####.", ".#rrr#.", ".#rrr#.", ".#####.", "......."}},
                    TPixelCase{"RectangleWithoutPenFillsOnePixelLess",
                               [](TCanvas* c) {
                                 // With no pen, Rectangle(1, 1, 5, 4) fills only x 1 to 3 and y 1
                                 // to 2, one pixel short on the right and bottom of the area a pen
                                 // would outline.
                                 c->Pen()->SetStyle(psClear);
                                 c->Brush()->SetColor(clRed);
                                 c->Rectangle(1, 1, 5, 4);
                               },
                               {"......", ".rrr..", ".rrr..", "......", "......"}},
                    TPixelCase{"FrameRectUsesBrushColour",
                               [](TCanvas* c) {
                                 c->Brush()->SetColor(clBlue);
                                 // FrameRect draws a one-pixel ring with the brush colour, not the
                                 // pen, over the same half-open area: x 0 to 3, y 0 to 2.
                                 c->FrameRect(Rect(0, 0, 4, 3));
                               },
                               {"bbbb.", "b..b.", "bbbb."}},
                    TPixelCase{"PolygonOutlineTakesEveryVertex",
                               [](TCanvas* c) {
                                 c->Brush()->SetColor(clRed);
                                 // Unlike Rectangle, the polygon's corners are themselves painted,
                                 // so vertices up to (5,4) give the same picture as Rectangle(1,
                                 // 1, 6, 5).
                                 c->Polygon({{1, 1}, {5, 1}, {5, 4}, {1, 4}});
                               },
                               {".......", ".#####.", ".#rrr#.", ".#rrr#.", ".#####.", "......."}},
                    TPixelCase{"PolylineLeavesOutLastPoint",
                               [](TCanvas* c) {
                                 // Each segment leaves out its end point as LineTo does; the last
                                 // point (3,3) is therefore never painted, while inner corners are
                                 // painted by the next segment.
                                 c->Polyline({{0, 0}, {3, 0}, {3, 3}});
                               },
                               {"####", "...#", "...#", "...."}},
                    TPixelCase{"SetPixel",
                               [](TCanvas* c) {
                                 c->SetPixel(1, 0, clRed);
                                 // A pixel outside the bitmap is dropped without an error.
                                 c->SetPixel(9, 9, clRed); // outside: ignored
                               },
                               {".r.", "..."}},
                    TPixelCase{"TrueTypeMark",
                               [](TCanvas* c) {
                                 // The second T overlaps the first; the expected rows show black
                                 // painted over red where they cross, so drawing order decides the
                                 // colour.
                                 LetterT(c, 0, 0, clRed);
                                 LetterT(c, 4, 3, clBlack);
                               },
                               {"rrrrrrrr....", "r..rr..r....", "r..rr..r....", "...r########",
                                "...r#..##..#", "...r#..##..#", "...rr..##...", "...rr..##...",
                                ".rrrrr.##...", ".......##...", ".......##...", ".....#####.."}}),
    [](const testing::TestParamInfo<TPixelCase>& info) { return std::string(info.param.Name); });

// Frame3D paints the top and left edges in the first colour and the bottom and right edges in the
// second, then shrinks the rectangle it was given.
TEST(Frame3D, PaintsTopLeftAndBottomRightThenShrinks) {
  TBitmap bitmap(6, 4);
  TRect r = Rect(0, 0, 6, 4);
  // The top-right and bottom-left corners come out red: the second colour owns the whole right
  // column and bottom row.
  Frame3D(bitmap.Canvas(), r, clBlack, clRed, 1);
  EXPECT_EQ(Picture(bitmap), (std::vector<std::string>{"#####r", "#....r", "#....r", "rrrrrr"}));
  // Width 1 shrinks each side by one pixel: (0,0,6,4) becomes (1,1,5,3), the space left inside the
  // frame.
  EXPECT_EQ(r, Rect(1, 1, 5, 3));
}

TEST(Frame3D, WidthTwoDrawsTwoRings) {
  TBitmap bitmap(6, 6);
  TRect r = Rect(0, 0, 6, 6);
  Frame3D(bitmap.Canvas(), r, clBlack, clRed, 2);
  EXPECT_EQ(Picture(bitmap),
            (std::vector<std::string>{"#####r", "####rr", "##..rr", "##..rr", "#rrrrr", "rrrrrr"}));
  // Width 2 shrinks each side by two, so (0,0,6,6) becomes (2,2,4,4).
  EXPECT_EQ(r, Rect(2, 2, 4, 4));
}

// The status dialog's gauge: a lowered frame in system colours and 25 boxes, built off screen and
// copied in one piece.
TEST(Canvas, GaugeImageCopiedToAnotherCanvas) {
  TBitmap off(303, 24);
  TCanvas* c = off.Canvas();
  TRect r = Rect(0, 0, 303, 24), f = r;
  // Frame3D leaves f at (1,1,302,23), the inside of the frame, and FillRect fills that with the
  // window colour.
  Frame3D(c, f, clBtnShadow, clBtnHighlight, 1);
  c->Brush()->SetColor(clWindow);
  c->FillRect(f);
  c->Brush()->SetColor(clHighlight);
  // Each box is 10 wide and 20 high, starting at (2,2); box i spans x 2 + 12i to 11 + 12i, leaving
  // a one-pixel gap at 12 + 12i. The last box, i = 24, ends at x 299.
  TRect box = Bounds(f.Left + 1, f.Top + 1, 12 - 2, 24 - 3 - 1);
  for (int i = 0; i < 25; ++i) {
    c->FillRect(box);
    OffsetRect(box, 12, 0);
  }
  TBitmap screen(303, 24);
  // The whole 303 x 24 picture is copied in one CopyRect call.
  screen.Canvas()->CopyRect(r, c, r);
  TCanvas* s = screen.Canvas();
  // Corners follow Frame3D's rule: (302,0) and (0,23) belong to the highlight edges, (0,22) to the
  // shadowed left edge.
  EXPECT_EQ(s->Pixel(0, 0), ColorToRGB(clBtnShadow));
  EXPECT_EQ(s->Pixel(302, 0), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(s->Pixel(0, 23), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(s->Pixel(0, 22), ColorToRGB(clBtnShadow));
  for (int i = 0; i < 25; ++i) {
    EXPECT_EQ(s->Pixel(2 + 12 * i, 2), ColorToRGB(clHighlight)) << "box " << i;
    EXPECT_EQ(s->Pixel(11 + 12 * i, 21), ColorToRGB(clHighlight)) << "box " << i;
    EXPECT_EQ(s->Pixel(12 + 12 * i, 10), ColorToRGB(clWindow)) << "gap after box " << i;
  }
  // Columns 300 and 301 lie past the last box but inside the frame, so they keep the window
  // colour; so do row 1 above the boxes and row 22 below them.
  for (TPoint p : {Point(1, 5), Point(300, 5), Point(301, 5), Point(5, 1), Point(5, 22)})
    EXPECT_EQ(s->Pixel(p.X, p.Y), ColorToRGB(clWindow)) << p.X << "," << p.Y;
}

TEST(Canvas, CopyRectCopiesAndScales) {
  TBitmap src(4, 4);
  src.Canvas()->Brush()->SetColor(clRed);
  // The source is red at x 1 to 2, y 1 to 2, with a blue top-left pixel.
  src.Canvas()->FillRect(Rect(1, 1, 3, 3));
  src.Canvas()->SetPixel(1, 1, clBlue);
  TBitmap dest(6, 4);
  // Same size: the 2 x 2 source block lands unchanged at columns 3 to 4 of rows 0 to 1.
  dest.Canvas()->CopyRect(Rect(3, 0, 5, 2), src.Canvas(), Rect(1, 1, 3, 3));
  // A 1 x 2 source column goes into a 2 x 4 target, so each source pixel becomes a 2 x 2 block:
  // blue over rows 0 to 1 and red over rows 2 to 3.
  dest.Canvas()->CopyRect(Rect(0, 0, 2, 4), src.Canvas(), Rect(1, 1, 2, 3)); // doubled in height
  EXPECT_EQ(Picture(dest), (std::vector<std::string>{"bb.br.", "bb.rr.", "rr....", "rr...."}));
}

TEST(Canvas, CopyRectWithinOneCanvas) {
  TBitmap bitmap(4, 2);
  bitmap.Canvas()->SetPixel(0, 0, clRed);
  bitmap.Canvas()->SetPixel(1, 0, clBlue);
  // Source (0,0)-(2,0) and target (1,0)-(3,0) overlap; the result "rrb." shows the source is read
  // as it was before any pixel of the target was written.
  bitmap.Canvas()->CopyRect(Rect(1, 0, 3, 1), bitmap.Canvas(), Rect(0, 0, 2, 1));
  EXPECT_EQ(Picture(bitmap), (std::vector<std::string>{"rrb.", "...."}));
}

TEST(Canvas, CopyRectNeedsPixelsToReadFrom) {
  TBitmap dest(2, 2);
  TCanvas unbound;
  // A canvas with no bitmap or painter behind it has no pixels to copy from, and drawing on it
  // throws as well.
  EXPECT_THROW(dest.Canvas()->CopyRect(Rect(0, 0, 1, 1), &unbound, Rect(0, 0, 1, 1)), EInvalidOperation);
  EXPECT_THROW(unbound.FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
}

TEST(Canvas, PixelOutsideIsMinusOne) {
  TBitmap bitmap(3, 2);
  TCanvas* c = bitmap.Canvas();
  EXPECT_EQ(c->Pixel(0, 0), clWhite);
  // Each point lies just past one edge of the 3 x 2 bitmap: -1 on either axis, or x = width, or y
  // = height.
  for (TPoint p : {Point(-1, 0), Point(0, -1), Point(3, 0), Point(0, 2)})
    EXPECT_EQ(c->Pixel(p.X, p.Y), -1);
  TBitmap empty;
  EXPECT_EQ(empty.Canvas()->Pixel(0, 0), -1);
  empty.Canvas()->FillRect(Rect(0, 0, 5, 5)); // drawing on an empty bitmap does nothing
  // The clip rectangle of a bitmap's canvas is the whole bitmap.
  EXPECT_EQ(bitmap.Canvas()->ClipRect(), Rect(0, 0, 3, 2));
}

TEST(Canvas, DrawLeavesOutTheBitmapsTransparentColour) {
  TBitmap sprite(3, 3);
  sprite.Canvas()->Brush()->SetColor(clRed);
  sprite.Canvas()->FillRect(Rect(0, 0, 3, 3));
  sprite.Canvas()->SetPixel(1, 1, clLime);
  // With lime as the transparent colour, Draw skips the sprite's lime centre, so the blue target
  // shows through at (2,1).
  sprite.SetTransparentColor(clLime);
  TBitmap target(5, 3);
  target.Canvas()->Brush()->SetColor(clBlue);
  target.Canvas()->FillRect(Rect(0, 0, 5, 3));
  target.Canvas()->Draw(1, 0, &sprite);
  EXPECT_EQ(Picture(target), (std::vector<std::string>{"brrrb", "brbrb", "brrrb"}));
  // clNone turns transparency off: drawing again copies the lime pixel as it is.
  sprite.SetTransparentColor(clNone);
  target.Canvas()->Draw(1, 0, &sprite);
  EXPECT_EQ(target.Canvas()->Pixel(2, 1), clLime);
}

TEST(Canvas, DrawIconHonoursAlphaAndStretchDrawScales) {
  TBitmap b(2, 2);
  b.Canvas()->Brush()->SetColor(clRed);
  b.Canvas()->FillRect(Rect(0, 0, 2, 2));
  b.Canvas()->SetPixel(1, 1, clLime);
  b.SetTransparentColor(clLime);
  TIcon icon;
  // The bitmap's transparent lime pixel becomes a transparent pixel of the icon, so Draw leaves
  // the target white at (1,1).
  icon.AssignBitmap(b);
  TBitmap target(4, 4);
  target.Canvas()->Draw(0, 0, &icon);
  EXPECT_EQ(Picture(target), (std::vector<std::string>{"rr..", "r...", "....", "...."}));
  // The icon is 2 x 2 and the target rectangle 4 x 4: each icon pixel fills a 2 x 2 block, and the
  // transparent one leaves rows 2 to 3, columns 2 to 3 untouched.
  target.Canvas()->StretchDraw(Rect(0, 0, 4, 4), &icon);
  EXPECT_EQ(Picture(target), (std::vector<std::string>{"rrrr", "rrrr", "rr..", "rr.."}));
}

TEST(Canvas, BitmapDrawnOntoItself) {
  TBitmap b(4, 1);
  b.Canvas()->SetPixel(0, 0, clRed);
  // Drawing shifted one pixel to the right gives "rr..": the source is read as it was, since
  // copying in place from the left would carry the red across the whole row.
  b.Canvas()->Draw(1, 0, &b);
  EXPECT_EQ(Picture(b), (std::vector<std::string>{"rr.."}));
}

TEST(Canvas, TextOutFillsCellUnlessBrushIsClear) {
  TBitmap b(60, 20);
  TCanvas* c = b.Canvas();
  c->Brush()->SetColor(clBlue);
  c->Font()->SetColor(clRed);
  // Width and height are measured before drawing, to check the cell TextOut fills and where it
  // leaves the pen.
  int w = c->TextWidth("Wg"), h = c->TextHeight("Wg");
  c->TextOut(2, 3, "Wg");
  // TextOut moves the pen to the end of the text's advance on the same row.
  EXPECT_EQ(c->PenPos(), Point(2 + w, 3));
  EXPECT_EQ(c->Pixel(2, 3), clBlue);                 // cell corner: background
  EXPECT_EQ(c->Pixel(2 + w - 1, 3 + h - 1), clBlue); // last cell pixel
  EXPECT_EQ(c->Pixel(2 + w, 3), clWhite);            // outside the cell
  EXPECT_EQ(c->Pixel(2, 3 + h), clWhite);
  // Some pixel in the cell must differ from the background, so the text itself was drawn and not
  // only its cell.
  bool inked = false;
  for (int y = 3; y < 3 + h; ++y)
    for (int x = 2; x < 2 + w; ++x)
      inked |= c->Pixel(x, y) != clBlue;
  EXPECT_TRUE(inked);

  TBitmap clear(60, 20);
  clear.Canvas()->Brush()->SetStyle(bsClear);
  clear.Canvas()->TextOut(2, 3, "Wg");
  // With a clear brush no cell is filled, so the corner stays white.
  EXPECT_EQ(clear.Canvas()->Pixel(2, 3), clWhite);
}

// Text in an installed face is drawn from the face's file, not through the toolkit's font; a user sees
// the same thing either way: the same pixels, advance and cell as the toolkit's own drawing.
TEST(Canvas, TextInAnInstalledFaceLooksAndMeasuresAsTheToolkitDrawsIt) {
  struct TCase {
    const char* Face;
    int Height;
    TFontStyles Style;
    const char* Text;
  };
  // Negative heights size the font by its characters, the positive one by its cell; MS Sans Serif
  // is drawn in the face the substitution table gives it.
  const TCase cases[] = {
      {"DejaVu Sans", -11, {}, "Hello, World"},
      {"DejaVu Sans", -20, {}, "Wg|Aj"},
      {"DejaVu Sans", -13, {fsBold}, "Bold text"},
      {"DejaVu Serif", -15, {fsItalic}, "Italic text"},
      {"MS Sans Serif", -11, {}, "Substituted"}, // drawn in the face the table names
      {"DejaVu Sans",
       -12,
       {},
       "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
       "e"},                                        // accented letters
      {"DejaVu Sans", -12, {}, "a \xE2\x86\x92 b"}, // an arrow
      {"DejaVu Sans", 18, {}, "Cell height"},       // sized by its cell: the toolkit's own way
      {"DejaVu Sans", -12, {fsUnderline}, "Under"}, // lines the toolkit draws
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Face) + " " + c.Text);
    TBitmap bitmap(160, 32);
    TCanvas* canvas = bitmap.Canvas();
    // A clear brush leaves no cell fill, so the picture holds only the glyphs, matching the
    // reference drawn on white with no background.
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->SetName(c.Face);
    canvas->Font()->SetHeight(c.Height);
    canvas->Font()->SetStyle(c.Style);
    canvas->Font()->SetColor(clBlack);
    canvas->TextOut(3, 4, c.Text);

    // The reference uses the same QFont the canvas font converts to, so both paths ask for one
    // face, size and style.
    QFont font = vclqt::ToQFont(*canvas->Font());
    QFontMetrics metrics(font);
    QString text = Utf8ToQString(c.Text);
    EXPECT_EQ(canvas->TextWidth(c.Text), metrics.horizontalAdvance(text));
    EXPECT_EQ(canvas->TextHeight(c.Text), metrics.height());
    EXPECT_EQ(canvas->PenPos(), Point(3 + canvas->TextWidth(c.Text), 4));

    QImage expected(160, 32, QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter painter(&expected);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // QPainter::drawText takes the baseline, so the reference moves down by the ascent to put the
    // cell's top at y = 4, where TextOut puts it.
    painter.drawText(QPoint(3, 4 + metrics.ascent()), text);
    painter.end();
    int differing = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 160; ++x)
        differing += canvas->Pixel(x, y) != vclqt::FromQRgb(expected.pixel(x, y));
    // Every pixel must match, antialiased edge pixels included; a single differing pixel fails the
    // case.
    EXPECT_EQ(differing, 0);
  }
}

TEST(Canvas, TextRectClipsToItsRectangle) {
  TBitmap b(40, 20);
  TCanvas* c = b.Canvas();
  c->Brush()->SetColor(clBlue);
  // Six W's are wider than the 5-pixel rectangle; the brush fills the cell up to x 4 and nothing
  // is painted from x 5 on, on any row.
  c->TextRect(Rect(0, 0, 5, 20), 0, 0, "WWWWWW");
  EXPECT_EQ(c->Pixel(4, 0), clBlue);
  for (int y = 0; y < 20; ++y)
    EXPECT_EQ(c->Pixel(5, y), clWhite) << y;
}

// Controls paint through canvases bound to a painter for the length of one paint.
TEST(CanvasImpl, BorrowedPainterKeepsItsOwnersState) {
  QImage image(8, 6, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  // The painter is moved by (3,2) and clipped to a 4 x 3 area in its own coordinates, so the
  // canvas may paint only device x 3 to 6, y 2 to 4.
  painter.translate(3, 2);
  painter.setClipRect(0, 0, 4, 3);
  QPen ownersPen(Qt::green);
  painter.setPen(ownersPen);
  TCanvas canvas;
  canvas.Impl()->Begin(&painter);
  // The canvas reports the painter's clip in the painter's own coordinates.
  EXPECT_EQ(canvas.ClipRect(), Rect(0, 0, 4, 3));
  canvas.Brush()->SetColor(clRed);
  canvas.FillRect(Rect(-1, -1, 10, 10)); // clipped to the control
  canvas.Pen()->SetColor(clBlue);
  canvas.MoveTo(0, 0);
  // The line paints logical x 0 and 1, device (3,2) and (4,2); its end point (2,0) is left out, so
  // device (5,2) stays red from the fill.
  canvas.LineTo(2, 0);
  canvas.Impl()->End();
  // After End the painter has its owner's pen and translation back, though the canvas set its own
  // pen while bound.
  EXPECT_EQ(painter.pen(), ownersPen);
  EXPECT_EQ(painter.transform().dx(), 3);
  painter.end();
  EXPECT_EQ(image.pixel(2, 2), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(3, 2), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(5, 2), qRgb(255, 0, 0));
  // (6,4) is the last pixel inside the clip; (7,4) and (6,5) fall just outside it and stay white.
  EXPECT_EQ(image.pixel(6, 4), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(7, 4), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(6, 5), qRgb(255, 255, 255));
  EXPECT_EQ(canvas.Pixel(0, 0), -1); // no pixels to read back through a painter
  EXPECT_THROW(canvas.FillRect(Rect(0, 0, 1, 1)), EInvalidOperation); // bound to nothing after End
}

TEST(CanvasImpl, OwnPainterOnADevice) {
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::white);
  TCanvas canvas;
  // Begin on a device gives the canvas its own painter; the pixels are checked only after End.
  canvas.Impl()->Begin(&image);
  canvas.Brush()->SetColor(clBlue);
  canvas.FillRect(Rect(1, 1, 3, 3));
  EXPECT_EQ(canvas.ClipRect(), Rect(0, 0, 4, 4));
  canvas.Impl()->End();
  EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(3, 3), qRgb(255, 255, 255));
}

// ---------------------------------------------------------------------------------------------------------
// Fonts

TEST(Font, EightPointMsSansSerifIsThirteenPixelsHigh) {
  TBitmap b(10, 10);
  TCanvas* c = b.Canvas();
  c->Font()->SetName("MS Sans Serif");
  c->Font()->SetHeight(-11);
  // Height -11 is 8 points at 96 pixels an inch, and the cell of MS Sans Serif at that size is 13
  // pixels high.
  EXPECT_EQ(c->TextHeight("Xg"), 13);
  EXPECT_GT(c->TextWidth("Hello"), 0);
}

TEST(Font, PositiveHeightIsTheCellHeight) {
  TBitmap b(10, 10);
  TCanvas* c = b.Canvas();
  for (const char* face : {"MS Sans Serif", "Arial", "Times New Roman"}) {
    c->Font()->SetName(face);
    // A positive height asks for the whole cell; the measured height may fall up to two pixels
    // short, so the test accepts 18 to 20.
    c->Font()->SetHeight(20);
    EXPECT_LE(c->TextHeight("Xg"), 20) << face;
    EXPECT_GE(c->TextHeight("Xg"), 18) << face;
  }
}

TEST(Font, SizeAndHeightAt96PixelsPerInch) {
  struct {
    int Height, Size;
  } cases[] = {{-11, 8}, {-13, 10}, {-16, 12}, {-21, 16}, {11, -8}, {-1, 1}};
  for (auto c : cases) {
    TFont f;
    f.SetHeight(c.Height);
    EXPECT_EQ(f.Size(), c.Size) << c.Height;
  }
  struct {
    int Size, Height;
  } back[] = {{8, -11}, {10, -13}, {12, -16}, {16, -21}, {9, -12}};
  for (auto c : back) {
    TFont f;
    f.SetSize(c.Size);
    EXPECT_EQ(f.Height(), c.Height) << c.Size;
  }
}

TEST(Font, HugeSizesStopAtTheLargestHeight) {
  // Sizes at both ends of int are multiplied up into heights; as in the table above, a positive
  // size gives a negative height, so the largest size ends at -MaxFontHeight and the smallest at
  // +MaxFontHeight.
  for (int points : {std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
    TFont f;
    f.SetSize(points);
    EXPECT_EQ(f.Height(), points > 0 ? -MaxFontHeight : MaxFontHeight);
  }
}

TEST(Font, FacesMapToInstalledMetricFaces) {
  TFont f;
  f.SetName("Arial");
  // The Windows face names resolve to installed faces: Arial, Times New Roman and Courier New to
  // the matching Liberation families.
  EXPECT_EQ(f.ResolvedFamily(), "Liberation Sans");
  f.SetName("Times New Roman");
  EXPECT_EQ(f.ResolvedFamily(), "Liberation Serif");
  f.SetName("Courier New");
  EXPECT_EQ(f.ResolvedFamily(), "Liberation Mono");
  f.SetName("MS Sans Serif");
  EXPECT_FALSE(f.ResolvedFamily().empty());
}

TEST(Font, PropertyTableAndStoredRule) {
  TFont f;
  std::vector<String> names;
  for (const TPropInfo& p : TFont::StaticClass().Properties())
    names.push_back(p.Name);
  // Properties are listed in alphabetical order.
  EXPECT_EQ(names, (std::vector<String>{"Charset", "Color", "Height", "Name", "Size", "Style"}));
  auto stored = [&](const char* name) { return TFont::StaticClass().FindProperty(name)->IsStored(&f); };
  f.SetSize(14);
  // Size is never stored, even after it was set, because Height carries the same value.
  EXPECT_FALSE(stored("Size")); // read, never written: Height says it
  f.SetSize(TFont().Size());
  EXPECT_FALSE(stored("Charset"));
  EXPECT_FALSE(stored("Color"));
  EXPECT_FALSE(stored("Style"));
  // Height and Name are stored even at their defaults, while Charset, Color and Style are stored
  // only once they differ from a fresh font.
  EXPECT_TRUE(stored("Height"));
  EXPECT_TRUE(stored("Name"));
  f.SetCharset(ANSI_CHARSET);
  f.SetStyle({fsBold});
  f.SetColor(clNavy);
  EXPECT_TRUE(stored("Charset"));
  EXPECT_TRUE(stored("Style"));
  EXPECT_TRUE(stored("Color"));
}

TEST(Font, ChangeIsReportedOnlyForRealChanges) {
  TFont f;
  int changes = 0;
  f.OnChange = [&](TObject*) { ++changes; };
  // Setting a property to the value it already has raises no OnChange.
  f.SetHeight(f.Height());
  f.SetName(f.Name());
  EXPECT_EQ(changes, 0);
  f.SetStyle({fsItalic});
  f.SetSize(12);
  TFont other;
  f.Assign(&other);
  // Three changes: the style, the size, and Assign from a default font that differs in both; the
  // two no-op setters above add none.
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(f.Equals(other));
}

TEST(PenAndBrush, DefaultsAndAssign) {
  TPen pen;
  EXPECT_EQ(pen.Color(), clBlack);
  EXPECT_EQ(pen.Width(), 1);
  pen.SetWidth(0);
  // A pen width of 0 is raised to 1.
  EXPECT_EQ(pen.Width(), 1);
  TBrush brush, other;
  other.SetColor(clRed);
  other.SetStyle(bsClear);
  brush.Assign(&other);
  EXPECT_EQ(brush.Style(), bsClear);
  // Giving a clear brush a colour makes it solid again.
  brush.SetColor(clBlue); // a colour for a clear brush makes it solid
  EXPECT_EQ(brush.Style(), bsSolid);
  // A brush cannot take its values from a pen: Assign throws EConvertError.
  EXPECT_THROW(brush.Assign(&pen), EConvertError);
}

// ---------------------------------------------------------------------------------------------------------
// Colours

class SystemColors : public testing::Test {
protected:
  // Each test may change the system colours; resetting them after every test keeps the changes out
  // of the tests that follow.
  void TearDown() override { ResetSystemColors(); }
};

TEST_F(SystemColors, ResolveThroughTheOneTable) {
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(240, 240, 240));
  EXPECT_EQ(ColorToRGB(clWindow), clWhite);
  EXPECT_EQ(ColorToRGB(clHighlight), RGB(0, 120, 215));
  // Index 15 is the table's clBtnFace entry, as the table read below confirms; changing it changes
  // every later ColorToRGB of clBtnFace, and brush fills too.
  SetSystemColor(15, RGB(1, 2, 3));
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(1, 2, 3));
  TBitmap b(1, 1);
  b.Canvas()->Brush()->SetColor(clBtnFace);
  b.Canvas()->FillRect(Rect(0, 0, 1, 1));
  EXPECT_EQ(b.Canvas()->Pixel(0, 0), RGB(1, 2, 3));
  // SystemColorCount is one past the last index, so it is refused.
  EXPECT_THROW(SetSystemColor(SystemColorCount, 0), EInvalidOperation);
  auto table = SystemColorTable();
  ASSERT_EQ(table.size(), static_cast<size_t>(SystemColorCount));
  EXPECT_EQ(table[15], (std::pair<String, TColor>{"clBtnFace", RGB(1, 2, 3)}));
  EXPECT_EQ(table[24].first, "clInfoBk");
}

// A desktop's palette: its roles become the system colours; colours it has no role for stay.
TEST_F(SystemColors, FollowADesktopPalette) {
  // Only four roles are set; the test checks that each lands on its system colour and that
  // clActiveCaption, which no role feeds, keeps the value it had.
  TDesktopPalette palette{};
  palette.Button = RGB(10, 20, 30);
  palette.Base = RGB(40, 50, 60);
  palette.Highlight = RGB(70, 80, 90);
  palette.DisabledText = RGB(1, 2, 3);
  TColor caption = ColorToRGB(clActiveCaption);
  FollowDesktopPalette(palette);
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(10, 20, 30));
  EXPECT_EQ(ColorToRGB(clWindow), RGB(40, 50, 60));
  EXPECT_EQ(ColorToRGB(clHighlight), RGB(70, 80, 90));
  EXPECT_EQ(ColorToRGB(clGrayText), RGB(1, 2, 3));
  EXPECT_EQ(ColorToRGB(clActiveCaption), caption);
}

TEST(Colors, PlainColoursPassAndNamesRoundTrip) {
  EXPECT_EQ(ColorToRGB(clYellow), 65535);
  // A plain RGB value passes through ColorToRGB unchanged.
  EXPECT_EQ(ColorToRGB(0x00123456), 0x00123456);
  // A system colour whose index is past the end of the table resolves to black.
  EXPECT_EQ(ColorToRGB(SystemColor(200)), clBlack); // an index the table lacks
  EXPECT_EQ(clHighlight, static_cast<TColor>(0x8000000D));
  EXPECT_EQ(clBtnHighlight, static_cast<TColor>(0x80000014));
  EXPECT_EQ(ColorToIdent(clYellow), "clYellow");
  EXPECT_EQ(ColorToIdent(clBtnFace), "clBtnFace");
  EXPECT_EQ(ColorToIdent(clSilver), "clSilver");
  // A colour with no name gives an empty string.
  EXPECT_EQ(ColorToIdent(0x00123456), "");
  TColor c = 0;
  // Identifiers are matched without regard to case, and "clltgray" is accepted as another name for
  // clSilver.
  EXPECT_TRUE(IdentToColor("clltgray", c));
  EXPECT_EQ(c, clSilver);
  EXPECT_TRUE(IdentToColor("clInactiveCaption", c));
  EXPECT_EQ(c, static_cast<TColor>(0x80000003));
  // An unknown name returns false.
  EXPECT_FALSE(IdentToColor("clChartreuse", c));
}

// ---------------------------------------------------------------------------------------------------------
// Bitmaps, icons, pictures

TEST(Bitmap, ResizeKeepsPixelsAndWhitensNewArea) {
  TBitmap b(2, 2);
  b.Canvas()->SetPixel(1, 1, clRed);
  // Growing keeps old pixels at their places and fills the new column and row with white.
  b.SetWidth(3);
  b.SetHeight(3);
  EXPECT_EQ(Picture(b), (std::vector<std::string>{"...", ".r.", "..."}));
  b.SetSize(1, 1);
  EXPECT_EQ(Picture(b), (std::vector<std::string>{"."}));
  // A zero width makes the bitmap empty, whatever its height.
  b.SetSize(0, 5);
  EXPECT_TRUE(b.Empty());
}

TEST(Bitmap, BmpBytesRoundTrip) {
  TBitmap b(3, 2);
  b.Canvas()->SetPixel(2, 1, clRed);
  TBytes bytes = b.SaveToBytes();
  ASSERT_GE(bytes.size(), 2u);
  // A saved bitmap starts with the BMP file signature "BM".
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  TBitmap c;
  c.LoadFromBytes(bytes);
  EXPECT_EQ(Picture(c), Picture(b));
  // Three bytes are no bitmap file: the load throws EInvalidGraphic.
  EXPECT_THROW(c.LoadFromBytes({1, 2, 3}), EInvalidGraphic);
}

TEST(Picture, AssignCopiesTheGraphic) {
  TBitmap source(2, 1);
  TPicture a;
  a.Assign(&source);
  // The pixel is changed after Assign; the picture's graphic stays white, so Assign copied the
  // bitmap rather than keeping a reference to it.
  source.Canvas()->SetPixel(0, 0, clRed);
  ASSERT_TRUE(dynamic_cast<TBitmap*>(a.Graphic()));
  EXPECT_EQ(static_cast<TBitmap*>(a.Graphic())->Canvas()->Pixel(0, 0), clWhite);

  TPicture b;
  b.Assign(&a);
  // Assigning one picture to another also copies: a change to a's bitmap does not show in b, and
  // the two graphics are separate objects.
  a.Bitmap()->Canvas()->SetPixel(1, 0, clBlue);
  EXPECT_EQ(b.Bitmap()->Canvas()->Pixel(1, 0), clWhite);
  EXPECT_NE(a.Graphic(), b.Graphic());

  // Assigning null empties the picture and leaves it without a graphic.
  b.Assign(nullptr);
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(b.Graphic(), nullptr);
}

TEST(Picture, ChangesOfItsGraphicAreReported) {
  TPicture p;
  int changes = 0;
  p.OnChange = [&](TObject*) { ++changes; };
  p.Bitmap()->SetSize(2, 2);
  int afterSize = changes;
  // Resizing alone reports at least two changes; a later pixel change must add at least one more.
  EXPECT_GE(afterSize, 2);
  p.Bitmap()->Canvas()->SetPixel(0, 0, clRed);
  EXPECT_GT(changes, afterSize);
}

// Writes a picture's data into a fresh picture and reads it back out, to check that the data
// survives a load unchanged.
TBytes RoundTrip(const TPicture& p) {
  TPicture q;
  q.SetData(p.Data());
  return q.Data();
}

TEST(Picture, DataOfABitmap) {
  TPicture p;
  p.Bitmap()->SetSize(3, 2);
  p.Bitmap()->Canvas()->SetPixel(1, 1, clRed);
  TBytes data = p.Data();
  ASSERT_GT(data.size(), 8u);
  // Data is a length byte, then the graphic's class name, then the graphic's own file: 7,
  // "TBitmap", and the BMP bytes from index 8.
  EXPECT_EQ(data[0], 7);
  EXPECT_EQ(String(data.begin() + 1, data.begin() + 8), "TBitmap");
  EXPECT_EQ(data[8], 'B');
  TPicture q;
  q.SetData(data);
  ASSERT_TRUE(dynamic_cast<TBitmap*>(q.Graphic()));
  EXPECT_EQ(Picture(*q.Bitmap()), Picture(*p.Bitmap()));
}

TEST(Picture, DataOfAnIcon) {
  TBitmap b(16, 16);
  b.Canvas()->Brush()->SetColor(clRed);
  b.Canvas()->FillRect(Rect(2, 2, 14, 14));
  // White becomes the transparent colour, so the icon keeps only the red square from (2,2) to
  // (13,13).
  b.SetTransparentColor(clWhite);
  TPicture p;
  p.Icon()->AssignBitmap(b);
  TBytes data = p.Data();
  ASSERT_GT(data.size(), 6u);
  // Index 0 holds the name's length; the five bytes after it are "TIcon".
  EXPECT_EQ(String(data.begin() + 1, data.begin() + 6), "TIcon");
  TPicture q;
  q.SetData(data);
  ASSERT_TRUE(dynamic_cast<TIcon*>(q.Graphic()));
  EXPECT_EQ(q.Width(), 16);
  // The data read back is byte for byte what was written.
  EXPECT_EQ(RoundTrip(q), data); // an icon's file is written back as it was read
  TBitmap target(16, 16);
  target.Canvas()->Brush()->SetColor(clBlue);
  target.Canvas()->FillRect(Rect(0, 0, 16, 16));
  target.Canvas()->Draw(0, 0, q.Graphic());
  // The icon's white border is transparent, so the blue target shows at (0,0) while the red square
  // covers (5,5).
  EXPECT_EQ(target.Canvas()->Pixel(0, 0), clBlue);
  EXPECT_EQ(target.Canvas()->Pixel(5, 5), clRed);
}

// ---------------------------------------------------------------------------------------------------------
// Icon files and the size of a picture

void PutLittleEndian(TBytes& bytes, uint32_t v, int size) {
  // Lowest byte first, `size` bytes in all, as the icon file format stores its numbers.
  for (int i = 0; i < size; ++i)
    bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// CRC-32 with the reflected polynomial 0xEDB88320, bit by bit: the checksum PNG puts after every
// chunk.
uint32_t Crc32(const uint8_t* p, size_t n) {
  uint32_t crc = 0xFFFFFFFF;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k)
      crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

// A PNG of `colour` of `size` x `size`; a larger `claimed` size rewrites its header alone, so that
// the bytes claim a picture they do not hold.
TBytes Png(int size, TColor colour, int claimed = 0) {
  TBitmap b(size, size);
  b.Canvas()->Brush()->SetColor(colour);
  b.Canvas()->FillRect(Rect(0, 0, size, size));
  TPngImage png;
  png.Assign(&b);
  TBytes bytes = png.SaveToBytes();
  if (claimed > 0) {
    // Offsets 16 and 20 are the width and height inside the IHDR chunk, which follows the 8-byte
    // signature and IHDR's 8-byte length and type.
    for (int field : {16, 20}) // IHDR's width and height, big-endian
      for (int i = 0; i < 4; ++i)
        bytes[field + i] = static_cast<uint8_t>(static_cast<uint32_t>(claimed) >> (8 * (3 - i)));
    // The CRC covers IHDR's type and its 13 data bytes, 17 bytes from offset 12, and is stored
    // big-endian at offsets 29 to 32; without it a reader would reject the header as corrupt
    // rather than reading the size it claims.
    uint32_t crc = Crc32(&bytes[12], 17);
    for (int i = 0; i < 4; ++i)
      bytes[29 + i] = static_cast<uint8_t>(crc >> (8 * (3 - i)));
  }
  return bytes;
}

struct TIconEntry {
  int Side;  // as the directory says (0: 256)
  int Frame; // index into the frames
};

// An icon file whose directory lists `entries`, each pointing at one of `frames`; frames may be shared.
TBytes Ico(const std::vector<TIconEntry>& entries, const std::vector<TBytes>& frames) {
  TBytes ico;
  // Icon header: a reserved 0, type 1 for an icon, then the number of directory entries.
  PutLittleEndian(ico, 0, 2), PutLittleEndian(ico, 1, 2), PutLittleEndian(ico, entries.size(), 2);
  std::vector<uint32_t> offsets;
  // Frame data starts after the 6-byte header and one 16-byte entry per directory entry; each
  // distinct frame is stored once, so entries naming the same frame share one offset.
  uint32_t at = 6 + 16 * static_cast<uint32_t>(entries.size());
  for (const TBytes& f : frames)
    offsets.push_back(at), at += static_cast<uint32_t>(f.size());
  for (const TIconEntry& e : entries) {
    // Width and height are written as one byte each; a side of 256 does not fit and is written as
    // 0, as the entry's comment says.
    ico.push_back(static_cast<uint8_t>(e.Side)), ico.push_back(static_cast<uint8_t>(e.Side));
    // The colour count and reserved byte are 0, then one plane and 32 bits a pixel.
    PutLittleEndian(ico, 0, 2), PutLittleEndian(ico, 1, 2), PutLittleEndian(ico, 32, 2);
    PutLittleEndian(ico, static_cast<uint32_t>(frames[e.Frame].size()), 4);
    PutLittleEndian(ico, offsets[e.Frame], 4);
  }
  for (const TBytes& f : frames)
    ico.insert(ico.end(), f.begin(), f.end());
  return ico;
}

TBytes WithClassName(const String& name, const TBytes& bytes) {
  // The same layout as a picture's Data: the name's length in one byte, the name, then the
  // graphic's bytes.
  TBytes data{static_cast<uint8_t>(name.size())};
  data.insert(data.end(), name.begin(), name.end());
  data.insert(data.end(), bytes.begin(), bytes.end());
  return data;
}

TEST(Icon, ShowsTheFrameNearestThirtyTwoAndDecodesOnlyThat) {
  // Frames the directory does not choose are never decoded: one is no picture, one claims 5792 x 5792.
  TBytes ico = Ico({{16, 0}, {48, 1}, {32, 2}, {0, 3}},
                   {Png(16, clRed), TBytes{1, 2, 3}, Png(32, clLime), Png(8, clBlue, 5792)});
  TIcon icon;
  icon.LoadFromBytes(ico);
  EXPECT_EQ(icon.Width(), 32);
  TBitmap target(32, 32);
  target.Canvas()->Draw(0, 0, &icon);
  EXPECT_EQ(target.Canvas()->Pixel(5, 5), clLime);
  // GraphicSize reads the size from the icon's bytes and finds the same 32 x 32 frame.
  EXPECT_EQ(GraphicSize("TIcon", ico), Point(32, 32));
  // A frame written by the model itself (a bitmap frame with its mask) still reads back.
  TIcon copy;
  copy.LoadFromBytes(icon.SaveToBytes());
  EXPECT_EQ(copy.Width(), 32);
}

// The first `keep` bytes.
TBytes Cut(TBytes bytes, size_t keep) {
  // Keeping more bytes than there are leaves the data unchanged.
  bytes.resize(std::min(keep, bytes.size()));
  return bytes;
}

// A bitmap frame's header alone (BITMAPINFOHEADER, 32 bits a pixel), as its size and height claim.
TBytes BitmapFrameHeader(int32_t width, int32_t height) {
  TBytes header;
  // The header size 40, then width and height as signed values written in their two's-complement
  // bytes.
  PutLittleEndian(header, 40, 4);
  PutLittleEndian(header, static_cast<uint32_t>(width), 4);
  PutLittleEndian(header, static_cast<uint32_t>(height), 4);
  PutLittleEndian(header, 1, 2), PutLittleEndian(header, 32, 2);
  // The fields after the bit count stay zero; the frame has no pixel data at all.
  header.resize(40);
  return header;
}

TEST(Icon, PicturesOverTheImageLimitAreRefusedBeforeDecoding) {
  const TBytes huge = Png(8, clRed, 5792);
  // 200 entries all of side 0, all pointing at the one huge PNG, so every choice the loader can
  // make leads to a frame over the limit.
  std::vector<TIconEntry> many(200, TIconEntry{0, 0});
  struct TCase {
    const char* Name;
    std::function<void()> Load;
    const char* Expected;
  } cases[] = {
      {"icon of many frames", [&] { TIcon().LoadFromBytes(Ico(many, {huge})); },
       "An icon frame of 5792 x 5792 pixels is over the limit of 16777216 pixels"},
      {"icon in a picture", [&] { TPicture().SetData(WithClassName("TIcon", Ico(many, {huge}))); },
       "An icon frame of 5792 x 5792 pixels is over the limit"},
      {"PNG image", [&] { TPngImage().LoadFromBytes(huge); }, "5792 x 5792 pixels is over the limit"},
      // A bitmap frame's header, 32 wide, its height -2^31 (top down, mask included): 2^30 rows.
      {"bitmap frame of the largest height",
       [&] {
         TIcon().LoadFromBytes(Ico({{32, 0}}, {BitmapFrameHeader(32, INT32_MIN)}));
       },
       "An icon frame of 32 x 1073741824 pixels is over the limit"},
      {"directory past the data", [&] { TIcon().LoadFromBytes(Cut(Ico(many, {huge}), 100)); },
       "the directory of 200 frames ends past the data"},
      {"frame past the data",
       [&] {
         // Cutting 10 bytes leaves the directory whole but makes the one frame's extent run past
         // the end; the message counts frames from 1.
         TBytes ico = Ico({{32, 0}}, {Png(32, clRed)});
         TIcon().LoadFromBytes(Cut(ico, ico.size() - 10));
       },
       "frame 1 lies outside the data"},
  };
  for (const TCase& c : cases) {
    try {
      c.Load();
      ADD_FAILURE() << c.Name << ": loaded";
    } catch (const EInvalidGraphic& e) {
      // Only part of each message is compared, so wording around it may change.
      EXPECT_NE(e.Message.find(c.Expected), String::npos) << c.Name << ": " << e.Message;
    }
  }
  // GraphicSize reads the size the header claims without refusing it; for bytes that are no bitmap
  // it gives (0,0) rather than throwing.
  EXPECT_EQ(GraphicSize("TPngImage", huge), Point(5792, 5792));
  EXPECT_EQ(GraphicSize("TBitmap", TBytes{1, 2, 3}), Point(0, 0));
}

TEST(Picture, DataPropertyIsStoredOnlyWhenNotEmpty) {
  TPicture p;
  const TPropInfo* data = TPicture::StaticClass().FindProperty("Data");
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->Kind, TPropKind::Binary);
  // An empty picture's Data is not stored; once the bitmap has a pixel it is.
  EXPECT_FALSE(data->IsStored(&p));
  p.Bitmap()->SetSize(1, 1);
  EXPECT_TRUE(data->IsStored(&p));
  TPicture q;
  data->SetBytes(&q, data->GetBytes(&p));
  EXPECT_EQ(q.Width(), 1);
  // Setting empty bytes through the property empties the picture.
  data->SetBytes(&q, {});
  EXPECT_TRUE(q.Empty());
}

TEST(Picture, BadDataSaysWhatIsWrong) {
  TPicture p;
  auto message = [&](const TBytes& d) {
    try {
      p.SetData(d);
    } catch (const EInvalidGraphic& e) {
      return e.Message;
    }
    return String("no error");
  };
  // The length byte claims 9 characters of class name but only 2 follow.
  EXPECT_NE(message({9, 'T', 'B'}).find("cut short"), String::npos);
  // A well-formed name of no known graphic class is quoted in the message.
  EXPECT_NE(message({4, 'T', 'F', 'o', 'o', 1}).find("\"TFoo\""), String::npos);
  // A known class with bytes that are no icon file: the message mentions an icon.
  EXPECT_NE(message({5, 'T', 'I', 'c', 'o', 'n', 0, 0}).find("icon"), String::npos);
  // After all three failures the picture is still empty: bad data puts nothing into it.
  EXPECT_TRUE(p.Empty());
}

// A picture is read from disk only up to the largest a picture file can be: a huge file is refused by its
// size before it is read, a device that never ends stops at the bound, and a named pipe nobody writes to
// reads as empty instead of hanging the program. A file that cannot be opened says why.
TEST(Picture, FilesThatCannotHoldAPictureAreRefusedWithoutReadingThemWhole) {
  char dir[] = "/tmp/picturefile-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const String folder = dir, huge = folder + "/huge.bmp", pipe = folder + "/pipe.bmp";
  // Longer than the bound, but sparse: it takes no room on the disk.
  int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  // ftruncate to MaxPictureFileBytes + 1 makes a file one byte too long without writing its
  // contents.
  ASSERT_EQ(::ftruncate(fd, MaxPictureFileBytes + 1), 0);
  ASSERT_EQ(::close(fd), 0);
  // A named pipe that no process writes to.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);

  struct TCase {
    String Path, Expected;
  } cases[] = {
      {huge, "The file \"" + huge + "\" is longer than the " + IntToStr(MaxPictureFileBytes) +
                 " bytes a picture file may have"},
      {"/dev/zero", "The file \"/dev/zero\" is longer than the " + IntToStr(MaxPictureFileBytes) +
                        " bytes a picture file may have"},
      {folder, "Cannot open file \"" + folder + "\": it is a folder"},
      {folder + "/missing.bmp", "Cannot open file \"" + folder + "/missing.bmp\": No such file or directory"},
  };
  for (const TCase& c : cases) {
    TBitmap bitmap(2, 2);
    try {
      bitmap.LoadFromFile(c.Path);
      ADD_FAILURE() << c.Path << " was read";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, c.Expected);
    }
    // After each refusal the bitmap still has its old 2 x 2 size: a failed load does not change
    // what it held.
    EXPECT_EQ(bitmap.Width(), 2) << c.Path; // the picture it held is kept
  }
  TPicture picture;
  // The pipe reads as no data, and no data is no picture, so the load throws and the picture stays
  // empty.
  EXPECT_THROW(picture.LoadFromFile(pipe), EInvalidGraphic); // empty: returns at once, no picture
  EXPECT_TRUE(picture.Empty());

  std::remove(huge.c_str());
  std::remove(pipe.c_str());
  rmdir(dir);
}

// ---------------------------------------------------------------------------------------------------------
// Regions and tick count

// A five-pointed star drawn in one stroke: its outline crosses itself, so the centre pentagon is
// enclosed twice.
const TPoint Star[] = {{50, 0}, {79, 90}, {2, 35}, {97, 35}, {20, 90}};

TEST(Region, EvenOddLeavesTheStarsCentreOutWindingTakesIt) {
  // The star's outline crosses itself; with ALTERNATE a point counts when a ray from it crosses
  // the outline an odd number of times, with WINDING when the outline winds round it at all.
  HRGN alternate = CreatePolygonRgn(Star, 5, ALTERNATE);
  HRGN winding = CreatePolygonRgn(Star, 5, WINDING);
  ASSERT_NE(alternate, nullptr);
  ASSERT_NE(winding, nullptr);
  struct {
    int X, Y;
    bool InAlternate, InWinding;
  } cases[] = {{50, 50, false, true}, {50, 10, true, true},  {10, 37, true, true},
               {85, 37, true, true},  {5, 80, false, false}, {50, 85, false, false}};
  for (auto c : cases) {
    EXPECT_EQ(PtInRegion(alternate, c.X, c.Y) != 0, c.InAlternate) << c.X << "," << c.Y;
    EXPECT_EQ(PtInRegion(winding, c.X, c.Y) != 0, c.InWinding) << c.X << "," << c.Y;
  }
  // The region keeps the five vertices it was made from and the fill mode it was given.
  EXPECT_EQ(RegionPoints(alternate).size(), 5u);
  EXPECT_EQ(RegionFillMode(winding), WINDING);
  EXPECT_EQ(DeleteObject(alternate), TRUE);
  EXPECT_EQ(DeleteObject(winding), TRUE);
}

TEST(Region, RectangleCoversHalfOpenPixels) {
  const TPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  HRGN r = CreatePolygonRgn(square, 4, ALTERNATE);
  // As with canvas rectangles, the left and top edges are inside and x = 10 or y = 10 is outside.
  EXPECT_TRUE(PtInRegion(r, 0, 0));
  EXPECT_TRUE(PtInRegion(r, 9, 9));
  EXPECT_FALSE(PtInRegion(r, 10, 5));
  EXPECT_FALSE(PtInRegion(r, 5, 10));
  EXPECT_FALSE(PtInRegion(r, -1, 5));
  DeleteObject(r);
}

TEST(Region, BadArgumentsGiveNoRegion) {
  // Fewer than three points, no points, or a fill mode that is neither ALTERNATE nor WINDING: each
  // gives a null region.
  EXPECT_EQ(CreatePolygonRgn(Star, 2, ALTERNATE), nullptr);
  EXPECT_EQ(CreatePolygonRgn(nullptr, 5, ALTERNATE), nullptr);
  EXPECT_EQ(CreatePolygonRgn(Star, 5, 3), nullptr);
  EXPECT_EQ(DeleteObject(nullptr), FALSE);
  TRegion stock;
  stock.Stock = true;
  EXPECT_EQ(DeleteObject(&stock), TRUE); // left alone: freeing it would be a fault
  // Asking about a null region throws instead of answering false.
  EXPECT_THROW(PtInRegion(nullptr, 0, 0), EInvalidOperation);
}

TEST(TickCount, WrapsAndElapsedTimeStaysRight) {
  uint32_t now = 0xFFFFFF00u;
  // The tick source is replaced so that the count can be set just before the 32-bit wrap.
  SetTickSource([&] { return now; });
  DWORD start = GetTickCount();
  now += 0x200; // past the wrap
  // 0xFFFFFF00 + 0x200 wraps in 32 bits to 0x100.
  EXPECT_EQ(GetTickCount(), 0x100u);
  // Unsigned subtraction wraps back: 0x100 - 0xFFFFFF00 is 0x200 modulo 2^32, so elapsed time
  // measured across the wrap stays right.
  EXPECT_EQ(GetTickCount() - start, 0x200u);
  // A null source puts the real clock back; two reads in a row must then lie less than a second
  // apart.
  SetTickSource(nullptr);
  DWORD a = GetTickCount(), b = GetTickCount();
  EXPECT_LT(b - a, 1000u); // the real clock again: monotonic
}

} // namespace
