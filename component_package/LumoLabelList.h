// TLumoLabelList: a panel that shows the lines of a string list as a column of labels and marks one
// of them, the selected item, by colour, bold text and a box around it, in any combination.
#pragma once

#include <vcl/ExtCtrls.h>
#include <vcl/StdCtrls.h>

#include <memory>
#include <vector>

#include "Lumo.h"

LUMO_INTERFACE_BEGIN

enum TSelectedStyle { ssChangeColor, ssMakeBold, ssDrawBox };
VCL_ENUM_NAMES(TSelectedStyle, "ssChangeColor", "ssMakeBold", "ssDrawBox")
using TSelectedStyles = TSet<TSelectedStyle>;

class TLumoLabelList : public TPanel {
  VCL_DECLARE_CLASS(TLumoLabelList, TPanel)
  // Layout of the labels: all at one left edge, rows |Font.Height| + RowSpacing apart.
  static constexpr int LabelLeft = 60;
  static constexpr int TopMargin = 10;
  static constexpr int RowSpacing = 10;
  // How far the selection box stands outside the selected label on every side.
  static constexpr int BoxMargin = 3;

  explicit TLumoLabelList(TComponent* owner);
  ~TLumoLabelList() override;

  TStrings* Items() const { return FItems.get(); }
  // Copies the lines (the caller keeps its list), caps SelectedItem at their number and rebuilds.
  void SetItems(const TStrings* value);
  // 1-based; 0 or below marks nothing. Capped at the number of lines; rebuilds.
  int SelectedItem() const { return FSelectedItem; }
  void SetSelectedItem(int value);
  // The styles and colours take effect at the next rebuild (SetItems or SetSelectedItem).
  TSelectedStyles SelectedStyles() const { return FSelectedStyles; }
  void SetSelectedStyles(TSelectedStyles value) { FSelectedStyles = value; }
  TColor SelectedTextColor() const { return FSelectedTextColor; }
  void SetSelectedTextColor(TColor value) { FSelectedTextColor = value; }
  TColor SelectedBoxColor() const { return FSelectedBoxColor; }
  void SetSelectedBoxColor(TColor value) { FSelectedBoxColor = value; }
  TColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TColor value) { FSelectedColor = value; }

  // The labels shown now, in line order, and the box drawn around the selected one.
  const std::vector<TLabel*>& Labels() const { return FLabels; }
  TShape* SelectionBox() const { return FSelectionBox; }

  // Frees the labels and builds one per line, marking the selected one.
  void CreateLabelList();
  void ClearLabelList();

private:
  TPersistent* ItemsData() const { return FItemsData.get(); }
  TLabel* CreateLabel(int index, int pitch);
  void MarkSelected(TLabel* label);

  std::vector<TLabel*> FLabels;
  std::unique_ptr<TStringList> FItems;
  TSelectedStyles FSelectedStyles;
  TColor FSelectedColor = clBlack;
  TColor FSelectedTextColor = clBlack;
  int FSelectedItem = 0;
  TColor FSelectedBoxColor = clBlack;
  TShape* FSelectionBox = nullptr;
  std::unique_ptr<TPersistent> FItemsData; // streams Items through SetItems
};

namespace LumoLabelList {
void Register();
} // namespace LumoLabelList

LUMO_INTERFACE_END
