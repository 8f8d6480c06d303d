// What the six splash/about components have in common: their properties and Execute, written once
// for any of the shaped dialog forms. Each component is a named class of its own derived from
// TPrismel<its form>; in the class model each derives from TComponent directly.
#pragma once

#include <vcl/Forms.h>
#include <vcl/Graphics.h>

#include <memory>

template <class TFormClass> class TPrismel : public TComponent {
public:
  static constexpr TColor DefaultFormColor = clYellow;

  bool pmButtonVisible() const { return FpmButtonVisible; }
  void SetpmButtonVisible(bool v) { FpmButtonVisible = v; }
  // The component's own picture, for its whole life: writing copies into it.
  TPicture* pmPicture() const { return FpmPicture.get(); }
  // Copies the graphic of `v`; nullptr empties the picture.
  void SetpmPicture(const TPicture* v) {
    if (v != FpmPicture.get()) FpmPicture->Assign(v);
  }
  TColor pmFormColor() const { return FpmFormColor; }
  void SetpmFormColor(TColor v) {
    if (v != FpmFormColor) FpmFormColor = v;
  }
  const String& pmProductName() const { return FpmProductName; }
  void SetpmProductName(const String& v) { SetText(FpmProductName, v); }
  const String& pmVersion() const { return FpmVersion; }
  void SetpmVersion(const String& v) { SetText(FpmVersion, v); }
  const String& pmCopyright() const { return FpmCopyright; }
  void SetpmCopyright(const String& v) { SetText(FpmCopyright, v); }
  const String& pmComments() const { return FpmComments; }
  void SetpmComments(const String& v) { SetText(FpmComments, v); }
  const String& pmBottomLine() const { return FpmBottomLine; }
  void SetpmBottomLine(const String& v) { SetText(FpmBottomLine, v); }

  // Shows a fresh dialog filled from the properties and waits until it closes; true when it was
  // closed with its OK button. The dialog is freed on every path; errors reach the caller.
  bool Execute();

protected:
  TPrismel(TComponent* owner, bool buttonVisible)
      : TComponent(owner), FpmButtonVisible(buttonVisible), FpmPicture(std::make_unique<TPicture>()),
        FpmFormColor(DefaultFormColor) {}

private:
  static void SetText(String& field, const String& v) {
    if (v != field) field = v;
  }
  void Fill(TFormClass& form);

  bool FpmButtonVisible;
  std::unique_ptr<TPicture> FpmPicture;
  TColor FpmFormColor;
  String FpmProductName;
  String FpmVersion;
  String FpmCopyright;
  String FpmComments;
  String FpmBottomLine;
};

// The published properties of a splash/about component, in their order.
template <class T> void DeclarePrismelProperties(TPropertyTable<T>& P) {
  // No declared default: always stored, whatever it holds.
  P.Boolean("pmButtonVisible", &T::pmButtonVisible, &T::SetpmButtonVisible);
  P.Object("pmPicture", &T::pmPicture);
  P.Color("pmFormColor", &T::pmFormColor, &T::SetpmFormColor).Default(T::DefaultFormColor);
  P.Str("pmProductName", &T::pmProductName, &T::SetpmProductName);
  P.Str("pmVersion", &T::pmVersion, &T::SetpmVersion);
  P.Str("pmCopyright", &T::pmCopyright, &T::SetpmCopyright);
  P.Str("pmComments", &T::pmComments, &T::SetpmComments);
  P.Str("pmBottomLine", &T::pmBottomLine, &T::SetpmBottomLine);
}

template <class TFormClass> bool TPrismel<TFormClass>::Execute() {
  // The form's creation handler has shaped it by the time the constructor returns.
  std::unique_ptr<TFormClass> form(new TFormClass(this));
  Fill(*form);
  return form->ShowModal() == mrOk;
}

template <class TFormClass> void TPrismel<TFormClass>::Fill(TFormClass& form) {
  // The title stands in for a missing product name, and stays the product name from then on.
  if (FpmProductName.empty()) SetpmProductName(Application->Title());
  form.lblProductName->SetCaption(FpmProductName);
  form.lblVersion->SetCaption(FpmVersion);
  form.lblCopyright->SetCaption(FpmCopyright);
  form.lblComments->SetCaption(FpmComments);
  form.lblBottomLine->SetCaption(FpmBottomLine);
  form.SetCaption(FpmProductName);
  TPicture* logo = form.imgLogo->Picture();
  logo->Assign(FpmPicture.get());
  if (logo->Empty()) logo->Assign(Application->Icon());
  form.SetColor(FpmFormColor);
  form.btnOK->SetVisible(FpmButtonVisible);
}
