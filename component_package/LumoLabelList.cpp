/*
 * Keeps a column of labels in step with a string list. Every change to the lines or to the
 * selection frees all labels and builds one per line, with rows spaced by the font's height. It
 * then marks the selected line with bold text, colours and a box, as the style set asks. The box
 * is one shape made in the constructor; each rebuild only moves, recolours and shows or hides it.
 * Form files reach the lines through a helper object, so loading them takes the same path as
 * setting them in code.
 */
#include "LumoLabelList.h"

#include "Lumo.h"

#include <cstdlib>

namespace {

// What a form file's `Items.Strings` reaches: reading it goes through SetItems, so a list loaded
// from a form builds its labels as one set in code does.
class TLabelListItems : public TPersistent {
  VCL_DECLARE_CLASS(TLabelListItems, TPersistent)
  explicit TLabelListItems(TLumoLabelList* list) : FList(list) {}
  std::vector<String> Lines() const { return FList->Items()->ToVector(); }
  void SetLines(const std::vector<String>& lines) {
    TStringList value;
    value.Assign(lines);
    FList->SetItems(&value);
  }

private:
  TLumoLabelList* FList;
};

} // namespace

VCL_IMPLEMENT_CLASS(TLabelListItems, TPersistent) {
  TPropInfo p;
  p.Name = "Strings";
  p.Kind = TPropKind::StringList;
  p.GetList = [](TObject* o) { return static_cast<TLabelListItems*>(o)->Lines(); };
  p.SetList = [](TObject* o, const std::vector<String>& v) { static_cast<TLabelListItems*>(o)->SetLines(v); };
  // An empty list is not written to the form file, so loading such a form never calls SetItems and
  // leaves no labels.
  p.StoredIf = [](TObject* o) { return !static_cast<TLabelListItems*>(o)->Lines().empty(); };
  P.Add(std::move(p));
}

VCL_IMPLEMENT_COMPONENT(TLumoLabelList, TPanel) {
  // Items streams as a sub-object whose Strings property carries the lines.
  P.Object("Items", &TLumoLabelList::ItemsData);
  P.Integer("SelectedItem", &TLumoLabelList::SelectedItem, &TLumoLabelList::SetSelectedItem);
  P.Set("SelectedStyles", &TLumoLabelList::SelectedStyles, &TLumoLabelList::SetSelectedStyles);
  P.Color("SelectedTextColor", &TLumoLabelList::SelectedTextColor, &TLumoLabelList::SetSelectedTextColor);
  P.Color("SelectedBoxColor", &TLumoLabelList::SelectedBoxColor, &TLumoLabelList::SetSelectedBoxColor);
  P.Color("SelectedColor", &TLumoLabelList::SelectedColor, &TLumoLabelList::SetSelectedColor);
}

TLumoLabelList::TLumoLabelList(TComponent* owner)
    : TPanel(owner), FItems(std::make_unique<TStringList>()),
      FItemsData(std::make_unique<TLabelListItems>(this)) {
  // Made before any label, so it lies beneath them.
  FSelectionBox = new TShape(this);
  FSelectionBox->SetParent(this);
  FSelectionBox->Hide();
  FSelectionBox->SetShape(stRectangle);
  FSelectionBox->Pen()->SetColor(FSelectedBoxColor);
  FSelectionBox->Brush()->SetStyle(bsClear);
  FSelectionBox->SetBounds(0, 0, 0, 0);
}

TLumoLabelList::~TLumoLabelList() {
  Destroying();
  FLabels.clear(); // the labels go with the panel's owned components
  FreeAndNil(FSelectionBox);
}

void TLumoLabelList::SetItems(const TStrings* value) {
  FItems->Assign(value);
  // This only lowers the selection: with 3 lines, SelectedItem 5 becomes 3, and a value of 0 or
  // below stays as it is.
  if (FItems->Count() < FSelectedItem) FSelectedItem = FItems->Count();
  CreateLabelList();
}

void TLumoLabelList::SetSelectedItem(int value) {
  FSelectedItem = value > FItems->Count() ? FItems->Count() : value;
  CreateLabelList();
}

void TLumoLabelList::ClearLabelList() {
  // Each label leaves the vector before it is deleted, so FLabels never holds a freed pointer.
  while (!FLabels.empty()) {
    TLabel* label = FLabels.back();
    FLabels.pop_back();
    delete label;
  }
}

void TLumoLabelList::CreateLabelList() {
  // A Font.Height of -13 gives rows 13 + 10 = 23 pixels apart.
  const int pitch = std::abs(Font()->Height()) + RowSpacing;
  ClearLabelList();
  // A SelectedItem below 1 matches no line: the box would only show where an earlier selection was.
  FSelectionBox->SetVisible(FSelectedStyles.Contains(ssDrawBox) && FSelectedItem > 0);
  for (int i = 0; i < FItems->Count(); ++i) {
    TLabel* label = CreateLabel(i, pitch);
    // SelectedItem is 1-based, so line i is the selected one when i + 1 equals it.
    if (i + 1 == FSelectedItem) {
      MarkSelected(label);
    } else {
      // For each style in use, unselected labels follow the panel's font or colour.
      if (FSelectedStyles.Contains(ssMakeBold)) label->SetParentFont(true);
      if (FSelectedStyles.Contains(ssChangeColor)) label->SetParentColor(true);
    }
    FLabels.push_back(label);
  }
}

TLabel* TLumoLabelList::CreateLabel(int index, int pitch) {
  auto* label = new TLabel(this);
  label->SetParent(this);
  label->SetCaption(FItems->Get(index));
  label->SetLeft(LabelLeft);
  // The third line (index 2) at pitch 23 sits at 2 × 23 + 10 = 56.
  label->SetTop(pitch * index + TopMargin);
  return label;
}

void TLumoLabelList::MarkSelected(TLabel* label) {
  // Adds bold to the styles the label already has, rather than replacing them.
  if (FSelectedStyles.Contains(ssMakeBold))
    label->Font()->SetStyle(label->Font()->Style() + TFontStyles{fsBold});
  if (FSelectedStyles.Contains(ssChangeColor)) {
    label->Font()->SetColor(FSelectedTextColor);
    label->SetColor(FSelectedColor);
  }
  if (FSelectedStyles.Contains(ssDrawBox)) {
    // Measured after the caption and the bold style, so the box encloses the label's final size.
    FSelectionBox->Pen()->SetColor(FSelectedBoxColor);
    // With BoxMargin 3, a label at (60, 56) sized 40 × 16 gets a box at (57, 53) sized 46 × 22.
    // The pen colour is set just before this because SetSelectedBoxColor only stores the value.
    FSelectionBox->SetBounds(label->Left() - BoxMargin, label->Top() - BoxMargin,
                             label->Width() + 2 * BoxMargin, label->Height() + 2 * BoxMargin);
  }
}

namespace LumoLabelList {
void Register() {
  RegisterComponents(Lumo::PaletteName, {&TLumoLabelList::StaticClass()});
}
} // namespace LumoLabelList
