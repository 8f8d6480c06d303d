// Common controls of lists and trees: collections in form files, image lists, tree views, list views,
// and the screen cursor.
#include <vcl/ComCtrls.h>
#include <vcl/Forms.h>

#include "NativeInput.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace {

// Paints the control's client area into an off-screen bitmap of the same size, so a test can read
// pixels without the window being shown.
std::unique_ptr<TBitmap> Render(TWinControl* control) {
  auto bitmap = std::make_unique<TBitmap>(control->ClientWidth(), control->ClientHeight());
  control->PaintWindow(bitmap->Canvas(), control->ClientRect());
  return bitmap;
}

// Reads one pixel through the bitmap's canvas; tests compare it with a TColor directly, or with
// ColorToRGB of a system colour.
TColor Px(const TBitmap& b, int x, int y) {
  return b.Canvas()->Pixel(x, y);
}

// A strip of `colours.size()` pictures of 16 x 16: each filled with its colour except its bottom-left
// pixel, which is white (the picture's transparent colour).
std::unique_ptr<TBitmap> Strip(const std::vector<TColor>& colours) {
  // Each picture takes one 16-pixel slot, so the strip for three colours is 48 x 16, and picture i
  // starts at x = 16 * i.
  auto strip = std::make_unique<TBitmap>(16 * static_cast<int>(colours.size()), 16);
  for (size_t i = 0; i < colours.size(); ++i) {
    strip->Canvas()->Brush()->SetColor(colours[i]);
    strip->Canvas()->FillRect(Bounds(16 * static_cast<int>(i), 0, 16, 16));
    // Row 15 is the last row, so (16 * i, 15) is each picture's bottom-left pixel; the image list
    // takes that pixel's colour as transparent.
    strip->Canvas()->SetPixel(16 * static_cast<int>(i), 15, clWhite);
  }
  return strip;
}

TBytes StripData(const TBitmap& strip) {
  // The data starts with the length 7 and then the seven letters of TBitmap, followed by the
  // bitmap's own bytes; SetBitmapData and the form-file Bitmap property both take this layout.
  TBytes data{7, 'T', 'B', 'i', 't', 'm', 'a', 'p'};
  TBytes bmp = strip.SaveToBytes();
  data.insert(data.end(), bmp.begin(), bmp.end());
  return data;
}

String HexOf(const TBytes& bytes) {
  // Two hex digits per byte, in byte order, which is how a binary property is written between
  // braces in a form file.
  String hex;
  for (uint8_t b : bytes)
    hex += IntToHex(b, 2);
  return hex;
}

struct ComCtrls : testing::Test {
  // Each test gets a new 400 x 300 form. The form owns everything Make creates, so resetting Form
  // at teardown frees those components too.
  void SetUp() override {
    Application->Initialize();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 400, 300);
  }
  template <class T> T* Make() {
    auto* c = new T(Form.get());
    // Only controls get a parent and so appear on the form; a non-visual component such as
    // TImageList is only owned.
    if constexpr (std::is_base_of_v<TControl, T>) c->SetParent(Form.get());
    return c;
  }
  std::unique_ptr<TForm> Form;
};

// ---------------------------------------------------------------------------------------------------------
// Collections and references in form files

String WindowForm(const TBytes& pictures) {
  // Several details are placed on purpose: the tree's StateImages names ImageList1, which is
  // declared further down; the tree's nodes are not in sorted order; and the list's MultiSelect
  // comes before its two selected items.
  return "object Form1: TForm\n"
         "  object tvAliasNames: TTreeView\n"
         "    Width = 160\n"
         "    ShowLines = False\n"
         "    SortType = stText\n"
         "    StateImages = ImageList1\n"
         "    Items = <\n"
         "      item\n"
         "        Text = 'Sales'\n"
         "        StateIndex = 1\n"
         "        Items = <\n"
         "          item\n"
         "            Text = 'Orders'\n"
         "            Selected = True\n"
         "          end>\n"
         "      end\n"
         "      item\n"
         "        Text = 'Archive'\n"
         "      end>\n"
         "  end\n"
         "  object lvTableNames: TListView\n"
         "    Columns = <\n"
         "      item\n"
         "        Caption = 'Table Names'\n"
         "        Width = 180\n"
         "      end>\n"
         "    MultiSelect = True\n"
         "    ViewStyle = vsReport\n"
         "    Items = <\n"
         "      item\n"
         "        Caption = 'b'\n"
         "        Selected = True\n"
         "      end\n"
         "      item\n"
         "        Caption = 'a'\n"
         "        Selected = True\n"
         "      end>\n"
         "  end\n"
         "  object StatusBar1: TStatusBar\n"
         "    Panels = <\n"
         "      item\n"
         "        Width = 50\n"
         "      end\n"
         "      item\n"
         "        Text = 'Ready'\n"
         "        Width = 80\n"
         "      end>\n"
         "  end\n"
         "  object ImageList1: TImageList\n"
         "    Bitmap = {" +
         HexOf(pictures) +
         "}\n"
         "  end\n"
         "end\n";
}

TEST_F(ComCtrls, CollectionsAndReferencesRoundTripThroughFormFiles) {
  // Three pictures, red, lime and blue, so the image list must report a Count of 3 after the strip
  // is split.
  String text = WindowForm(StripData(*Strip({clRed, clLime, clBlue})));
  // The reader hands back a root that nobody else owns, and unique_ptr frees it along with its
  // parts.
  std::unique_ptr<TComponent> root(ReadComponentFromText(text, "window.form", nullptr));
  auto* tree = dynamic_cast<TTreeView*>(root->FindComponent("tvAliasNames"));
  auto* list = dynamic_cast<TListView*>(root->FindComponent("lvTableNames"));
  auto* bar = dynamic_cast<TStatusBar*>(root->FindComponent("StatusBar1"));
  auto* images = dynamic_cast<TImageList*>(root->FindComponent("ImageList1"));
  ASSERT_TRUE(tree && list && bar && images);
  // The reference names a component further down the file.
  EXPECT_EQ(tree->StateImages(), images);
  EXPECT_EQ(images->Count(), 3);
  ASSERT_EQ(list->Columns()->Count(), 1);
  EXPECT_EQ(list->Columns()->Items(0)->Caption(), "Table Names");
  EXPECT_EQ(list->Columns()->Items(0)->Width(), 180);
  ASSERT_EQ(bar->Panels()->Count(), 2);
  EXPECT_EQ(bar->Panels()->Items(0)->Text(), "");
  EXPECT_EQ(bar->Panels()->Items(1)->Text(), "Ready");
  EXPECT_EQ(bar->Panels()->Items(1)->Width(), 80);
  // Nodes and items: sorted by text, nested, with their pictures and the selection.
  ASSERT_EQ(tree->Items()->Count(), 3);
  // With stText the flattened order is Archive, Sales, then Orders (Sales' child). Sales moves
  // from index 0 in the file to index 1, and Orders is index 2.
  TTreeNode* sales = tree->Items()->Item(1);
  EXPECT_EQ(tree->Items()->Item(0)->Text(), "Archive");
  EXPECT_EQ(sales->Text(), "Sales");
  EXPECT_EQ(sales->StateIndex(), 1);
  EXPECT_EQ(tree->Items()->Item(2)->Parent(), sales);
  EXPECT_EQ(tree->Selected(), tree->Items()->Item(2));
  // Orders was read as selected, so its parent is expanded to keep it visible, and the writer then
  // adds Expanded = True under Sales.
  EXPECT_TRUE(sales->Expanded()); // the selection is in sight
  ASSERT_EQ(list->Items()->Count(), 2);
  // Both items stay selected, which is only possible if MultiSelect was already applied when the
  // items were read.
  EXPECT_EQ(list->SelCount(), 2); // MultiSelect, read further up, holds for the items

  // Each find below looks for an exact block, indentation included, so any change to the writer's
  // layout or property order shows up here.
  String written = WriteComponentToText(root.get());
  // Inside an item the stored-property rule holds: the default Alignment and an empty Text are left out.
  EXPECT_NE(written.find("    Columns = <\n"
                         "      item\n"
                         "        Caption = 'Table Names'\n"
                         "        Width = 180\n"
                         "      end>\n"),
            String::npos)
      << written;
  EXPECT_NE(written.find("    Panels = <\n"
                         "      item\n"
                         "        Width = 50\n"
                         "      end\n"
                         "      item\n"
                         "        Text = 'Ready'\n"
                         "        Width = 80\n"
                         "      end>\n"),
            String::npos)
      << written;
  EXPECT_NE(written.find("    StateImages = ImageList1\n"), String::npos);
  EXPECT_NE(written.find("      item\n"
                         "        Text = 'Sales'\n"
                         "        StateIndex = 1\n"
                         "        Expanded = True\n"
                         "        Items = <\n"
                         "          item\n"
                         "            Text = 'Orders'\n"
                         "            Selected = True\n"
                         "          end>\n"
                         "      end>\n"),
            String::npos)
      << written;
  // Reading the written text and writing it again must give the same text, so nothing is lost or
  // added across a second round.
  std::unique_ptr<TComponent> again(ReadComponentFromText(written, "written.form", nullptr));
  EXPECT_EQ(WriteComponentToText(again.get()), written);

  // An empty collection is the default and is not written; freeing the image list clears the reference.
  bar->Panels()->Clear();
  // Deleting the image list must send the tree a removal notification that clears StateImages.
  // Otherwise the next write would name a freed component.
  delete images;
  written = WriteComponentToText(root.get());
  EXPECT_EQ(written.find("Panels"), String::npos);
  EXPECT_EQ(tree->StateImages(), nullptr);
  EXPECT_EQ(written.find("StateImages"), String::npos);
}

// Each Expected value is matched as a substring of the error message. That allows the last case,
// whose message continues past "to", to check only the prefix.
TEST_F(ComCtrls, MalformedCollectionBlocksNameFileLineAndColumn) {
  struct TCase {
    const char* Body; // inside `object StatusBar1: TStatusBar` on line 2
    const char* Expected;
  } cases[] = {
      {"  Panels = 5\n", "bad.form:2:12: expected '<' starting a collection for Panels, found 5"},
      {"  Panels = <\n    item\n      Width = 50\n",
       "bad.form:6:1: expected 'item' or '>' closing the collection Panels of line 2, found end of file"},
      {"  Panels = <\n    item\n      Colour = 1\n    end>\n",
       "bad.form:4:7: expected a published property of "
       "TStatusPanel, found Colour"},
      {"  Panels = <\n    item\n    end\n  end\n",
       "bad.form:5:3: expected 'item' or '>' closing the collection Panels of line 2, found end"},
      {"  Panels = <\n    item\n      object X: TButton\n      end\n    end>\n",
       "bad.form:4:7: expected a property name or 'end' closing the item of line 3, found object"},
      {"  Panels = < item Width = -1 end>\n", "bad.form:2:27: expected an integer from 0 to"},
  };
  for (const TCase& c : cases) {
    // A line of its own, "end", closes the StatusBar1 object after whatever body the case
    // supplies.
    String text = String("object StatusBar1: TStatusBar\n") + c.Body + "end\n";
    try {
      // If the text is wrongly accepted, the root is deleted so it does not leak, and then the
      // test is failed.
      delete ReadComponentFromText(text, "bad.form", nullptr);
      ADD_FAILURE() << "read without error:\n" << text;
    } catch (const EFormFileError& e) {
      EXPECT_NE(String(e.what()).find(c.Expected), String::npos) << e.what() << "\nexpected: " << c.Expected;
    }
  }
}

TEST_F(ComCtrls, NestedNodesReadUpToTheDepthTheWriterWritesBack) {
  // Each level adds one "Items = < item Text = 'Li'" line, and all the "end>" lines follow. So
  // `levels` levels give a chain of nodes, each the only child of the one before it.
  auto nested = [](int levels) {
    String text = "object Tree: TTreeView\n";
    for (int i = 0; i < levels; ++i)
      text += "Items = < item Text = 'L" + IntToStr(i) + "'\n";
    for (int i = 0; i < levels; ++i)
      text += "end>\n";
    return text + "end\n";
  };
  // 24 levels is the deepest nesting the reader accepts. The chain gives 24 nodes, and the last
  // one sits at Level 23.
  std::unique_ptr<TComponent> deep(ReadComponentFromText(nested(24), "deep.form", nullptr));
  auto* tree = static_cast<TTreeView*>(deep.get());
  EXPECT_EQ(tree->Items()->Count(), 24);
  EXPECT_EQ(tree->Items()->Item(23)->Level(), 23);
  // The writer must be able to write back all 24 levels, and the re-read copy must write the same
  // text.
  String written = WriteComponentToText(deep.get());
  std::unique_ptr<TComponent> again(ReadComponentFromText(written, "written.form", nullptr));
  EXPECT_EQ(WriteComponentToText(again.get()), written);
  try {
    delete ReadComponentFromText(nested(25), "deeper.form", nullptr);
    ADD_FAILURE() << "25 levels were read";
  } catch (const EFormFileError& e) {
    EXPECT_NE(
        String(e.what()).find("deeper.form:26:9: expected '>' (collections nest at most 24 levels deep)"),
        String::npos)
        << e.what();
  }
}

// ---------------------------------------------------------------------------------------------------------
// Image lists

TEST_F(ComCtrls, ImageListSplitsItsStripAndDrawsWithTransparency) {
  auto* images = Make<TImageList>();
  // The default picture size evidently matches the 16 x 16 slots, since the 48-pixel strip is
  // split into exactly three pictures.
  images->SetBitmapData(StripData(*Strip({clRed, clLime, clBlue})));
  ASSERT_EQ(images->Count(), 3);
  TBitmap target(40, 20);
  target.Canvas()->Brush()->SetColor(clYellow);
  target.Canvas()->FillRect(Rect(0, 0, 40, 20));
  // Picture 1 is the lime one. Drawn at (2, 2), it covers 2..17 on both axes, and its bottom-left
  // pixel lands at (2, 17).
  images->Draw(target.Canvas(), 2, 2, 1);
  // Index 3 is one past the last picture and -1 is before the first; neither should draw anything.
  // The yellow at (30, 10) checks that.
  images->Draw(target.Canvas(), 20, 2, 3); // out of range: nothing
  images->Draw(target.Canvas(), 20, 2, -1);
  EXPECT_EQ(Px(target, 10, 10), clLime);
  // The white pixel counts as transparent, so the yellow background shows through there. The next
  // pixel along the same row is still lime.
  EXPECT_EQ(Px(target, 2, 17), clYellow); // the bottom-left pixel's colour is transparent
  EXPECT_EQ(Px(target, 3, 17), clLime);
  EXPECT_EQ(Px(target, 30, 10), clYellow);

  // Stored and read back, the pictures keep their pixels.
  auto* copy = Make<TImageList>();
  // BitmapData gives back data in the same layout that SetBitmapData reads, so one list can be
  // copied into another.
  copy->SetBitmapData(images->BitmapData());
  ASSERT_EQ(copy->Count(), 3);
  TBitmap picture;
  // GetBitmap copies picture 2, the blue one, into `picture` along with its transparent colour.
  copy->GetBitmap(2, &picture);
  EXPECT_EQ(Px(picture, 8, 8), clBlue);
  EXPECT_EQ(picture.TransparentColor(), clWhite);

  // A mask: white is transparent, whatever the picture shows there.
  TBitmap image(16, 16), mask(16, 16);
  image.Canvas()->Brush()->SetColor(clRed);
  image.Canvas()->FillRect(Rect(0, 0, 16, 16));
  mask.Canvas()->Brush()->SetColor(clBlack);
  mask.Canvas()->FillRect(Rect(0, 0, 16, 16));
  mask.Canvas()->Brush()->SetColor(clWhite);
  // The left half of the mask is white (0..7) and the right half is black (8..15). Drawn at (0,
  // 0), x = 4 should show the background and x = 12 should show red.
  mask.Canvas()->FillRect(Rect(0, 0, 8, 16));
  // Add appends after the three pictures from the strip, so the new index is 3.
  int index = images->Add(&image, &mask);
  EXPECT_EQ(index, 3);
  target.Canvas()->Brush()->SetColor(clYellow);
  target.Canvas()->FillRect(Rect(0, 0, 40, 20));
  images->Draw(target.Canvas(), 0, 0, index);
  EXPECT_EQ(Px(target, 4, 4), clYellow);
  EXPECT_EQ(Px(target, 12, 4), clRed);

  // A strip that is no row of pictures is refused and the list keeps what it had.
  EXPECT_THROW(images->SetBitmapData(StripData(TBitmap(20, 16))), EInvalidGraphic);
  EXPECT_EQ(images->Count(), 4);
  // Only the start of the header, too short to hold a class name and a bitmap; this must fail with
  // EInvalidGraphic too.
  EXPECT_THROW(images->SetBitmapData(TBytes{9, 'T', 'B'}), EInvalidGraphic);
  // Changing the picture size drops the pictures.
  images->SetWidth(32);
  // Pictures of the old size do not fit the new size, so changing Width empties the list.
  EXPECT_EQ(images->Count(), 0);
}

// A 256-colour run-length BMP that claims `width` x `height` pixels in a few dozen bytes: its runs
// end the picture at once.
TBytes RunLengthBmp(int width, int height) {
  TBytes bmp;
  // Writes `v` in little-endian order using `bytes` bytes, which is the byte order of BMP header
  // fields.
  auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
      bmp.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  // The pixel data starts after the 14-byte file header, the 40-byte info header and a two-entry
  // palette of 4 bytes per entry, at offset 62.
  const uint32_t pixelsAt = 14 + 40 + 2 * 4;
  bmp = {'B', 'M'};
  // File size (62 plus the two pixel bytes), a reserved zero field, then the offset of the pixel
  // data.
  put(pixelsAt + 2, 4), put(0, 4), put(pixelsAt, 4);
  // The claimed width and height come straight from the arguments. Nothing in the file backs them,
  // because the run-length data ends at once.
  put(40, 4), put(static_cast<uint32_t>(width), 4), put(static_cast<uint32_t>(height), 4);
  // One plane, 8 bits per pixel, compression 1, 2 bytes of image data, then the horizontal and
  // vertical resolution.
  put(1, 2), put(8, 2), put(1 /* run-length, 8 bits */, 4), put(2, 4), put(2835, 4), put(2835, 4);
  // Both palette counts are 2, matching the two palette entries written next.
  put(2, 4), put(2, 4);
  put(0x000000, 4), put(0xFFFFFF, 4); // the palette
  // In 8-bit run-length data, the pair 0, 1 ends the picture, so no pixel is ever stored.
  bmp.push_back(0), bmp.push_back(1); // end of picture
  return bmp;
}

TEST_F(ComCtrls, ImageListRefusesStripsOfTooManyPicturesBeforeDecodingThem) {
  struct TCase {
    // The image list's Width and Height give the picture size, and StripWidth and StripHeight give
    // the size the BMP claims. For example, in the 33000000-wide strip with 1024-wide pictures,
    // 33000000 / 1024 = 32226 pictures, more than 4096.
    int Width, Height, StripWidth, StripHeight;
    const char* Expected; // empty: loads
  } cases[] = {
      {1, 1, 33000000, 1, "33000000 pictures are more than the 4096 an image list may hold"},
      {1024, 1, 33000000, 1, "32226 pictures are more than the 4096 an image list may hold"},
      {1, 1, 4097, 1, "4097 pictures are more than the 4096 an image list may hold"},
      {1024, 1024, 5 * 1024, 1024, "5 pictures of 1024 x 1024 are more than the 4194304 pixels"},
      {16, 1, 16, 300000, "strip of 16 x 300000 is more than the 4194304 pixels"},
      {1, 1, 4096, 1, ""},
  };
  for (const TCase& c : cases) {
    TBytes data{7, 'T', 'B', 'i', 't', 'm', 'a', 'p'};
    TBytes bmp = RunLengthBmp(c.StripWidth, c.StripHeight);
    data.insert(data.end(), bmp.begin(), bmp.end());
    String text = "object Form1: TForm\n  object ImageList1: TImageList\n    Height = " + IntToStr(c.Height) +
                  "\n    Width = " + IntToStr(c.Width) + "\n    Bitmap = {" + HexOf(data) + "}\n  end\nend\n";
    try {
      std::unique_ptr<TComponent> root(ReadComponentFromText(text, "bomb.form", nullptr));
      auto* images = static_cast<TImageList*>(root->FindComponent("ImageList1"));
      EXPECT_STREQ(c.Expected, "") << "loaded " << images->Count() << " pictures";
      // With 1 x 1 pictures, a 4096 x 1 strip holds exactly 4096 pictures, the most an image list
      // may hold, so that case loads.
      EXPECT_EQ(images->Count(), c.StripWidth / c.Width);
    } catch (const EFormFileError& e) {
      // A refused strip is reported as a form-file error that names the file. Every case that does
      // load has an empty Expected, which the line above checks.
      EXPECT_NE(String(e.what()).find("bomb.form:"), String::npos) << e.what();
      EXPECT_NE(String(e.what()).find(c.Expected), String::npos) << e.what() << "\nexpected: " << c.Expected;
      EXPECT_STRNE(c.Expected, "") << e.what();
    }
  }
  // Adding one by one stops at the same bounds, and the list keeps what it had.
  auto* images = Make<TImageList>();
  // 1024 x 1024 pictures: four of them come to 4194304 pixels, which is exactly the limit, so a
  // fifth would go past it.
  images->SetWidth(1024);
  images->SetHeight(1024);
  TBitmap picture(1, 1);
  for (int i = 0; i < 4; ++i)
    images->Add(&picture, nullptr);
  // The fifth Add would go past the pixel limit and throws. The count stays at 4, so the failed
  // Add changes nothing.
  EXPECT_THROW(images->Add(&picture, nullptr), EInvalidGraphic);
  EXPECT_EQ(images->Count(), 4);
}

// ---------------------------------------------------------------------------------------------------------
// Tree views

TEST_F(ComCtrls, TreeViewSelectsByClickAndKeysAndReportsOnlyRealChanges) {
  auto* tree = Make<TTreeView>();
  tree->SetBounds(0, 0, 160, 200);
  std::vector<String> changes;
  tree->OnChange = [&](TObject*, TTreeNode* node) { changes.push_back(node ? node->Text() : "nil"); };
  TTreeNode* a = tree->Items()->Add(nullptr, "Alpha");
  // Add with an existing node adds a sibling, so Beta is a second root node. AddChild puts Child
  // under Beta, and Child starts folded.
  TTreeNode* b = tree->Items()->Add(a, "Beta");
  tree->Items()->AddChild(b, "Child");
  EXPECT_EQ(tree->Selected(), nullptr);
  EXPECT_EQ(tree->Items()->Count(), 3);

  TRect row = tree->NodeRect(b);
  // Clicking at y = row.Top + 2 falls inside Beta's row, so this selects Beta and reports one
  // change.
  tree->MouseDown(mbLeft, {}, 60, row.Top + 2);
  EXPECT_EQ(tree->Selected(), b);
  EXPECT_TRUE(b->Selected());
  tree->SetSelected(b); // the same node again: nothing happens
  // Selecting the same node again, whether through SetSelected or a second click, must not add a
  // change event.
  tree->MouseDown(mbLeft, {}, 60, row.Top + 2);
  int key = VK_UP;
  tree->KeyDown(key, {});
  // A key the tree handles comes back as 0, so a form or parent does not act on it as well.
  EXPECT_EQ(key, 0);
  EXPECT_EQ(tree->Selected(), a);
  key = VK_UP; // already at the top
  tree->KeyDown(key, {});
  key = VK_DOWN;
  tree->KeyDown(key, {});
  key = VK_DOWN; // Child is folded away: Beta stays
  tree->KeyDown(key, {});
  // Only three real changes happened: Beta from the click, Alpha from the first Up, Beta from the
  // first Down. The repeat selections and the moves at either end added nothing.
  EXPECT_EQ(changes, (std::vector<String>{"Beta", "Alpha", "Beta"}));

  // Clearing drops the selection without a change event (a handler would be handed a freed node).
  tree->Items()->Clear();
  EXPECT_EQ(tree->Selected(), nullptr);
  EXPECT_EQ(tree->Items()->Count(), 0);
  EXPECT_EQ(changes.size(), 3u);
  EXPECT_EQ(tree->Items()->GetFirstNode(), nullptr);
}

TEST_F(ComCtrls, TreeViewKeepsSiblingsSortedByText) {
  auto* tree = Make<TTreeView>();
  tree->Items()->Add(nullptr, "delta");
  tree->Items()->Add(nullptr, "Bravo");
  TTreeNode* first = tree->Items()->Add(nullptr, "charlie");
  // Switching SortType on sorts the nodes that are already there, ignoring case, so Bravo comes
  // before charlie.
  tree->SetSortType(stText);
  auto texts = [&] {
    std::vector<String> t;
    for (int i = 0; i < tree->Items()->Count(); ++i)
      t.push_back(tree->Items()->Item(i)->Text());
    return t;
  };
  EXPECT_EQ(texts(), (std::vector<String>{"Bravo", "charlie", "delta"}));
  tree->Items()->Add(nullptr, "alpha");
  // Renaming a node moves it among its siblings, so charlie, now echo, moves after delta.
  first->SetText("echo");
  TTreeNode* child = tree->Items()->AddChild(first, "zulu");
  tree->Items()->AddChild(first, "yankee");
  // Item(i) walks the nodes in display order: echo's children follow echo, and they are sorted
  // among themselves.
  EXPECT_EQ(texts(), (std::vector<String>{"alpha", "Bravo", "delta", "echo", "yankee", "zulu"}));
  EXPECT_EQ(child->Index(), 1);
  EXPECT_EQ(child->Parent(), first);
  EXPECT_EQ(first->Index(), 3);
  // The tree holds six nodes, indexes 0 to 5, so index 6 is out of range.
  EXPECT_THROW(tree->Items()->Item(6), EListError);
}

// A form holding one view of class `viewClass` whose `Items` are `items`, read from text.
std::unique_ptr<TComponent> ReadView(const String& viewClass, const String& properties, const String& items) {
  // The form is 300 high and the view 100 high. With 60 tree nodes, the last one is well below the
  // visible rows unless the view scrolls.
  return std::unique_ptr<TComponent>(ReadComponentFromText(
      "object Form1: TForm\n  Height = 300\n"
      "  object View1: " +
          viewClass + "\n    Height = 100\n" + properties + "    Items = <" + items + ">\n  end\nend\n",
      "view.form", nullptr));
}

String Item(const String& text, bool selected, const String& textProperty = "Caption") {
  // Builds one collection item whose text property is `textProperty`: Caption for list items, Text
  // for tree nodes.
  return "\n      item\n        " + textProperty + " = '" + text + "'\n" +
         (selected ? "        Selected = True\n" : "") + "      end";
}

TEST_F(ComCtrls, ItemsReadFromAFormFileAreSortedAndSelectedAsIfAddedOneByOne) {
  // Equal texts but for case keep the file's order; without MultiSelect the last selection read stays.
  String items = Item("b", true) + Item("a", false) + Item("B", true) + Item("c", false);
  // Sorted by text with ties kept in file order, the items become a, b, B, c. Both b and B were
  // selected, but without MultiSelect only the last one read, B, stays selected.
  auto root = ReadView("TListView", "    SortType = stText\n", items);
  auto* list = static_cast<TListView*>(root->FindComponent("View1"));
  String order;
  for (int i = 0; i < list->Items()->Count(); ++i)
    order += list->Items()->Item(i)->Caption() + (list->Items()->Item(i)->Selected() ? "*" : "");
  EXPECT_EQ(order, "abB*c");
  EXPECT_EQ(list->SelCount(), 1);

  String nodes;
  // The nodes are written from n1060 down to n1001, and only n1001, the last one in the file, is
  // selected.
  for (int i = 60; i > 0; --i)
    nodes += Item("n" + IntToStr(1000 + i), i == 1, "Text");
  root = ReadView("TTreeView", "    SortType = stText\n", nodes);
  auto* tree = static_cast<TTreeView*>(root->FindComponent("View1"));
  EXPECT_EQ(tree->Items()->Item(0)->Text(), "n1001");
  EXPECT_EQ(tree->Items()->Item(59)->Text(), "n1060");
  // The selection read is the first node once sorted, and in sight.
  EXPECT_EQ(tree->Selected(), tree->Items()->Item(0));
  // Once sorted, the selected n1001 is the first node, so the view does not need to scroll.
  EXPECT_EQ(tree->TopRow(), 0);
  root = ReadView("TTreeView", "", nodes);
  tree = static_cast<TTreeView*>(root->FindComponent("View1"));
  ASSERT_EQ(tree->Selected(), tree->Items()->Item(59));
  // Without sorting, n1001 stays last (index 59). The view scrolls so that its row ends within the
  // client height, which the next lines check.
  EXPECT_GT(tree->TopRow(), 0);
  TRect row = tree->NodeRect(tree->Selected());
  EXPECT_LE(row.Bottom, tree->ClientHeight());
}

TEST_F(ComCtrls, AddingAStoredItemKeepsWhatTheProgramAddedMeanwhile) {
  auto* list = Make<TListView>();
  list->Items()->Add()->SetCaption("first");
  // StoredItems is the collection the form file reads into; adding to it also adds to the list's
  // Items.
  TCollection* stored = list->StoredItems();
  list->Items()->Add()->SetCaption("added by the program");
  // The stored item added after the program's own Add appears after it, as the third item, so the
  // program's item keeps index 1.
  stored->Add();
  ASSERT_EQ(list->Items()->Count(), 3);
  EXPECT_EQ(list->Items()->Item(1)->Caption(), "added by the program");
  // Taking a stored item away still deletes its list item, and only that one.
  stored = list->StoredItems();
  // Deleting stored item 0 removes only "first". The program's item moves up to index 0, and the
  // empty stored item remains, for a count of 2.
  stored->Delete(0);
  ASSERT_EQ(list->Items()->Count(), 2);
  EXPECT_EQ(list->Items()->Item(0)->Caption(), "added by the program");
}

// ---------------------------------------------------------------------------------------------------------
// Status bars

TEST_F(ComCtrls, StatusPanelsPastTheModelsCoordinatesSaturate) {
  auto* bar = Make<TStatusBar>();
  // With no alignment and no size grip, the panel rectangles depend only on the 300 x 20 bounds
  // set here.
  bar->SetAlign(alNone);
  bar->SetSizeGrip(false);
  bar->SetBounds(0, 0, 300, 20);
  // Updates are held back while 2150 panels are added, and the layout is worked out once at
  // EndUpdate.
  bar->Panels()->BeginUpdate();
  for (int i = 0; i < 2150; ++i) // together more than an int holds
    bar->Panels()->Add()->SetWidth(MaxCoord);
  bar->Panels()->EndUpdate();
  bar->Panels()->Items(0)->SetText("Ready");
  // Panel 0 alone is MaxCoord wide, but its rectangle is clipped to the bar's 300-pixel width. The
  // top edge is at 2.
  EXPECT_EQ(bar->PanelRect(0), Rect(0, 2, 300, bar->ClientHeight()));
  EXPECT_EQ(bar->PanelRect(1).Left, MaxCoord);
  // Every left edge after the first saturates at MaxCoord instead of overflowing, up to the last
  // panel, 2149.
  EXPECT_EQ(bar->PanelRect(2149).Left, MaxCoord);
  auto b = Render(bar);
  EXPECT_EQ(Px(*b, 0, 2), ColorToRGB(clBtnShadow)); // the first panel's lowered frame
  EXPECT_EQ(Px(*b, 299, 19), ColorToRGB(clBtnHighlight));
}

// ---------------------------------------------------------------------------------------------------------
// List views

struct ListViews : ComCtrls {
  void SetUp() override {
    // Six items, a to f, in one report column, in a 200 x 200 list, so all of them fit without
    // scrolling.
    ComCtrls::SetUp();
    List = Make<TListView>();
    List->SetViewStyle(vsReport);
    List->SetBounds(0, 0, 200, 200);
    List->Columns()->Add()->SetCaption("Table Names");
    for (const char* caption : {"a", "b", "c", "d", "e", "f"})
      List->Items()->Add()->SetCaption(caption);
  }
  void Click(int index, TShiftState shift = {}) {
    TRect r = List->ItemRect(List->Items()->Item(index));
    // Clicks 4 pixels right of and 2 pixels below the item's top-left corner, which lands inside
    // the item's caption.
    List->MouseDown(mbLeft, shift, r.Left + 4, r.Top + 2);
  }
  void Key(int key, TShiftState shift = {}) { List->KeyDown(key, shift); }
  // The selected captions in item order. For example, "bd" means items 1 and 3 are selected.
  String Selection() const {
    String s;
    for (int i = 0; i < List->Items()->Count(); ++i)
      if (List->Items()->Item(i)->Selected()) s += List->Items()->Item(i)->Caption();
    return s;
  }
  TListView* List = nullptr;
};

TEST_F(ListViews, MultiSelectFollowsCtrlAndShiftClicksAndShiftArrows) {
  List->SetMultiSelect(true);
  Click(1);
  EXPECT_EQ(Selection(), "b");
  Click(3, {ssCtrl});
  EXPECT_EQ(Selection(), "bd");
  // A Ctrl click on a selected item unselects it and makes it the anchor. The Shift click that
  // follows selects from b to e.
  Click(1, {ssCtrl}); // toggles off, and becomes the anchor
  EXPECT_EQ(Selection(), "d");
  Click(4, {ssShift});
  EXPECT_EQ(Selection(), "bcde");
  Key(VK_DOWN, {ssShift}); // the range grows from the same anchor
  EXPECT_EQ(Selection(), "bcdef");
  Key(VK_UP, {ssShift});
  Key(VK_UP, {ssShift});
  EXPECT_EQ(Selection(), "bcd");
  EXPECT_EQ(List->SelCount(), 3);
  EXPECT_EQ(List->Selected()->Caption(), "b");
  // Ctrl+Shift adds the range from the anchor b to a and keeps c and d selected. The focus moves
  // to a.
  Click(0, {ssCtrl, ssShift}); // adds the range from the anchor without dropping the rest
  EXPECT_EQ(Selection(), "abcd");
  // From the focus at a, a plain Down moves to b and leaves only b selected.
  Key(VK_DOWN); // a plain arrow selects one item
  EXPECT_EQ(Selection(), "b");
}

TEST_F(ListViews, WithoutMultiSelectOnlyOneItemIsEverSelected) {
  Click(1);
  // Without MultiSelect, Ctrl does not add to the selection; the click selects d alone.
  Click(3, {ssCtrl});
  EXPECT_EQ(Selection(), "d");
  Click(5, {ssShift});
  EXPECT_EQ(Selection(), "f");
  Key(VK_UP, {ssShift});
  EXPECT_EQ(Selection(), "e");
  List->Items()->Item(0)->SetSelected(true);
  EXPECT_EQ(Selection(), "a");
  EXPECT_EQ(List->SelCount(), 1);
  // Switching MultiSelect off keeps only the first selected item.
  List->SetMultiSelect(true);
  List->Items()->Item(2)->SetSelected(true);
  // Switching MultiSelect off leaves a, the first selected item, and unselects c.
  List->SetMultiSelect(false);
  EXPECT_EQ(Selection(), "a");
}

TEST_F(ListViews, SortByCaptionAndClear) {
  List->Items()->Clear();
  EXPECT_EQ(List->Items()->Count(), 0);
  EXPECT_EQ(List->SelCount(), 0);
  EXPECT_EQ(List->Selected(), nullptr);
  List->SetSortType(stText);
  // AllocBy only reserves room for items; the order and selection checks below do not depend on
  // it.
  List->SetAllocBy(4);
  for (const char* caption : {"orders", "Customer", "items", "animals"})
    List->Items()->Add()->SetCaption(caption);
  String order;
  for (int i = 0; i < List->Items()->Count(); ++i)
    order += List->Items()->Item(i)->Caption() + " ";
  // Sorting ignores case, so Customer lands between animals and items.
  EXPECT_EQ(order, "animals Customer items orders ");
  TListItem* items = List->Items()->Item(2);
  EXPECT_EQ(items->Index(), 2);
  items->SetSelected(true);
  // "book" sorts before Customer, which moves items from index 2 to index 3. The selection stays
  // on items.
  List->Items()->Add()->SetCaption("book");
  EXPECT_EQ(items->Index(), 3);
  EXPECT_EQ(List->Selected(), items);
  List->Items()->Delete(3);
  // Deleting the selected item leaves nothing selected. After the delete there are four items, so
  // index 4 is out of range.
  EXPECT_EQ(List->SelCount(), 0);
  EXPECT_THROW(List->Items()->Delete(4), EListError);
}

TEST_F(ListViews, ScrollsWithItsBarAndKeepsTheFocusedItemInSight) {
  // An empty rectangle means no scroll bar, since all six items fit in 200 pixels.
  EXPECT_EQ(List->ScrollBarRect(), TRect{}); // six items fit
  List->SetBounds(0, 0, 200, 100);
  for (int i = 0; i < 24; ++i)
    List->Items()->Add()->SetCaption("more");
  TRect bar = List->ScrollBarRect();
  // The list is 200 x 100 with a 2-pixel border, so the 16-pixel bar spans x 182 to 198 and y 2 to
  // 98.
  ASSERT_EQ(bar, Rect(182, 2, 198, 98));
  // 96 is the inside height, 100 minus two 2-pixel borders. The rows that fit under the header are
  // whole rows only.
  int shown = (96 - List->HeaderHeight()) / List->RowHeight();
  // y = 95 is inside the bottom 16 pixels of the bar, which is the down arrow; one click scrolls
  // by one row.
  List->MouseDown(mbLeft, {}, 190, 95); // the down arrow
  List->MouseUp(mbLeft, {}, 190, 95);
  EXPECT_EQ(List->TopIndex(), 1);
  // y = 80 lies between the thumb and the down arrow, so the click scrolls by one page of `shown`
  // rows.
  List->MouseDown(mbLeft, {}, 190, 80); // the track below the thumb: a page
  List->MouseUp(mbLeft, {}, 190, 80);
  EXPECT_EQ(List->TopIndex(), 1 + shown);
  EXPECT_EQ(List->SelCount(), 0); // the bar selects nothing
  // The thumb dragged to the bottom shows the last items.
  List->SetTopIndex(0);
  List->MouseDown(mbLeft, {}, 190, 20);
  // The drag goes past the bar's bottom, so the thumb stops at its end and the last `shown` of the
  // 30 items are in view.
  List->MouseMove({ssLeft}, 190, 200);
  List->MouseUp(mbLeft, {}, 190, 200);
  EXPECT_EQ(List->TopIndex(), 30 - shown);
  Key(VK_HOME);
  EXPECT_EQ(List->TopIndex(), 0);
  Key(VK_END);
  EXPECT_EQ(List->TopIndex(), 30 - shown);
  // x = 190 is on the scroll bar, so the point is not over any item, even though it is at the
  // level of a visible row.
  EXPECT_EQ(List->ItemAt(190, List->ItemRect(List->Items()->Item(29)).Top + 1), nullptr);
  auto b = Render(List);
  EXPECT_EQ(Px(*b, 190, 50), ColorToRGB(cl3DLight)); // the track above the thumb
}

TEST_F(ListViews, TakesClicksAndArrowKeysFromItsWindow) {
  List->SetMultiSelect(true);
  // The form is shown and the queue is processed so the list has a native window to receive input.
  Form->Show();
  Application->ProcessMessages();
  TRect row = List->ItemRect(List->Items()->Item(1));
  // These go through the window system rather than straight to MouseDown and KeyDown. They are
  // checked against the same selection rules as the direct calls.
  nativeinput::Mouse(List, nativeinput::TMouseAction::Press, row.Left + 4, row.Top + 2);
  nativeinput::Mouse(List, nativeinput::TMouseAction::Release, row.Left + 4, row.Top + 2);
  nativeinput::Key(List, VK_DOWN, {ssShift});
  nativeinput::Key(List, VK_DOWN, {ssShift});
  EXPECT_EQ(Selection(), "bcd");
  nativeinput::Key(List, VK_HOME);
  EXPECT_EQ(Selection(), "a");
}

// ---------------------------------------------------------------------------------------------------------
// What the user sees

TEST_F(ComCtrls, PaintsStateImagesTheSelectedRowAndTheColumnHeader) {
  auto* images = Make<TImageList>();
  images->SetBitmapData(StripData(*Strip({clRed, clLime, clBlue})));
  auto* tree = Make<TTreeView>();
  tree->SetBounds(0, 0, 160, 100);
  tree->SetShowLines(false);
  tree->SetStateImages(images);
  TTreeNode* drive = tree->Items()->Add(nullptr, "DBDEMOS");
  drive->SetStateIndex(2);
  TTreeNode* none = tree->Items()->Add(nullptr, "Plain");
  none->SetStateIndex(0);
  auto b = Render(tree);
  TRect r = tree->NodeRect(drive);
  // The 16-pixel picture starts after the 2-pixel border and one indent, so +8 samples its middle.
  int imageLeft = 2 + tree->Indent(); // inside the border, one indent for the root column
  // A state index picks the picture at that index: 2 is the blue one in the red, lime, blue strip.
  EXPECT_EQ(Px(*b, imageLeft + 8, r.Top + r.Height() / 2), clBlue);
  r = tree->NodeRect(none);
  EXPECT_EQ(Px(*b, imageLeft + 8, r.Top + r.Height() / 2), ColorToRGB(clWindow)); // state 0 shows none

  auto* list = Make<TListView>();
  list->SetViewStyle(vsReport);
  list->SetBounds(0, 0, 200, 100);
  list->Columns()->Add()->SetCaption("Table Names");
  list->Columns()->Items(0)->SetWidth(120);
  list->Items()->Add()->SetCaption("CUSTOMER");
  TListItem* orders = list->Items()->Add();
  orders->SetCaption("ORDERS");
  orders->SetSelected(true);
  b = Render(list);
  int header = list->HeaderHeight();
  EXPECT_GT(header, 10);
  // (2, 2) is the header's top-left pixel, just inside the border. It shows the light edge of a
  // raised section.
  EXPECT_EQ(Px(*b, 2, 2), ColorToRGB(clBtnHighlight));              // the header's raised edge
  // The section starts at x = 2, so 120 pixels end at 121, its dark right edge. x = 122 is the
  // light left edge of what follows.
  EXPECT_EQ(Px(*b, 121, 2 + header / 2), ColorToRGB(cl3DDkShadow)); // the first section is 120 wide
  EXPECT_EQ(Px(*b, 122, 2 + header / 2), ColorToRGB(clBtnHighlight));
  TRect row = list->ItemRect(list->Items()->Item(1));
  EXPECT_EQ(Px(*b, row.Left + 3, row.Top + 1), ColorToRGB(clHighlight));
  // Only the caption's extent is highlighted. At x = 190, past the caption text, the window colour
  // still shows.
  EXPECT_EQ(Px(*b, 190, row.Top + 1), ColorToRGB(clWindow)); // only the caption is highlighted
  row = list->ItemRect(list->Items()->Item(0));
  EXPECT_EQ(Px(*b, row.Left + 3, row.Top + 1), ColorToRGB(clWindow));
}

// ---------------------------------------------------------------------------------------------------------
// The screen cursor

TEST(ScreenCursor, HourGlassOverridesEveryWindowUntilDefault) {
  Application->Initialize();
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // The cursor setting is applied as an application-wide override cursor, so it shows over every
  // window.
  Screen->SetCursor(crHourGlass);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // Setting the same cursor twice must not push a second override. Otherwise, the single restore
  // to crDefault would leave the hourglass in place.
  Screen->SetCursor(crHourGlass); // twice: still one override
  Screen->SetCursor(crDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(Screen->Cursor(), crDefault);
  // Setting crDefault again, with no override left, leaves no override cursor in place.
  Screen->SetCursor(crDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
