// Values from form files meet component code: coordinates, sizes, widths and font heights outside
// the model's range are refused with their place; values at its edges load, compute without
// overflow and paint only what can be seen.
#include <vcl/Buttons.h>
#include <vcl/ComCtrls.h>
#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>
#include <vcl/StdCtrls.h>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>

namespace {

struct FormValues : testing::Test {
  void SetUp() override { Application->Initialize(); }
};

std::unique_ptr<TComponent> Read(std::string_view text) {
  return std::unique_ptr<TComponent>(ReadComponentFromText(text, "v.form", nullptr));
}

// A form holding `body` (already indented), 300 x 200.
String InForm(std::string_view body) {
  return "object F: TForm\n  Width = 300\n  Height = 200\n" + String(body) + "end\n";
}

// What can be seen of a form: a picture no larger than a screen, whatever its size.
std::unique_ptr<TBitmap> Paint(TComponent* root) {
  auto* control = dynamic_cast<TWinControl*>(root);
  auto bitmap = std::make_unique<TBitmap>(320, 240);
  control->PaintTo(bitmap->Canvas(), 0, 0);
  return bitmap;
}

TEST_F(FormValues, StoredValuesOutsideTheModelsRangeAreRefusedWithTheirPlace) {
  struct TCase {
    const char* Name;
    String Text;
    const char* Message;
  };
  const TCase cases[] = {
      {"left", InForm("  object B: TButton\n    Left = 2147483647\n  end\n"),
       "v.form:5:12: expected an integer from -1000000 to 1000000 for Left, found 2147483647"},
      {"top", InForm("  object B: TButton\n    Top = -1000001\n  end\n"),
       "v.form:5:11: expected an integer from -1000000 to 1000000 for Top, found -1000001"},
      {"width", InForm("  object B: TButton\n    Width = 1000001\n  end\n"),
       "v.form:5:13: expected an integer from 0 to 1000000 for Width, found 1000001"},
      {"negative height", InForm("  object B: TButton\n    Height = -1\n  end\n"),
       "v.form:5:14: expected an integer from 0 to 1000000 for Height, found -1"},
      {"client width", "object F: TForm\n  ClientWidth = 2147483647\nend\n",
       "v.form:2:17: expected an integer from 0 to 1000000 for ClientWidth, found 2147483647"},
      {"font height", InForm("  object L: TLabel\n    Font.Height = -2147483648\n  end\n"),
       "v.form:5:19: expected an integer from -10000 to 10000 for Height, found -2147483648"},
      {"panel border", InForm("  object P: TPanel\n    BorderWidth = 2147483647\n  end\n"),
       "v.form:5:19: expected an integer from 0 to 1000000 for BorderWidth, found 2147483647"},
      {"panel bevel", InForm("  object P: TPanel\n    BevelWidth = 2147483647\n  end\n"),
       "v.form:5:18: expected an integer from 0 to 1000000 for BevelWidth, found 2147483647"},
      {"pen", InForm("  object S: TShape\n    Pen.Width = 2147483647\n  end\n"),
       "v.form:5:17: expected an integer from 0 to 1000000 for Width, found 2147483647"},
      {"speed button margin", InForm("  object S: TSpeedButton\n    Margin = 2147483647\n  end\n"),
       "v.form:5:14: expected an integer from -1 to 1000000 for Margin, found 2147483647"},
      {"bit button spacing", InForm("  object S: TBitBtn\n    Spacing = -2147483648\n  end\n"),
       "v.form:5:15: expected an integer from -1 to 1000000 for Spacing, found -2147483648"},
      {"list box item height", InForm("  object L: TListBox\n    ItemHeight = 2147483647\n  end\n"),
       "v.form:5:18: expected an integer from 0 to 1000000 for ItemHeight, found 2147483647"},
  };
  for (const TCase& k : cases) {
    try {
      Read(k.Text);
      ADD_FAILURE() << k.Name << ": loaded";
    } catch (const EFormFileError& e) {
      EXPECT_EQ(String(e.Message), k.Message) << k.Name;
    }
  }
}

// The largest values the model takes: each loads, its geometry saturates instead of wrapping
// (UBSan watches the arithmetic) and the form paints at once, whatever it asks for.
TEST_F(FormValues, ValuesAtTheEdgesOfTheRangeLoadComputeAndPaint) {
  struct TCase {
    const char* Name;
    String Text;
    std::function<void(TComponent*)> Check;
  };
  auto child = [](TComponent* root, const char* name) {
    return dynamic_cast<TControl*>(root->FindComponent(name));
  };
  const TCase cases[] = {
      {"client width at the edge",
       "object F: TForm\n  ClientWidth = 1000000\n  ClientHeight = 1000000\nend\n",
       [](TComponent* root) {
         auto* form = static_cast<TForm*>(root);
         EXPECT_EQ(form->Width(), 1000000) << "the frame is added, then the size saturates";
         EXPECT_NE(WriteComponentToText(root).find("Width = 1000000\n"), String::npos);
       }},
      {"controls at the far corners",
       InForm("  object A: TButton\n    Left = 1000000\n    Top = 1000000\n    Width = 1000000\n"
              "    Height = 1000000\n  end\n  object B: TButton\n    Left = -1000000\n    Top = -1000000\n  "
              "end\n"),
       [&](TComponent* root) { EXPECT_EQ(child(root, "A")->BoundsRect().Right, 2000000); }},
      {"panel with the widest border and bevels",
       InForm(
           "  object P: TPanel\n    Align = alClient\n    BevelInner = bvRaised\n    BevelWidth = 1000000\n"
           "    BorderWidth = 1000000\n    object B: TPanel\n      Align = alClient\n    end\n  end\n"),
       [&](TComponent* root) { EXPECT_EQ(child(root, "B")->Width(), 0); }},
      {"huge panel, huge bevel",
       InForm("  object P: TPanel\n    Width = 1000000\n    Height = 1000000\n    BevelWidth = 1000000\n  "
              "end\n"),
       nullptr},
      {"shape with the widest pen",
       InForm("  object S: TShape\n    Width = 1000000\n    Height = 1000000\n    Pen.Width = 1000000\n"
              "    Shape = stRoundRect\n  end\n"),
       nullptr},
      {"bevel as large as can be",
       InForm("  object B: TBevel\n    Width = 1000000\n    Height = 1000000\n    Shape = bsFrame\n  end\n"),
       nullptr},
      {"tallest font", InForm("  object L: TLabel\n    Caption = 'Wide'\n    Font.Height = -10000\n  end\n"),
       [&](TComponent* root) { EXPECT_EQ(static_cast<TLabel*>(child(root, "L"))->Font()->Size(), 7500); }},
      {"speed button margin and spacing",
       InForm("  object S: TSpeedButton\n    Width = 1000000\n    Caption = 'Go'\n    Margin = 1000000\n"
              "    Spacing = 1000000\n    Layout = blGlyphRight\n  end\n"),
       nullptr},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    auto root = Read(k.Text);
    if (k.Check) k.Check(root.get());
    Paint(root.get());
  }
}

// Geometry set from code saturates too: the sum of a huge client size and a frame, a font size
// turned into pixels, bounds past the range.
TEST_F(FormValues, GeometryFromCodeSaturates) {
  TForm form(nullptr);
  form.SetClientWidth(INT_MAX);
  EXPECT_EQ(form.Width(), MaxCoord);
  form.SetBounds(INT_MIN, INT_MAX, INT_MIN, INT_MAX);
  EXPECT_EQ(form.BoundsRect(), Rect(MinCoord, MaxCoord, MinCoord, 2 * MaxCoord));
  TFont font;
  font.SetSize(INT_MAX);
  EXPECT_EQ(font.Height(), -MaxFontHeight);
  font.SetSize(INT_MIN);
  EXPECT_EQ(font.Height(), MaxFontHeight);
  font.SetHeight(INT_MIN);
  EXPECT_EQ(font.Size(), 7500);
}

// Where the reader refuses a control, the form says which block: a control needs a windowed
// control around it.
TEST_F(FormValues, AControlInsideAComponentWithoutControlsIsRefusedAtItsObjectLine) {
  const char* text = "object F: TForm\n  object T: TTimer\n    object B: TButton\n      Caption = 'x'\n"
                     "    end\n  end\nend\n";
  try {
    Read(text);
    ADD_FAILURE() << "loaded";
  } catch (const EFormFileError& e) {
    EXPECT_EQ(String(e.Message),
              "v.form:3:5: cannot place B: a TButton cannot stand inside TTimer, which holds "
              "no controls");
  }
  // A component without a parent of its own may still stand in any block.
  auto root = Read("object F: TForm\n  object P: TPanel\n    object T: TTimer\n    end\n  end\nend\n");
  EXPECT_NE(root->FindComponent("T"), nullptr);
}

// A frame wider than its rectangle paints what a frame just closing it paints: the rings after
// the rectangle has closed add nothing, and are not drawn one by one.
TEST_F(FormValues, AFrameWiderThanItsRectangleEndsWhereTheRectangleCloses) {
  auto paint = [](int width) {
    auto bitmap = std::make_unique<TBitmap>(40, 30);
    TRect r = Rect(0, 0, 40, 30);
    Frame3D(bitmap->Canvas(), r, clRed, clBlue, width);
    EXPECT_EQ(r, Rect(width, width, 40 - width, 30 - width));
    return bitmap;
  };
  auto closing = paint(15), wide = paint(MaxCoord);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(wide->Canvas()->Pixel(x, y), closing->Canvas()->Pixel(x, y)) << x << "," << y;
}

} // namespace
