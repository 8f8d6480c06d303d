// The workbench's main window: the menu bar built from the menu model, the palette, the design form
// and the inspector. It only shows the models and hands them the user's input.
#pragma once

#include "Workbench.h"

#include <QImage>
#include <QMainWindow>
#include <QWidget>

class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTableWidgetItem;
class QLabel;
class QMenu;
class QButtonGroup;

// Shows the design surface's rendering and passes the mouse to it.
class TDesignView : public QWidget {
  Q_OBJECT
public:
  explicit TDesignView(TDesignSurface& surface, QWidget* parent = nullptr);
  void Refresh();
  QSize sizeHint() const override;

protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

private:
  // Whether a gesture with these keys held places, moves or resizes off the grid.
  static bool IsFree(Qt::KeyboardModifiers modifiers);
  TDesignSurface& FSurface;
  QImage FImage; // over the surface's picture
};

class TWorkbenchWindow : public QMainWindow, public TWorkbenchUi {
  Q_OBJECT
public:
  explicit TWorkbenchWindow(TWorkbench& workbench);

  // The UI side of the workbench's commands.
  TSaveChoice AskToSaveChanges(const String& question) override;
  TRestoreChoice AskToRestore(const String& question) override;
  std::optional<String> ChooseFormToOpen() override;
  std::optional<String> ChooseFormToSave(const String& suggested) override;
  bool ConfirmReplace(const String& question) override;
  std::optional<String> ChoosePackageToInstall() override;
  std::optional<int> ChoosePackageToRemove(const std::vector<TLoadedPackage>& packages) override;
  void ShowError(const String& message) override;
  void ShowProjectManager(const String& text) override;
  void ShowAbout(const String& text) override;
  void CloseWorkbench() override;
  String ClipboardText() override;
  void SetClipboardText(const String& text) override;

  void RebuildMenu();
  // The object tree built again where the form's components changed, its selection the form's.
  void RefreshObjectTree();
  // The design form's context menu: the Edit menu's commands for the selection (the caller owns it).
  QMenu* DesignContextMenu();
  void RebuildPalette();
  void RebuildInspector();
  void RefreshInspectorValues();
  // Writes a value through the inspector; a refused value is reported and the row shows the old one.
  void SetRowTextPublic(int row, const String& text);

protected:
  // The window manager's close, Alt+F4 and File > Exit: unsaved changes are asked about first.
  void closeEvent(QCloseEvent* e) override;

private:
  void AddMenuItems(QMenu* menu, TMenuModelItem& item);
  // An item's caption, enabled and checked state as the model has them now.
  void ShowMenuItem(TMenuModelItem& item);
  void EditFont(const TInspectorRow& row);
  void EditRow(int row);
  void UpdateTitle();

  TWorkbench& FWorkbench;
  QTabWidget* FPalette = nullptr;
  QButtonGroup* FPaletteButtons = nullptr;
  TDesignView* FDesign = nullptr;
  QLabel* FFormCaption = nullptr;
  QTableWidget* FInspector = nullptr;
  QLabel* FInspectorTitle = nullptr;
  QTreeWidget* FObjectTree = nullptr;
  String FTreeKey;
  bool FFillingTree = false;
  bool FFilling = false;
  bool FRefreshQueued = false;
};

// A copy of a vcl bitmap as a Qt image.
QImage ToQImage(const TBitmap& bitmap);
// A Qt image over the bitmap's own pixels, no copy: valid while the bitmap keeps its size.
QImage ImageOver(const TBitmap& bitmap);
