// Form files: the reader and the writer against small components that publish every property kind.
#include <vcl/Classes.h>
#include <vcl/Graphics.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <memory>

namespace {

// Test enumerations whose spellings a form file uses for the Shape property and for the elements
// of the Options set.
enum TTestShape { tsCircle, tsSquare, tsTriangle };
enum TTestOption { toBold, toFramed, toShadow };
using TTestOptions = TSet<TTestOption>;

} // namespace

// Registers the spellings the reader accepts and the writer prints, in enumerator order; a name
// missing here, such as tsOval, is rejected with "expected a value of TTestShape".
VCL_ENUM_NAMES(TTestShape, "tsCircle", "tsSquare", "tsTriangle")
VCL_ENUM_NAMES(TTestOption, "toBold", "toFramed", "toShadow")

namespace {

// What the components saw while loading: "Name.Property" for every setter call (with "!" when
// the loading flag was missing) and "Loaded Name".
std::vector<String> gLog;

// Records "Name.Property" and appends "!" when csLoading is absent, so the loading-order test can
// check that every setter ran while the flag was still set.
void Note(TComponent* c, const char* property) {
  gLog.push_back(c->Name() + "." + property + (c->ComponentState().Contains(csLoading) ? "" : "!"));
}

// A persistent part with properties of its own, reached by dotted paths.
class TTestFont : public TPersistent {
  VCL_DECLARE_CLASS(TTestFont, TPersistent)
  static constexpr int DefaultSize = 8;
  const String& Name() const { return FName; }
  void SetName(const String& v) { FName = v; }
  int Size() const { return FSize; }
  void SetSize(int v) { FSize = v; }
  TColor Color() const { return FColor; }
  void SetColor(TColor v) { FColor = v; }

private:
  String FName = "Sans";
  int FSize = DefaultSize;
  TColor FColor = clWindowText;
};

// Registers the font's published properties; a property still at its declared default is left out
// when writing. Range(1, 1000) makes the reader refuse 1001 and -2147483648 with "expected an
// integer from 1 to 1000".
VCL_IMPLEMENT_CLASS(TTestFont, TPersistent) {
  P.Str("Name", &TTestFont::Name, &TTestFont::SetName).DefaultStr("Sans");
  P.Integer("Size", &TTestFont::Size, &TTestFont::SetSize).Default(DefaultSize).Range(1, 1000);
  P.Color("Color", &TTestFont::Color, &TTestFont::SetColor).Default(clWindowText);
}

// Keeps a parent apart from its owner; the writer nests each child under its parent, while the
// owner stays the root of the file.
class TTestControl : public TComponent {
  VCL_DECLARE_CLASS(TTestControl, TComponent)
  static constexpr int DefaultLeft = 0;
  static constexpr TColor DefaultColor = clBtnFace;
  static constexpr TTestOptions DefaultOptions{toFramed};
  explicit TTestControl(TComponent* owner) : TComponent(owner) {}

  TComponent* GetParentComponent() const override { return FParent; }
  void SetParentComponent(TComponent* parent) override { FParent = parent; }
  bool HasParent() const override { return true; }
  // Logs " loading" when csLoading is still set; the expected log has no such suffix, which shows
  // the reader clears the flag before calling Loaded.
  void Loaded() override {
    TComponent::Loaded();
    gLog.push_back("Loaded " + Name() + (ComponentState().Contains(csLoading) ? " loading" : ""));
  }

  int Left() const { return FLeft; }
  // The comma operator logs first and then assigns, so every logged entry comes from a setter that
  // went on to store its value.
  void SetLeft(int v) { Note(this, "Left"), FLeft = v; }
  int Width() const { return FWidth; }
  void SetWidth(int v) {
    // Throws before logging, so a refused width leaves no log entry; the reader turns the
    // exception into "cannot set Width: Width cannot be negative" at the value's place.
    if (v < 0) throw EPropertyError("Width cannot be negative");
    Note(this, "Width"), FWidth = v;
  }
  bool Visible() const { return FVisible; }
  void SetVisible(bool v) { Note(this, "Visible"), FVisible = v; }
  TTestShape Shape() const { return FShape; }
  void SetShape(TTestShape v) { Note(this, "Shape"), FShape = v; }
  TTestOptions Options() const { return FOptions; }
  void SetOptions(TTestOptions v) { Note(this, "Options"), FOptions = v; }
  TColor Color() const { return FColor; }
  // Setting Color also clears ParentColor, so the order of calls matters: SetColor(clRed) followed
  // by SetParentColor(true) leaves Color unstored even though it is not at its default.
  void SetColor(TColor v) { Note(this, "Color"), FColor = v, FParentColor = false; }
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool v) { Note(this, "ParentColor"), FParentColor = v; }
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& v) { Note(this, "Caption"), FCaption = v; }
  double Ratio() const { return FRatio; }
  void SetRatio(double v) { Note(this, "Ratio"), FRatio = v; }
  const TBytes& Data() const { return FData; }
  void SetData(const TBytes& v) { Note(this, "Data"), FData = v; }
  TStringList* Items() const { return FItems.get(); }
  TTestFont* Font() const { return FFont.get(); }

  TNotifyEvent OnClick;
  TEvent<TObject*, int&> OnMeasure;

private:
  TComponent* FParent = nullptr;
  int FLeft = DefaultLeft, FWidth = 0;
  bool FVisible = true, FParentColor = true;
  TTestShape FShape = tsCircle;
  TTestOptions FOptions = DefaultOptions;
  TColor FColor = DefaultColor;
  String FCaption;
  double FRatio = 0;
  TBytes FData;
  // Owned here and published through P.Object with no setter; the reader only reaches its
  // contents, as in Items.Strings.
  std::unique_ptr<TStringList> FItems = std::make_unique<TStringList>();
  std::unique_ptr<TTestFont> FFont = std::make_unique<TTestFont>();
};

VCL_IMPLEMENT_COMPONENT(TTestControl, TComponent) {
  P.Integer("Left", &TTestControl::Left, &TTestControl::SetLeft).Default(DefaultLeft);
  P.Integer("Width", &TTestControl::Width, &TTestControl::SetWidth); // no default: always written
  P.Boolean("Visible", &TTestControl::Visible, &TTestControl::SetVisible).Default(true);
  P.Enum("Shape", &TTestControl::Shape, &TTestControl::SetShape).Default(tsCircle);
  // The default is given as bits. Button1's empty set differs from {toFramed}, so it is written as
  // "Options = []".
  P.Set("Options", &TTestControl::Options, &TTestControl::SetOptions).Default(DefaultOptions.ToBits());
  // Color is stored only while ParentColor is false; otherwise it is left out whatever its value.
  P.Color("Color", &TTestControl::Color, &TTestControl::SetColor)
      .Default(DefaultColor)
      .Stored([](TObject* o) { return !static_cast<TTestControl*>(o)->ParentColor(); });
  P.Boolean("ParentColor", &TTestControl::ParentColor, &TTestControl::SetParentColor).Default(true);
  P.Str("Caption", &TTestControl::Caption, &TTestControl::SetCaption).DefaultStr("");
  // No default is declared; the Stored condition alone keeps a zero Ratio out of the file.
  P.Float("Ratio", &TTestControl::Ratio, &TTestControl::SetRatio).Stored([](TObject* o) {
    return static_cast<TTestControl*>(o)->Ratio() != 0;
  });
  // Built by hand as a Binary property, read and written as hexadecimal inside braces, and stored
  // only when there is at least one byte.
  TPropInfo data;
  data.Name = "Data";
  data.Kind = TPropKind::Binary;
  data.GetBytes = [](TObject* o) { return static_cast<TTestControl*>(o)->Data(); };
  data.SetBytes = [](TObject* o, const TBytes& v) { static_cast<TTestControl*>(o)->SetData(v); };
  data.StoredIf = [](TObject* o) { return !static_cast<TTestControl*>(o)->Data().empty(); };
  P.Add(std::move(data));
  // Object properties have no setter: the reader accepts them only as the start of a dotted path,
  // so "Font = 3" fails with "expected '.' and a property of Font".
  P.Object("Items", &TTestControl::Items);
  P.Object("Font", &TTestControl::Font);
  // Events are written by method name, so an event bound in code to a lambda has no name and is
  // left out.
  P.Event("OnClick", &TTestControl::OnClick);
  P.Event("OnMeasure", &TTestControl::OnMeasure);
}

// Another class, to catch a field bound to a component of the wrong class.
class TTestOther : public TComponent {
  VCL_DECLARE_CLASS(TTestOther, TComponent)
  using TComponent::TComponent;
};
VCL_IMPLEMENT_COMPONENT(TTestOther, TComponent) {}

// Refers to another control, as a label names its focus control; forgets it when it goes away.
class TTestLink : public TComponent {
  VCL_DECLARE_CLASS(TTestLink, TComponent)
  using TComponent::TComponent;
  TTestControl* Target() const { return FTarget; }
  // Drops the free notification on the old target before switching and registers one on the new
  // target, so only the current target reports its removal.
  void SetTarget(TTestControl* v) {
    if (FTarget) FTarget->RemoveFreeNotification(this);
    FTarget = v;
    if (FTarget) FTarget->FreeNotification(this);
  }

protected:
  // When the target is removed, the reference is cleared; after the button is deleted, Target
  // reads null and the writer no longer writes it.
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    if (op == opRemove && c == FTarget) FTarget = nullptr;
  }

private:
  TTestControl* FTarget = nullptr;
};
VCL_IMPLEMENT_COMPONENT(TTestLink, TComponent) {
  // Written as the target's name; the reader resolves the name against components of the whole
  // form, including components that come later in the file and the root itself.
  P.Component("Target", &TTestLink::Target, &TTestLink::SetTarget);
}

// The form the files describe: published fields and methods of two signatures.
class TTestForm : public TTestControl {
  // The form root: named components are bound to its published fields, and its published methods
  // are bound to events by name.
  VCL_DECLARE_CLASS(TTestForm, TTestControl)
  using TTestControl::TTestControl;
  TTestControl* Button1 = nullptr;
  TTestControl* Panel1 = nullptr;
  int Clicks = 0;
  // Fits TNotifyEvent, so OnClick accepts it; FormMeasure fits OnMeasure's signature, and binding
  // it to OnClick is refused as a method of another signature.
  void Button1Click(TObject*) { ++Clicks; }
  void FormMeasure(TObject*, int& size) { size = 42; }
};

VCL_IMPLEMENT_COMPONENT(TTestForm, TTestControl) {
  // When a component with this name is read, the reader stores it in the field; a component of a
  // class that does not fit, such as TTestOther, is refused.
  P.Field("Button1", &TTestForm::Button1);
  P.Field("Panel1", &TTestForm::Panel1);
  P.Method("Button1Click", &TTestForm::Button1Click);
  P.Method("FormMeasure", &TTestForm::FormMeasure);
}

// Fails in Loaded() when told to, as a component does that checks its stored values together.
class TTestStrict : public TComponent {
  VCL_DECLARE_CLASS(TTestStrict, TComponent)
  using TComponent::TComponent;
  bool Fail() const { return FFail; }
  void SetFail(bool v) { FFail = v; }
  // Throws only after the base Loaded has run; the reader reports "cannot load S: ..." at the line
  // of the object.
  void Loaded() override {
    TComponent::Loaded();
    if (FFail) throw EInvalidOperation("frame 2147483647 is past the last frame");
  }

private:
  bool FFail = false;
};

VCL_IMPLEMENT_COMPONENT(TTestStrict, TComponent) {
  P.Boolean("Fail", &TTestStrict::Fail, &TTestStrict::SetFail).Default(false);
}

// Owns what it read, so a failing expectation leaks nothing.
std::unique_ptr<TComponent> Read(std::string_view text) {
  // Reads with the file name "t.form", which begins every error position, and with no owner, so
  // the returned root must be freed by the caller.
  return std::unique_ptr<TComponent>(ReadComponentFromText(text, "t.form", nullptr));
}

// Null either when no component has that name or when the component is of another class.
template <class T> T* Child(TComponent* root, const char* name) {
  return dynamic_cast<T*>(root->FindComponent(name));
}

// Every kind written, nested objects and components included: the writer's layout.
const char* const FullForm = R"(object Form1: TTestForm
  Width = 300
  Caption = 'Rock ''n'' roll'#13#10'Line 2'
  object Panel1: TTestControl
    Left = -11
    Width = 200
    Visible = False
    Shape = tsTriangle
    Options = [toBold, toShadow]
    Color = clYellow
    ParentColor = False
    Ratio = 1.5
    Items.Strings = (
      'Reading'
      #9'Writing'
      '')
    Font.Name = 'DejaVu Sans'
    Font.Size = 12
    Font.Color = $00123456
    object Button1: TTestControl
      Width = 75
      Options = []
      Caption = #169' 1997 '#8364' caf'#233
      Data = {
        000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F
        2021}
      OnClick = Button1Click
      OnMeasure = FormMeasure
    end
  end
  object Label1: TTestControl
    Width = 10
    Caption = 'Bottom'
  end
end
)";

TEST(FormStream, ReadsEveryKindAndWritesTheSameBytes) {
  // Loads every property kind at once; the later write must match FullForm, whose properties are
  // laid out in registration order.
  auto root = Read(FullForm);
  auto* form = dynamic_cast<TTestForm*>(root.get());
  ASSERT_NE(form, nullptr);
  auto* panel = Child<TTestControl>(form, "Panel1");
  auto* button = Child<TTestControl>(form, "Button1");
  ASSERT_TRUE(panel && button);
  EXPECT_EQ(form->Panel1, panel);
  EXPECT_EQ(form->Button1, button);
  EXPECT_EQ(button->GetParentComponent(), panel);
  // Button1 sits under Panel1 in the file, yet its owner is the form: parent and owner differ.
  EXPECT_EQ(button->Owner(), form) << "every component of a file belongs to its root";
  // Doubled quotes give one quote, and #13#10 joins CR LF between the quoted pieces.
  EXPECT_EQ(form->Caption(), "Rock 'n' roll\r\nLine 2");
  EXPECT_EQ(panel->Left(), -11);
  EXPECT_FALSE(panel->Visible());
  EXPECT_EQ(panel->Shape(), tsTriangle);
  EXPECT_EQ(panel->Options(), (TTestOptions{toBold, toShadow}));
  EXPECT_EQ(panel->Color(), clYellow);
  EXPECT_DOUBLE_EQ(panel->Ratio(), 1.5);
  EXPECT_EQ(panel->Items()->ToVector(), (std::vector<String>{"Reading", "\tWriting", ""}));
  EXPECT_EQ(panel->Font()->Name(), "DejaVu Sans");
  // $00123456 is read as the colour value 0x123456.
  EXPECT_EQ(panel->Font()->Color(), 0x123456);
  EXPECT_EQ(button->Options(), TTestOptions{});
  EXPECT_EQ(button->Caption(), "\xC2\xA9 1997 \xE2\x82\xAC caf\xC3\xA9");
  // The first hex line holds 64 digits, which is 32 bytes, and "2021" adds 2 more, giving 34; the
  // last byte is 0x21.
  ASSERT_EQ(button->Data().size(), 34u);
  EXPECT_EQ(button->Data()[33], 0x21);
  // The event was bound by name to the form's Button1Click, so calling it from the button
  // increments the form's counter.
  button->OnClick(button);
  EXPECT_EQ(form->Clicks, 1);
  int size = 0;
  button->OnMeasure(button, size);
  EXPECT_EQ(size, 42);

  String written = WriteComponentToText(form);
  // The writer keeps printable UTF-8 inside quotes, where the file spelt codes.
  String expected = FullForm;
  // 27 is the length of the coded span "#169' 1997 '#8364' caf'#233" (4+1+6+1+5+1+4+1+4); it
  // becomes one quoted UTF-8 string.
  expected.replace(expected.find("#169' 1997 '#8364' caf'#233"), 27,
                   "'\xC2\xA9 1997 \xE2\x82\xAC caf\xC3\xA9'");
  EXPECT_EQ(written, expected);
  // Reading the written text and writing it again must give the same bytes, so the writer's output
  // is a fixed point.
  auto again = Read(written);
  EXPECT_EQ(WriteComponentToText(again.get()), written);
}

TEST(FormStream, StoredPropertyRule) {
  // On the stack, with c owned by the form, so the form's destructor frees c.
  TTestForm form(nullptr);
  form.SetName("Form1");
  auto* c = new TTestControl(&form);
  c->SetName("C");
  auto text = [&] { return WriteComponentToText(&form); };
  // Width has no default: written even at 0; everything at its default stays out.
  EXPECT_EQ(text(),
            "object Form1: TTestForm\n  Width = 0\n  object C: TTestControl\n    Width = 0\n  end\nend\n");
  struct TCase {
    const char* Name;
    std::function<void()> Change;
    const char* Text;
    bool Written;
  };
  // The cases run in sequence against one control, and each builds on the state left by the
  // earlier ones: "stored condition true" relies on the clRed set two cases before.
  const TCase cases[] = {
      {"default value", [&] { c->SetLeft(TTestControl::DefaultLeft); }, "    Left", false},
      {"changed value", [&] { c->SetLeft(5); }, "    Left = 5\n", true},
      {"set back to default", [&] { c->SetLeft(0); }, "    Left", false},
      {"stored condition false", [&] { c->SetColor(clRed), c->SetParentColor(true); }, "    Color", false},
      {"stored condition true", [&] { c->SetParentColor(false); }, "    Color = clRed\n", true},
      {"unnamed colour", [&] { c->SetColor(SystemColor(77)); }, "    Color = $8000004D\n", true},
      {"nested default", [&] { c->Font()->SetSize(TTestFont::DefaultSize); }, "Font.Size", false},
      {"nested changed", [&] { c->Font()->SetSize(9); }, "    Font.Size = 9\n", true},
      {"list", [&] { c->Items()->Add("x"); }, "    Items.Strings = (\n      'x')\n", true},
      {"emptied list", [&] { c->Items()->Clear(); }, "Items", false},
      {"event bound in code", [&] { c->OnClick = [](TObject*) {}; }, "OnClick", false},
      {"event bound by name", [&] { c->OnClick.SetMethodName("Button1Click"); },
       "    OnClick = Button1Click\n", true},
  };
  // Each case passes when the snippet's presence in the written text equals Written.
  for (const TCase& k : cases) {
    k.Change();
    String written = text();
    EXPECT_EQ(written.find(k.Text) != String::npos, k.Written) << k.Name << "\n" << written;
  }
}

// Helper is parented to Panel1 but owned by the panel, not by the root, so it is left out; Inner,
// owned by the form, is written under Panel1.
TEST(FormStream, WritesOnlyComponentsOwnedByTheRootUnderTheirParents) {
  TTestForm form(nullptr);
  form.SetName("Form1");
  auto* panel = new TTestControl(&form);
  panel->SetName("Panel1");
  auto* inner = new TTestControl(&form);
  inner->SetName("Inner");
  inner->SetParentComponent(panel);
  auto* helper = new TTestControl(panel); // made at run time by the panel itself
  helper->SetName("Helper");
  helper->SetParentComponent(panel);
  String text = WriteComponentToText(&form);
  EXPECT_EQ(text, "object Form1: TTestForm\n  Width = 0\n"
                  "  object Panel1: TTestControl\n    Width = 0\n"
                  "    object Inner: TTestControl\n      Width = 0\n    end\n"
                  "  end\nend\n");
}

// The setters run in file order, even where A's Visible follows B's whole block; Loaded then runs
// from the parent down: F, A, B.
TEST(FormStream, LoadingAppliesPropertiesInFileOrderThenCallsLoadedParentsFirst) {
  gLog.clear();
  auto root = Read("object F: TTestForm\n"
                   "  Caption = 'x'\n"
                   "  Left = 1\n"
                   "  object A: TTestControl\n"
                   "    Width = 2\n"
                   "    object B: TTestControl\n"
                   "      Left = 3\n"
                   "    end\n"
                   "    Visible = False\n"
                   "  end\n"
                   "  Width = 4\n"
                   "end\n");
  // No "!" anywhere: every setter saw the loading flag; Loaded saw it cleared.
  EXPECT_EQ(gLog, (std::vector<String>{"F.Caption", "F.Left", "A.Width", "B.Left", "A.Visible", "F.Width",
                                       "Loaded F", "Loaded A", "Loaded B"}));
  // A and B are both owned by the root, so they are its first two components.
  for (TComponent* c : {root.get(), root->Components(0), root->Components(1)})
    EXPECT_FALSE(c->ComponentState().Contains(csLoading)) << c->Name();
}

TEST(FormStream, StringEscapes) {
  struct TCase {
    const char* Value;
    const char* Expected;
  };
  // #$41 is hexadecimal for 'A'; #128 is read as the Windows-1252 euro sign; "+" joins strings
  // across lines; #128512 is a code point above the BMP and becomes four UTF-8 bytes.
  const TCase cases[] = {
      {"#169", "\xC2\xA9"},
      {"#8364", "\xE2\x82\xAC"},
      {"#128", "\xE2\x82\xAC"}, // the Windows-1252 euro sign
      {"#$41'b'", "Ab"},
      {"'Rock ''n'' roll'", "Rock 'n' roll"},
      {"''''", "'"},
      {"'ab' +\n   'cd' +\n'ef'", "abcdef"},
      {"'a'#13#10'b'", "a\r\nb"},
      {"'\xE2\x82\xAC'", "\xE2\x82\xAC"}, // UTF-8 passes through
      {"#128512", "\xF0\x9F\x98\x80"},
  };
  for (const TCase& k : cases) {
    // Embeds each value as the Caption of a minimal one-object file.
    auto root = Read("object F: TTestControl\n  Caption = " + String(k.Value) + "\nend\n");
    EXPECT_EQ(static_cast<TTestControl*>(root.get())->Caption(), k.Expected) << k.Value;
  }
}

// Control characters, C1 included, are written as codes that read back as the same character;
// #128..#159 name Windows-1252 characters, so most C1 codes need their four-digit form.
TEST(FormStream, WritesEveryControlCharacterAsACode) {
  struct TCase {
    const char* Char;
    const char* Written;
  };
  // #129 and #157 stay short because Windows-1252 assigns no character to those codes; #$0080,
  // #$0085 and #$009F use the four-digit form, since #128, #133 and #159 would read back as
  // Windows-1252 characters.
  const TCase cases[] = {
      {"\x01", "'a'#1'b'"},
      {"\t", "'a'#9'b'"},
      {"\x1F", "'a'#31'b'"},
      {"\x7F", "'a'#127'b'"},
      {"\xC2\x80", "'a'#$0080'b'"},
      {"\xC2\x81", "'a'#129'b'"},
      {"\xC2\x85", "'a'#$0085'b'"},
      {"\xC2\x9D", "'a'#157'b'"},
      {"\xC2\x9F", "'a'#$009F'b'"},
      {"\xC2\xA0", "'a\xC2\xA0"
                   "b'"}, // no-break space: printable
  };
  for (const TCase& k : cases) {
    TTestControl c(nullptr);
    c.SetName("C");
    c.SetCaption("a" + String(k.Char) + "b");
    String text = WriteComponentToText(&c);
    EXPECT_NE(text.find("Caption = " + String(k.Written) + "\n"), String::npos) << text;
    // Reading the written text back must reproduce the exact caption.
    auto back = Read(text);
    EXPECT_EQ(static_cast<TTestControl*>(back.get())->Caption(), c.Caption()) << k.Written;
  }
  TTestControl c(nullptr);
  // The bytes are not valid UTF-8, so writing throws instead of producing text that could not be
  // read back.
  c.SetCaption("a\xFF");
  EXPECT_THROW(WriteComponentToText(&c), EPropertyError) << "bytes that are no UTF-8 cannot be written";
}

TEST(FormStream, CommentsBlankLinesAndIndentationAreIgnored) {
  // Starts with a UTF-8 byte-order mark and mixes comments, blank lines, a tab, CR LF and a
  // missing final newline; $10 reads as 16.
  auto root = Read("\xEF\xBB\xBF// a layout by hand\n\nobject F: TTestControl\n"
                   "      Left =   $10\n   // Left = 99\n\n\tCaption='x'\r\nend");
  auto* f = static_cast<TTestControl*>(root.get());
  EXPECT_EQ(f->Left(), 16);
  EXPECT_EQ(f->Caption(), "x");
}

TEST(FormStream, ReadsIntoAGivenRoot) {
  TTestForm form(nullptr);
  // Reading into an existing root returns that root, takes its name from the file and binds its
  // fields.
  EXPECT_EQ(ReadComponentFromText("object Form7: TTestForm\n  Left = 3\n"
                                  "  object Button1: TTestControl\n  end\nend\n",
                                  "t.form", nullptr, &form),
            &form);
  EXPECT_EQ(form.Name(), "Form7");
  EXPECT_EQ(form.Left(), 3);
  EXPECT_EQ(form.Button1, form.FindComponent("Button1"));
  // A file whose root class is TTestControl does not fit a TTestForm root, so it is refused.
  EXPECT_THROW(ReadComponentFromText("object F: TTestControl\nend\n", "t.form", nullptr, &form),
               EFormFileError);
}

// Every malformed file fails with its place and what was expected; ASan checks that nothing
// created on the way survives.
struct TErrorCase {
  // Message is compared as a prefix of the thrown text; the column points at the offending token,
  // for example 8 for Weight after two spaces and "Font.".
  const char* Name;
  const char* Text;
  const char* Message;
};

// Reused by the given-root test, so each entry must fail wherever it is read.
const TErrorCase ErrorCases[] = {
    {"unknown class", "object F: TTestForm\n  object X: TNoSuchThing\n  end\nend\n",
     "t.form:2:13: expected a registered component class, found TNoSuchThing"},
    {"unknown property", "object F: TTestForm\n  Colour = clRed\nend\n",
     "t.form:2:3: expected a published property of TTestForm, found Colour"},
    {"unknown nested property", "object F: TTestForm\n  Font.Weight = 3\nend\n",
     "t.form:2:8: expected a published property of TTestFont, found Weight"},
    {"path through a value", "object F: TTestForm\n  Left.X = 3\nend\n", "t.form:2:7: expected '='"},
    {"object without path", "object F: TTestForm\n  Font = 3\nend\n",
     "t.form:2:8: expected '.' and a property of Font, found '='"},
    {"string for integer", "object F: TTestForm\n  Left = 'ten'\nend\n",
     "t.form:2:10: expected an integer for Left, found 'ten'"},
    {"integer for string", "object F: TTestForm\n  Caption = 10\nend\n",
     "t.form:2:13: expected a string for Caption, found 10"},
    {"integer out of range", "object F: TTestForm\n  Left = 2147483648\nend\n",
     "t.form:2:10: expected an integer from -2147483648 to 2147483647 for Left, found 2147483648"},
    {"bad boolean", "object F: TTestForm\n  Visible = Yes\nend\n",
     "t.form:2:13: expected True or False for Visible, found Yes"},
    {"bad enumeration", "object F: TTestForm\n  Shape = tsOval\nend\n",
     "t.form:2:11: expected a value of TTestShape for Shape, found tsOval"},
    {"bad set element", "object F: TTestForm\n  Options = [toBold, tsCircle]\nend\n",
     "t.form:2:22: expected a value of TTestOption for Options, found tsCircle"},
    {"bad colour", "object F: TTestForm\n  Color = clPlaid\nend\n",
     "t.form:2:11: expected a colour for Color, found clPlaid"},
    {"list for string", "object F: TTestForm\n  Caption = ('a')\nend\n",
     "t.form:2:13: expected a string for Caption, found '('"},
    {"unterminated string", "object F: TTestForm\n  Caption = 'abc\nend\n",
     "t.form:2:13: expected the closing quote of the string started here, found end of line"},
    {"unterminated block", "object F: TTestForm\n  object A: TTestControl\n    Left = 1\n",
     "t.form:4:1: expected 'end' closing object A of line 2, found end of file"},
    {"unterminated list", "object F: TTestForm\n  Items.Strings = (\n    'a'\n",
     "t.form:4:1: expected a string or ')' closing the list of line 2, found end of file"},
    {"unterminated binary", "object F: TTestForm\n  Data = {0102\n",
     "t.form:3:1: expected '}' closing the binary data of line 2, found end of file"},
    {"odd binary", "object F: TTestForm\n  Data = {012}\nend\n",
     "t.form:2:14: expected an even number of hexadecimal digits, found '}'"},
    {"not hex", "object F: TTestForm\n  Data = {01zz}\nend\n",
     "t.form:2:13: expected hexadecimal digits or '}', found 'z'"},
    {"event without method", "object F: TTestForm\n  OnClick = Button2Click\nend\n",
     "t.form:2:13: expected a published method of TTestForm for OnClick, found Button2Click"},
    {"event of another signature", "object F: TTestForm\n  OnClick = FormMeasure\nend\n",
     "t.form:2:13: expected a method that fits OnClick, found FormMeasure (a method of another signature)"},
    {"duplicate name",
     "object F: TTestForm\n  object A: TTestControl\n  end\n  object a: TTestControl\n  end\nend\n",
     "t.form:4:10: expected a component name not used before in the file, found a"},
    {"field of another class", "object F: TTestForm\n  object Button1: TTestOther\n  end\nend\n",
     "t.form:2:19: expected a class that fits field Button1 of TTestForm, found TTestOther"},
    {"inherited", "inherited F: TTestForm\nend\n",
     "t.form:1:1: expected 'object' ('inherited' is not supported)"},
    {"garbage after end", "object F: TTestForm\nend\nend\n",
     "t.form:3:1: expected end of file after the last 'end', found end"},
    {"bad character code", "object F: TTestForm\n  Caption = #55296\nend\n",
     "t.form:2:13: expected a character code below 256 or a Unicode code point, found #55296"},
    {"missing equals", "object F: TTestForm\n  Left 3\nend\n", "t.form:2:8: expected '=', found 3"},
    {"missing class", "object F:\n  Left = 1\nend\n",
     "t.form:2:3: expected a registered component class, found Left"},
    {"name is no property",
     "object F: TTestForm\n  Items.Strings = ('a')\n  object A: TTestControl\n  end\n"
     "  object B: TTestControl\n    Name = 'x'\n  end\nend\n",
     "t.form:6:5: expected a published property of TTestControl, found Name"},
    {"reference to nothing", "object F: TTestForm\n  object L: TTestLink\n    Target = Nobody\n  end\nend\n",
     "t.form:3:14: expected the name of a component of TTestForm for Target, found Nobody"},
    {"reference of another class",
     "object F: TTestForm\n  object L: TTestLink\n    Target = O\n  end\n  object O: TTestOther\n  "
     "end\nend\n",
     "t.form:3:14: expected a component of class TTestControl for Target, found O (a TTestOther)"},
    {"reference as a string", "object F: TTestForm\n  object L: TTestLink\n    Target = 'A'\n  end\nend\n",
     "t.form:3:14: expected a component name for Target, found 'A'"},
    {"setter raises", "object F: TTestForm\n  object Button1: TTestControl\n    Width = -1\n  end\nend\n",
     "t.form:3:13: cannot set Width: Width cannot be negative"},
    {"above the declared range", "object F: TTestForm\n  Font.Size = 1001\nend\n",
     "t.form:2:15: expected an integer from 1 to 1000 for Size, found 1001"},
    {"below the declared range", "object F: TTestForm\n  Font.Size = -2147483648\nend\n",
     "t.form:2:15: expected an integer from 1 to 1000 for Size, found -2147483648"},
    {"Loaded raises",
     "object F: TTestForm\n  Left = 1\n  object S: TTestStrict\n    Fail = True\n  end\nend\n",
     "t.form:3:3: cannot load S: frame 2147483647 is past the last frame"},
    {"Loaded of an unnamed component raises",
     "object F: TTestForm\n  object TTestStrict\n    Fail = True\n  end\nend\n",
     "t.form:2:3: cannot load TTestStrict: frame"},
    {"bytes that are no UTF-8", "object F: TTestForm\n  Caption = 'ab\xFF\xFE'\nend\n",
     "t.form:2:16: expected text in UTF-8, found the byte \\xFF"},
    {"overlong UTF-8", "object F: TTestForm\n  Caption = 'x'#65'\xC0\xAF'\nend\n",
     "t.form:2:20: expected text in UTF-8, found the byte \\xC0"},
    {"UTF-8 surrogate", "object F: TTestForm\n  Caption = '\xED\xA0\x80'\nend\n",
     "t.form:2:14: expected text in UTF-8, found the byte \\xED"},
    {"character code past Unicode, every digit shown", "object F: TTestForm\n  Caption = #1114112\nend\n",
     "t.form:2:13: expected a character code below 256 or a Unicode code point, found #1114112"},
    {"a long character code", "object F: TTestForm\n  Caption = #99999999999999999999\nend\n",
     "t.form:2:13: expected a character code below 256 or a Unicode code point, found #99999999999999999999"},
};

// (A device without end stopping at the limit: formview's test, which reads /dev/zero.)
TEST(FormStream, FormFileTextFromDiskAndWhatIsNoFormFile) {
  // mkdtemp fills in the X's in place, so dir then holds the created path.
  char dir[] = "/tmp/formstream-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const String folder = dir, file = folder + "/small.form";
  FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("object TFuzzLike\nend\n", f);
  ASSERT_EQ(std::fclose(f), 0);
  // Returns the file's bytes unchanged.
  EXPECT_EQ(ReadFormFileText(file), "object TFuzzLike\nend\n");
  // A named pipe that nobody writes to reads as empty: the reader does not wait for a writer.
  const String pipe = folder + "/pipe.form";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // Opening the pipe must not wait for a writer; with no data it reads as empty.
  EXPECT_EQ(ReadFormFileText(pipe), "");
  std::remove(pipe.c_str());
  struct TCase {
    String Path, Expected;
  } cases[] = {
      {folder, folder + ": is a folder, not a form file"},
      {folder + "/missing.form", folder + "/missing.form: cannot open the file: No such file or directory"},
  };
  // Each path must throw with exactly this message; success is reported as a failure.
  for (const TCase& c : cases) {
    try {
      ReadFormFileText(c.Path);
      ADD_FAILURE() << c.Path << " was read";
    } catch (const EFormFileError& e) {
      EXPECT_EQ(e.Message, c.Expected);
    }
  }
  std::remove(file.c_str());
  // rmdir succeeds only because the form file and the pipe were removed first.
  rmdir(dir);
}

TEST(FormStream, ErrorsNamePlaceAndExpectation) {
  for (const TErrorCase& k : ErrorCases) {
    try {
      Read(k.Text);
      ADD_FAILURE() << k.Name << ": no error";
    } catch (const EFormFileError& e) {
      // Only the first strlen(Message) characters are compared, so an entry can give the start of
      // a longer message.
      EXPECT_EQ(String(e.Message).substr(0, strlen(k.Message)), k.Message) << k.Name;
    }
  }
}

// What the file holds is shown whole in messages, but never as raw control bytes or broken UTF-8
// that would act on a terminal or cut the message short.
TEST(FormStream, MessagesShowOffendingTextEscaped) {
  using namespace std::string_literals;
  struct TCase {
    const char* Name;
    String Text;
    String Message;
  };
  const TCase cases[] = {
      {"terminal escape", "object F: TTestForm\n  Shape = \x1B[2J\nend\n"s,
       "t.form:2:11: expected a value of TTestShape for Shape, found '\\x1B'"},
      {"NUL byte", "object F: TTestForm\n  Shape = \0x\nend\n"s,
       "t.form:2:11: expected a value of TTestShape for Shape, found '\\x00'"},
      {"C1 control", "object F: TTestForm\n  Shape = \xC2\x9B\nend\n"s,
       "t.form:2:11: expected a value of TTestShape for Shape, found '\\u009B'"},
      {"stray byte", "object F: TTestForm\n  Shape = \xFF\nend\n"s,
       "t.form:2:11: expected a value of TTestShape for Shape, found '\\xFF'"},
      {"backslash", "object F: TTestForm\n  Shape = \\\nend\n"s,
       "t.form:2:11: expected a value of TTestShape for Shape, found '\\\\'"},
      {"string with controls", "object F: TTestForm\n  Left = 'a'#27'[2J'#10\nend\n"s,
       "t.form:2:10: expected an integer for Left, found 'a'#27'[2J'#10"},
      {"long token shown whole", "object F: TTestForm\n  Shape = " + String(150, 'x') + "\nend\n",
       "t.form:2:11: expected a value of TTestShape for Shape, found " + String(150, 'x')},
  };
  for (const TCase& k : cases) {
    try {
      Read(k.Text);
      ADD_FAILURE() << k.Name << ": no error";
    } catch (const EFormFileError& e) {
      EXPECT_EQ(String(e.Message), k.Message) << k.Name;
    }
  }
}

TEST(FormStream, ErrorsLeaveAGivenRootAsItWas) {
  for (const TErrorCase& k : ErrorCases) {
    if (String(k.Name) == "inherited") continue;
    TTestForm form(nullptr);
    // Made by the form before reading, so the failed read must leave it as the form's only
    // component.
    auto* own = new TTestControl(&form); // made by the form itself: must survive
    own->SetName("Own");
    EXPECT_THROW(ReadComponentFromText(k.Text, "t.form", nullptr, &form), EFormFileError) << k.Name;
    EXPECT_EQ(form.ComponentCount(), 1) << k.Name;
    EXPECT_EQ(form.Components(0), own) << k.Name;
    // A field bound during the failed read must be reset once the component it pointed to is
    // freed.
    EXPECT_EQ(form.Button1, nullptr) << k.Name << ": a field still points at a freed component";
    EXPECT_FALSE(form.ComponentState().Contains(csLoading)) << k.Name;
  }
}

TEST(FormStream, ErrorsAfterBindingAFieldClearIt) {
  TTestForm form(nullptr);
  // Button1 is bound before the bad Left value is reached, so the failure must undo the binding
  // and free the button.
  EXPECT_THROW(
      ReadComponentFromText("object F: TTestForm\n  object Button1: TTestControl\n  end\n  Left = x\nend\n",
                            "t.form", nullptr, &form),
      EFormFileError);
  EXPECT_EQ(form.Button1, nullptr);
  EXPECT_EQ(form.ComponentCount(), 0);
}

TEST(FormStream, ErrorsFreeACreatedRootAndLeaveItsOwner) {
  TComponent owner(nullptr);
  // The root created for the read is freed on failure, and the owner ends up with no components.
  EXPECT_THROW(
      ReadComponentFromText("object F: TTestForm\n  object A: TTestControl\n  Left = x\n", "t.form", &owner),
      EFormFileError);
  EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST(FormStream, NestingIsLimited) {
  String deep;
  for (int i = 0; i < 300; ++i)
    deep += "object C" + IntToStr(i) + ": TTestControl\n";
  try {
    Read(deep);
    ADD_FAILURE() << "no error";
  } catch (const EFormFileError& e) {
    EXPECT_NE(String(e.Message).find("t.form:257:1: expected 'end' (objects nest at most 256 levels deep)"),
              String::npos)
        << e.Message;
  }
}

TEST(FormStream, IntegersAtTheEdgesOfTheirRange) {
  struct TCase {
    const char* Value;
    int Expected;
  };
  // $FFFFFFFF reads as -1 as a 32-bit pattern, and -$10 gives -16.
  for (TCase k : {TCase{"-2147483648", INT32_MIN}, TCase{"2147483647", INT32_MAX}, TCase{"$FFFFFFFF", -1},
                  TCase{"-$10", -16}}) {
    auto root = Read("object F: TTestControl\n  Left = " + String(k.Value) + "\nend\n");
    EXPECT_EQ(static_cast<TTestControl*>(root.get())->Left(), k.Expected) << k.Value;
  }
  // Each is one past the 32-bit range, either in decimal or in hexadecimal, or far beyond it.
  for (const char* bad : {"-2147483649", "$100000000", "99999999999999999999999"})
    EXPECT_THROW(Read("object F: TTestControl\n  Left = " + String(bad) + "\nend\n"), EFormFileError) << bad;
}

} // namespace

// Link1 names a component further down, and Link3 has no target, which is written as nothing at
// all.
TEST(FormStream, ReferencesNameComponentsAnywhereInTheFormAndWriteBackByName) {
  // The first link names a component further down, the second the form itself.
  const char* const text = R"(object Form1: TTestForm
  Width = 0
  object Link1: TTestLink
    Target = Button1
  end
  object Link2: TTestLink
    Target = Form1
  end
  object Link3: TTestLink
  end
  object Button1: TTestControl
    Width = 75
  end
end
)";
  auto form = Read(text);
  auto* button = Child<TTestControl>(form.get(), "Button1");
  EXPECT_EQ(Child<TTestLink>(form.get(), "Link1")->Target(), button);
  EXPECT_EQ(Child<TTestLink>(form.get(), "Link2")->Target(), form.get());
  EXPECT_EQ(Child<TTestLink>(form.get(), "Link3")->Target(), nullptr);
  // The writer puts targets back by name, reproducing the text exactly.
  EXPECT_EQ(WriteComponentToText(form.get()), text);

  // Freeing the target clears the reference, and the writer then leaves it out.
  delete button;
  // Deleting the button sends Link1 its removal notification, which clears the target.
  EXPECT_EQ(Child<TTestLink>(form.get(), "Link1")->Target(), nullptr);
  EXPECT_EQ(WriteComponentToText(form.get()).find("Target = Button1"), String::npos);
}

TEST(FormStream, ReferencesOutsideTheFormAreNotWritten) {
  TTestControl stranger(nullptr);
  stranger.SetName("Stranger");
  auto form = Read("object F: TTestForm\n  Width = 0\n  object L: TTestLink\n  end\nend\n");
  Child<TTestLink>(form.get(), "L")->SetTarget(&stranger);
  // The target is not owned within the form, so no name is written for it.
  EXPECT_EQ(WriteComponentToText(form.get()).find("Target"), String::npos);
  // Clears the target, which removes L's free notification from the stranger.
  Child<TTestLink>(form.get(), "L")->SetTarget(nullptr);
}
