// Feeds arbitrary bytes to the form reader, alone and into a given root. What it reads must write
// out, read back and write again to the same bytes; anything else than a clean EFormFileError,
// a leak, a crash or undefined behaviour is a finding.
#include <vcl/Classes.h>
#include <vcl/Graphics.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Enum and set types for TFuzzControl's Kind and Flags, so the reader has identifiers to parse for
// these properties.
enum TFuzzKind { fkNone, fkSmall, fkLarge };
enum TFuzzFlag { ffA, ffB, ffC, ffD };
using TFuzzFlags = TSet<TFuzzFlag>;

} // namespace

// Each list of names follows the order of its enumerators.
VCL_ENUM_NAMES(TFuzzKind, "fkNone", "fkSmall", "fkLarge")
VCL_ENUM_NAMES(TFuzzFlag, "ffA", "ffB", "ffC", "ffD")

namespace {

// A persistent part with its own properties, an event among them.
class TFuzzPart : public TPersistent {
  VCL_DECLARE_CLASS(TFuzzPart, TPersistent)
  const String& Name() const { return FName; }
  void SetName(const String& v) { FName = v; }
  int Size() const { return FSize; }
  void SetSize(int v) { FSize = v; }
  TColor Color() const { return FColor; }
  void SetColor(TColor v) { FColor = v; }
  TStringList* Lines() const { return FLines.get(); }
  TNotifyEvent OnChange;

private:
  // These starting values match the Default values registered below, so a fresh part and its
  // registered defaults agree.
  String FName = "Sans";
  int FSize = 8;
  TColor FColor = clWindowText;
  // The part owns its Lines list and exposes it only through a getter.
  std::unique_ptr<TStringList> FLines = std::make_unique<TStringList>();
};

VCL_IMPLEMENT_CLASS(TFuzzPart, TPersistent) {
  P.Str("Name", &TFuzzPart::Name, &TFuzzPart::SetName).DefaultStr("Sans");
  P.Integer("Size", &TFuzzPart::Size, &TFuzzPart::SetSize).Default(8);
  P.Color("Color", &TFuzzPart::Color, &TFuzzPart::SetColor).Default(clWindowText);
  // Lines is registered with a getter only, so values read for it go into the list this part
  // already owns.
  P.Object("Lines", &TFuzzPart::Lines);
  // An event on a nested persistent lets a handler name appear below the component level.
  P.Event("OnChange", &TFuzzPart::OnChange);
}

// An item of a collection, with a default and a stored string.
class TFuzzRow : public TCollectionItem {
  VCL_DECLARE_CLASS(TFuzzRow, TCollectionItem)
  using TCollectionItem::TCollectionItem;
  const String& Text() const { return FText; }
  void SetText(const String& v) { FText = v; }
  int Size() const { return FSize; }
  void SetSize(int v) { FSize = v; }

private:
  String FText;
  // Size starts at 50, its registered default, and Text starts empty, matching its empty default.
  int FSize = 50;
};

VCL_IMPLEMENT_CLASS(TFuzzRow, TCollectionItem) {
  P.Str("Text", &TFuzzRow::Text, &TFuzzRow::SetText).DefaultStr("");
  P.Integer("Size", &TFuzzRow::Size, &TFuzzRow::SetSize).Default(50);
}

class TFuzzRows : public TCollection {
  VCL_DECLARE_CLASS(TFuzzRows, TCollection)

protected:
  // The collection builds its items through this, so every row the reader adds is a TFuzzRow.
  TCollectionItem* CreateItem() override { return new TFuzzRow(this); }
};

VCL_IMPLEMENT_CLASS(TFuzzRows, TCollection) {}

class TFuzzControl : public TComponent {
  VCL_DECLARE_CLASS(TFuzzControl, TComponent)
  explicit TFuzzControl(TComponent* owner) : TComponent(owner) {}
  // These three let a TFuzzControl record a parent component apart from its owner; the stored
  // pointer is not owned.
  TComponent* GetParentComponent() const override { return FParent; }
  void SetParentComponent(TComponent* parent) override { FParent = parent; }
  bool HasParent() const override { return true; }

  int Left() const { return FLeft; }
  void SetLeft(int v) { FLeft = v; }
  int Width() const { return FWidth; }
  void SetWidth(int v) {
    // This gives the fuzzer a property write that fails during a read; the harness catches only
    // EFormFileError, so any other exception that escapes ends the run as a crash.
    if (v < 0) throw EPropertyError("Width cannot be negative");
    FWidth = v;
  }
  bool Visible() const { return FVisible; }
  void SetVisible(bool v) { FVisible = v; }
  TFuzzKind Kind() const { return FKind; }
  void SetKind(TFuzzKind v) { FKind = v; }
  TFuzzFlags Flags() const { return FFlags; }
  void SetFlags(TFuzzFlags v) { FFlags = v; }
  TColor Color() const { return FColor; }
  // Setting Color clears ParentColor, so for a file with ParentColor = True and then Color =
  // clRed, ParentColor ends up false; the order of the two lines changes the result.
  void SetColor(TColor v) { FColor = v, FParentColor = false; }
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool v) { FParentColor = v; }
  const String& Caption() const { return FCaption; }
  void SetCaption(const String& v) { FCaption = v; }
  double Ratio() const { return FRatio; }
  void SetRatio(double v) { FRatio = v; }
  const TBytes& Data() const { return FData; }
  void SetData(const TBytes& v) { FData = v; }
  TStringList* Items() const { return FItems.get(); }
  TFuzzPart* Part() const { return FPart.get(); }
  TFuzzRows* Rows() const { return FRows.get(); }
  TNotifyEvent OnClick;
  TEvent<TObject*, int&> OnMeasure;

private:
  TComponent* FParent = nullptr;
  int FLeft = 0, FWidth = 0;
  bool FVisible = true, FParentColor = true;
  TFuzzKind FKind = fkNone;
  // Flags starts as {ffB}, the same set that is registered as its default.
  TFuzzFlags FFlags{ffB};
  TColor FColor = clBtnFace;
  String FCaption;
  double FRatio = 0;
  TBytes FData;
  std::unique_ptr<TStringList> FItems = std::make_unique<TStringList>();
  std::unique_ptr<TFuzzPart> FPart = std::make_unique<TFuzzPart>();
  std::unique_ptr<TFuzzRows> FRows = std::make_unique<TFuzzRows>();
};

VCL_IMPLEMENT_COMPONENT(TFuzzControl, TComponent) {
  P.Integer("Left", &TFuzzControl::Left, &TFuzzControl::SetLeft).Default(0);
  P.Integer("Width", &TFuzzControl::Width, &TFuzzControl::SetWidth);
  P.Boolean("Visible", &TFuzzControl::Visible, &TFuzzControl::SetVisible).Default(true);
  P.Enum("Kind", &TFuzzControl::Kind, &TFuzzControl::SetKind).Default(fkNone);
  P.Set("Flags", &TFuzzControl::Flags, &TFuzzControl::SetFlags).Default(TFuzzFlags{ffB}.ToBits());
  // Color is stored only while ParentColor is false, so a control that keeps the default
  // ParentColor True writes neither property.
  P.Color("Color", &TFuzzControl::Color, &TFuzzControl::SetColor).Default(clBtnFace).Stored([](TObject* o) {
    return !static_cast<TFuzzControl*>(o)->ParentColor();
  });
  P.Boolean("ParentColor", &TFuzzControl::ParentColor, &TFuzzControl::SetParentColor).Default(true);
  P.Str("Caption", &TFuzzControl::Caption, &TFuzzControl::SetCaption);
  P.Float("Ratio", &TFuzzControl::Ratio, &TFuzzControl::SetRatio);
  // Data has no typed helper, so its TPropInfo is built by hand with the Binary kind and byte
  // accessors that cast the object back to TFuzzControl.
  TPropInfo data;
  data.Name = "Data";
  data.Kind = TPropKind::Binary;
  data.GetBytes = [](TObject* o) { return static_cast<TFuzzControl*>(o)->Data(); };
  data.SetBytes = [](TObject* o, const TBytes& v) { static_cast<TFuzzControl*>(o)->SetData(v); };
  P.Add(std::move(data));
  P.Object("Items", &TFuzzControl::Items);
  P.Object("Part", &TFuzzControl::Part);
  // Rows items are made through TFuzzRows::CreateItem.
  P.Collection("Rows", &TFuzzControl::Rows);
  P.Event("OnClick", &TFuzzControl::OnClick);
  // OnMeasure takes an int by reference, a signature other than TNotifyEvent's, so FormMeasure is
  // matched against a second event shape.
  P.Event("OnMeasure", &TFuzzControl::OnMeasure);
}

// A component class with no properties of its own, giving the reader a second registered class it
// can create.
class TFuzzOther : public TComponent {
  VCL_DECLARE_CLASS(TFuzzOther, TComponent)
  using TComponent::TComponent;
};
VCL_IMPLEMENT_COMPONENT(TFuzzOther, TComponent) {}

// As the root handed to the reader, its Button1 and Panel1 fields and its two methods are
// registered by name, so a file can fill them and name them in events.
class TFuzzForm : public TFuzzControl {
  VCL_DECLARE_CLASS(TFuzzForm, TFuzzControl)
  using TFuzzControl::TFuzzControl;
  TFuzzControl* Button1 = nullptr;
  TFuzzControl* Panel1 = nullptr;
  void Button1Click(TObject*) {}
  // A handler whose signature fits TEvent<TObject*, int&>, so OnMeasure = FormMeasure can bind.
  void FormMeasure(TObject*, int& size) { size = 1; }
};

VCL_IMPLEMENT_COMPONENT(TFuzzForm, TFuzzControl) {
  P.Field("Button1", &TFuzzForm::Button1);
  P.Field("Panel1", &TFuzzForm::Panel1);
  P.Method("Button1Click", &TFuzzForm::Button1Click);
  P.Method("FormMeasure", &TFuzzForm::FormMeasure);
}

// Prints both texts and aborts, which the fuzzing engine reports as a crash and keeps the input
// for.
[[noreturn]] void Finding(const char* what, const String& a, const String& b = {}) {
  std::fprintf(stderr, "%s\n--- first\n%s\n--- second\n%s\n", what, a.c_str(), b.c_str());
  std::abort();
}

// What the writer wrote must read back and write again to the same bytes.
void CheckRoundTrip(TComponent* root) {
  // The two writes are compared, not the input and a write, so any input spelling that reads to
  // the same components passes.
  String first = WriteComponentToText(root);
  std::unique_ptr<TComponent> again;
  try {
    again.reset(ReadComponentFromText(first, "written.form", nullptr));
  } catch (const EFormFileError& e) {
    // Rejecting the writer's own output is a finding, unlike the same exception raised for the
    // fuzzed input.
    Finding("the reader rejects what the writer wrote", first, e.Message);
  }
  String second = WriteComponentToText(again.get());
  if (second != first) Finding("a written file does not come back byte for byte", first, second);
}

} // namespace

// Each input is read twice: once alone, followed by a round trip, and once into a TFuzzForm, whose
// failed read must leave nothing behind.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    std::unique_ptr<TComponent> root(ReadComponentFromText(text, "fuzz.form", nullptr));
    CheckRoundTrip(root.get());
  } catch (const EFormFileError&) {
  }
  // A fresh form for each input, so any leftover component or field can only come from this read.
  TFuzzForm form(nullptr);
  try {
    // The fourth argument makes the reader load into form itself instead of a root of its own.
    ReadComponentFromText(text, "fuzz.form", nullptr, &form);
  } catch (const EFormFileError&) {
    // What the file added is gone again, and no field points at it.
    if (form.ComponentCount() != 0 || form.Button1 || form.Panel1)
      Finding("a failed read left components behind", String(text));
  }
  return 0;
}
