/*
 * The Qt face of the workbench: a main window with the component palette, the object tree, the
 * inspector table and the design form's image, plus the person-facing questions and choosers that
 * TWorkbench asks through its UI interface. Clicks, keys and cell edits go into the workbench's
 * design surface, inspector model and menu model. Their OnChange callbacks, wired in the
 * constructor, come back here to refresh the widgets. The guard flag FFillingTree lets the window
 * set the tree's selection itself without that selection being sent back to the surface as if a
 * person had chosen it.
 */
#include "WorkbenchWindow.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QItemSelection>
#include <QToolButton>
#include <QVBoxLayout>

#include <vcl/Graphics.h>
#include <vcl/PartialPaint.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace {

// The length is passed explicitly, so the UTF-8 bytes convert in full, including any NUL byte
// inside the text.
QString Q(const String& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// The inverse of Q: toStdString yields UTF-8 bytes.
String S(const QString& s) {
  return s.toStdString();
}

// The value column's items carry the index of their row in the inspector model's Rows(), set in
// RebuildInspector; the delegate reads it to find the row behind a cell.
constexpr int RowRole = Qt::UserRole + 1;

// "Ctrl+Shift+Z;Ctrl+Y": either key chooses the item; the menu shows the first.
QList<QKeySequence> ShortCuts(const String& text) {
  // Empty pieces are skipped and each key is trimmed, so "Ctrl+Z; Ctrl+Y" and "Ctrl+Z;;Ctrl+Y"
  // both give two keys, and an empty text gives none.
  QList<QKeySequence> keys;
  for (const QString& key : Q(text).split(';', Qt::SkipEmptyParts))
    keys << QKeySequence(key.trimmed());
  return keys;
}
// An extra entry at the end of a colour's choice list. Picking it opens a colour dialog instead of
// taking the text as the value.
const char* const CustomColor = "(custom...)";

// The value column's editors: a choice list for enumerations, booleans, references, colours and
// events, a line for the rest. Sets, string lists and fonts open dialogs instead.
class TInspectorDelegate : public QStyledItemDelegate {
public:
  // The delegate is parented to the window, which frees it. The model reference must outlive the
  // window.
  TInspectorDelegate(TInspectorModel& model, TWorkbenchWindow* window)
      : QStyledItemDelegate(window), FModel(model), FWindow(window) {}

  // Boolean rows get a fixed False/True list in place of their own choices. Colour rows keep their
  // named choices, add the custom entry and let a value be typed. Event rows may also be typed
  // into, so a new handler name can be entered. Choice and Component rows get a fixed list. Every
  // other kind falls to the base class's line editor.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    const TInspectorRow& row = FModel.Rows().at(index.data(RowRole).toInt());
    std::vector<String> choices = row.Choices;
    bool editable = false;
    switch (row.Editor) {
    case TEditorKind::Boolean:
      choices = {"False", "True"};
      break;
    case TEditorKind::Color:
      choices.push_back(CustomColor);
      editable = true;
      break;
    case TEditorKind::Event:
      editable = true;
      break;
    case TEditorKind::Choice:
    case TEditorKind::Component:
      break;
    default:
      return QStyledItemDelegate::createEditor(parent, option, index);
    }
    auto* combo = new QComboBox(parent);
    combo->setEditable(editable);
    for (const String& c : choices)
      combo->addItem(Q(c));
    return combo;
  }
  // A combo is given the cell's current text; for a non-editable combo, setCurrentText selects a
  // matching item only when there is one.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      combo->setCurrentText(index.data(Qt::EditRole).toString());
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }
  // Nothing is written into the Qt model. The text goes to the inspector model, and the cell later
  // shows that model's value. Text equal to the cell's current text is dropped, so closing an
  // editor untouched changes nothing.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    int row = index.data(RowRole).toInt();
    QString text;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      text = combo->currentText();
      if (text == CustomColor) {
        QColor initial = Qt::white;
        QColor c = QColorDialog::getColor(initial, FWindow, "Colour");
        // A cancelled colour dialog returns an invalid colour: the property keeps its value.
        if (!c.isValid()) return;
        // The colour number is written as "$" and eight upper-case hex digits, zero-padded; a
        // number of 255 gives "$000000FF".
        text = "$" + QString::number(RGB(c.red(), c.green(), c.blue()), 16).rightJustified(8, '0').toUpper();
      }
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      text = line->text();
    }
    if (text == index.data(Qt::EditRole).toString()) return;
    // The value, the path and the current component list are copied, because the deferred call
    // below runs after this delegate call has returned.
    String value = S(text), path = FModel.Rows().at(row).Path;
    std::vector<TComponent*> components = FModel.Components();
    // The editor is still closing: the change and any message come once it is gone, for the same
    // component's property even if the selection moved on meanwhile.
    QTimer::singleShot(0, FWindow, [w = FWindow, &model = FModel, components, path, value] {
      // The edit applies only while the inspector still shows the same components. The row is
      // found again by its path, because the rows may have been rebuilt in the meantime; when it
      // is gone, the edit is dropped.
      int now = model.Components() == components ? model.FindRow(path) : -1;
      if (now >= 0) w->SetRowTextPublic(now, value);
    });
  }

private:
  TInspectorModel& FModel;
  TWorkbenchWindow* FWindow;
};

} // namespace

namespace {

// The font dialog speaks Qt's font; the inspector the model's attributes.
QFont ToQFont(const TFontChoice& f) {
  // The pixel size is kept at least 1, since a height of 0 or less is no size Qt accepts.
  QFont font(Q(f.Name));
  font.setPixelSize(std::max(1, f.PixelHeight));
  font.setBold(f.Bold);
  font.setItalic(f.Italic);
  font.setUnderline(f.Underline);
  font.setStrikeOut(f.StrikeOut);
  return font;
}

TFontChoice FromQFont(const QFont& font) {
  // A font that has only a point size is converted at 96 pixels per inch: 12 pt becomes lround(12
  // * 96 / 72) = 16 pixels.
  int pixels =
      font.pixelSize() > 0 ? font.pixelSize() : static_cast<int>(std::lround(font.pointSizeF() * 96 / 72));
  return {S(font.family()), pixels, font.bold(), font.italic(), font.underline(), font.strikeOut()};
}

} // namespace

// The image borrows the bitmap's pixels without copying them. It is valid only while those pixels
// stay where they are. A bitmap without pixels gives a null image.
QImage ImageOver(const TBitmap& bitmap) {
  TBitmapPixels pixels = PixelsOf(bitmap);
  if (!pixels.Bits) return {};
  return QImage(pixels.Bits, pixels.Width, pixels.Height, pixels.BytesPerLine, QImage::Format_RGB32);
}

// A deep copy, for images that must outlive the bitmap, such as the palette icons.
QImage ToQImage(const TBitmap& bitmap) {
  return ImageOver(bitmap).copy();
}

// ---------------------------------------------------------------------------------------------------------
// The design view

TDesignView::TDesignView(TDesignSurface& surface, QWidget* parent) : QWidget(parent), FSurface(surface) {
  // Tracking delivers mouse moves with no button held, which the cursor-shape code in
  // mouseMoveEvent needs.
  setMouseTracking(true);
  // Keys reach the design form once it was clicked, as in every designer.
  setFocusPolicy(Qt::StrongFocus);
  Refresh();
}

// Tab is caught in event() rather than keyPressEvent, because QWidget::event would otherwise use
// Tab and Backtab to move the focus to another widget first.
bool TDesignView::event(QEvent* e) {
  // Tab steps through the form's components, not through the window's widgets.
  if (e->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(e);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      // Tab without Shift steps forward; Backtab or Shift+Tab steps back.
      FSurface.SelectNext(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
      return true;
    }
  }
  return QWidget::event(e);
}

// The arrows act three ways: with Ctrl they nudge the selection, with Shift they resize it, and
// alone they select a neighbour. Ctrl wins when both modifiers are held. Escape selects the
// parent, and every other key goes to the base class.
void TDesignView::keyPressEvent(QKeyEvent* e) {
  int dx = 0, dy = 0;
  switch (e->key()) {
  case Qt::Key_Left:
    dx = -1;
    break;
  case Qt::Key_Right:
    dx = 1;
    break;
  case Qt::Key_Up:
    dy = -1;
    break;
  case Qt::Key_Down:
    dy = 1;
    break;
  case Qt::Key_Escape:
    FSurface.SelectParent();
    return;
  default:
    QWidget::keyPressEvent(e);
    return;
  }
  if (e->modifiers() & Qt::ControlModifier)
    FSurface.NudgeSelection(dx, dy);
  else if (e->modifiers() & Qt::ShiftModifier)
    FSurface.ResizeSelection(dx, dy);
  else
    FSurface.SelectNeighbour(dx, dy);
}

// The surface reports the rectangle it repainted. FImage is taken again from the surface's bitmap
// every time, since it borrows that bitmap's pixels.
void TDesignView::Refresh() {
  TRect repainted;
  FImage = ImageOver(FSurface.UpdateImage(&repainted));
  // A new size fixes the widget to the image and repaints it all. Otherwise only the repainted
  // rectangle is updated, and an empty one causes no repaint.
  if (size() != FImage.size()) {
    setFixedSize(FImage.size());
    update();
  } else if (!IsRectEmpty(repainted)) {
    update(repainted.Left, repainted.Top, repainted.Width(), repainted.Height());
  }
}

QSize TDesignView::sizeHint() const {
  return FImage.size();
}

// Only the exposed rectangle is copied from the image.
void TDesignView::paintEvent(QPaintEvent* e) {
  QPainter painter(this);
  painter.drawImage(e->rect(), FImage, e->rect());
}

// The view takes the focus first, so keys reach the form after any click.
void TDesignView::mousePressEvent(QMouseEvent* e) {
  QPoint p = e->position().toPoint();
  setFocus(Qt::MouseFocusReason);
  // A right click acts on what it hits: that is selected first, unless it is selected already.
  if (e->button() == Qt::RightButton) {
    TComponent* hit = FSurface.ComponentAt(Point(p.x(), p.y()));
    if (!FSurface.IsSelected(hit)) FSurface.Select(hit);
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  // Shift, the IsFree test (Alt or Ctrl) and Ctrl are passed on separately; what each does is up
  // to MouseDown.
  FSurface.MouseDown(Point(p.x(), p.y()), e->modifiers() & Qt::ShiftModifier, IsFree(e->modifiers()),
                     e->modifiers() & Qt::ControlModifier);
}

// True when Alt or Ctrl is held, either one alone being enough.
bool TDesignView::IsFree(Qt::KeyboardModifiers modifiers) {
  // Window managers take Alt+drag to move the window, so Ctrl does the same here.
  return modifiers & (Qt::AltModifier | Qt::ControlModifier);
}

void TDesignView::mouseMoveEvent(QMouseEvent* e) {
  QPoint p = e->position().toPoint();
  // With no left button held, a move only sets the cursor.
  if (!(e->buttons() & Qt::LeftButton)) {
    // The pointer shows what a press there would drag: the form's edge, or a grab handle.
    static constexpr Qt::CursorShape Edge[] = {Qt::ArrowCursor, Qt::SizeHorCursor, Qt::SizeVerCursor,
                                               Qt::SizeFDiagCursor};
    // The value from HandleAt indexes this table directly, so the surface's handle values must run
    // from 0 to 7 in this order. FormEdgeAt's result indexes Edge, where 0 gives the plain arrow.
    static constexpr Qt::CursorShape Handle[] = {
        Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
        Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    TDesignSurface::THandle h = FSurface.HandleAt(Point(p.x(), p.y()));
    setCursor(h != TDesignSurface::hNone ? Handle[h] : Edge[FSurface.FormEdgeAt(Point(p.x(), p.y()))]);
    return;
  }
  if (e->buttons() & Qt::LeftButton) FSurface.MouseMove(Point(p.x(), p.y()), IsFree(e->modifiers()));
}

void TDesignView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  QPoint p = e->position().toPoint();
  FSurface.MouseUp(Point(p.x(), p.y()), IsFree(e->modifiers()));
}

// ---------------------------------------------------------------------------------------------------------
// The main window

TWorkbenchWindow::TWorkbenchWindow(TWorkbench& workbench) : FWorkbench(workbench) {
  // The widgets are built first and the workbench's callbacks are wired last, so every callback
  // finds all the widgets in place.
  setObjectName("WorkbenchWindow");
  FPalette = new QTabWidget;
  FPalette->setObjectName("Palette");
  FPalette->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  FPaletteButtons = new QButtonGroup(this);
  // The group is not exclusive, because an exclusive group would not let a second click uncheck
  // the active button. The toggled handler in RebuildPalette keeps one button checked at a time
  // instead.
  FPaletteButtons->setExclusive(false);

  auto* inspectorPane = new QWidget;
  auto* inspectorLayout = new QVBoxLayout(inspectorPane);
  inspectorLayout->setContentsMargins(0, 0, 0, 0);
  FInspectorTitle = new QLabel;
  FInspector = new QTableWidget(0, 2);
  FInspector->setObjectName("Inspector");
  FInspector->setHorizontalHeaderLabels({"Property", "Value"});
  FInspector->verticalHeader()->hide();
  FInspector->verticalHeader()->setDefaultSectionSize(20);
  FInspector->horizontalHeader()->setStretchLastSection(true);
  FInspector->setColumnWidth(0, 150);
  // The custom editors serve only the value column; the property names are made non-editable in
  // RebuildInspector.
  FInspector->setItemDelegateForColumn(1, new TInspectorDelegate(FWorkbench.Inspector(), this));
  FInspector->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                              QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  inspectorLayout->addWidget(FInspectorTitle);
  inspectorLayout->addWidget(FInspector);
  // A double-click also opens the dialog editors (lines, sets, fonts). EditRow ignores every other
  // kind, and those open inline through the edit triggers.
  connect(FInspector, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { EditRow(r); });

  FFormCaption = new QLabel;
  FFormCaption->setObjectName("FormCaption");
  FFormCaption->setStyleSheet("background: #000080; color: white; font-weight: bold; padding: 2px;");
  FDesign = new TDesignView(FWorkbench.Surface());
  FDesign->setObjectName("DesignForm");
  FDesign->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu is freed when exec returns. The actions it shows belong to the menu bar and are not
  // freed with it.
  connect(FDesign, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    std::unique_ptr<QMenu> menu(DesignContextMenu());
    menu->exec(FDesign->mapToGlobal(at));
  });
  // The form stands out from the designer's background: a dark frame round its caption and client area,
  // on a darker ground.
  auto* formFrame = new QFrame;
  formFrame->setObjectName("FormFrame");
  formFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
  formFrame->setStyleSheet("#FormFrame { border: 1px solid #404040; }");
  auto* frameLayout = new QVBoxLayout(formFrame);
  frameLayout->setContentsMargins(1, 1, 1, 1);
  frameLayout->setSpacing(0);
  frameLayout->addWidget(FFormCaption);
  frameLayout->addWidget(FDesign);
  // The frame takes the fixed size of its caption and the design view, so it follows the form's
  // size.
  frameLayout->setSizeConstraint(QLayout::SetFixedSize);
  auto* formBox = new QWidget;
  formBox->setObjectName("DesignBackground");
  formBox->setStyleSheet("#DesignBackground { background: #8c8c8c; }");
  auto* formLayout = new QVBoxLayout(formBox);
  formLayout->setContentsMargins(12, 12, 12, 12);
  formLayout->setSpacing(0);
  // Aligned top-left with a stretch below it, so the form keeps its own size rather than filling
  // the background.
  formLayout->addWidget(formFrame, 0, Qt::AlignLeft | Qt::AlignTop);
  formLayout->addStretch();
  auto* scroll = new QScrollArea;
  scroll->setWidget(formBox);
  scroll->setWidgetResizable(true);

  FObjectTree = new QTreeWidget;
  FObjectTree->setObjectName("ObjectTree");
  FObjectTree->setHeaderHidden(true);
  FObjectTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The same menu as the design form's: the tree selects (a right click on an item selects it first).
  FObjectTree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FObjectTree, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // A right click on an unselected item replaces the selection. That raises
    // itemSelectionChanged, which selects the item on the form before the menu opens.
    if (QTreeWidgetItem* item = FObjectTree->itemAt(at); item && !item->isSelected()) {
      FObjectTree->clearSelection();
      item->setSelected(true);
    }
    std::unique_ptr<QMenu> menu(DesignContextMenu());
    menu->exec(FObjectTree->viewport()->mapToGlobal(at));
  });
  connect(FObjectTree, &QTreeWidget::itemSelectionChanged, this, [this] {
    // The flag is set while RefreshObjectTree sets the selection itself, so that selection is not
    // sent back to the surface.
    if (FFillingTree) return;
    std::vector<TComponent*> chosen;
    for (QTreeWidgetItem* item : FObjectTree->selectedItems())
      chosen.push_back(reinterpret_cast<TComponent*>(item->data(0, Qt::UserRole).value<quintptr>()));
    FWorkbench.Surface().SelectComponents(chosen);
  });
  auto* side = new QSplitter(Qt::Vertical);
  side->addWidget(FObjectTree);
  side->addWidget(inspectorPane);
  side->setSizes({160, 420});

  auto* splitter = new QSplitter;
  splitter->addWidget(side);
  splitter->addWidget(scroll);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({300, 560});

  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(FPalette);
  layout->addWidget(splitter, 1);
  setCentralWidget(central);
  statusBar()->showMessage("Ready");

  // From here on the workbench's models drive the widgets: menu changes rebuild or update the menu
  // bar, package changes refill the palette, and form and selection changes refresh the design
  // view, the inspector, the tree and the commands.
  TWorkbench& wb = FWorkbench;
  wb.Menu().OnChange = [this] { RebuildMenu(); };
  wb.Menu().OnItemChange = [this](TMenuModelItem& item) { ShowMenuItem(item); };
  wb.OnPackagesChanged = [this] { RebuildPalette(); };
  wb.Surface().OnChange = [this] {
    FDesign->Refresh();
    UpdateTitle();
    // Once the surface has no class waiting to be placed, for example after one was placed, every
    // palette button is unchecked.
    for (QAbstractButton* b : FPaletteButtons->buttons())
      if (!FWorkbench.Surface().PendingClass()) b->setChecked(false);
  };
  wb.Surface().OnSelectionChange = [this, &wb] {
    const auto& selection = wb.Surface().Selection();
    // The inspector is given the new selection before its table is rebuilt, so RebuildInspector
    // reads the new rows.
    wb.Inspector().SetComponents(selection, wb.Surface().Form());
    RebuildInspector();
    // Components come and go only with a new selection: the tree is not built again on every move.
    RefreshObjectTree();
    wb.UpdateCommands();
  };
  wb.Inspector().OnChange = [this, &wb] {
    // A property edit tells the surface first, so it can repaint. Then only the values are
    // refreshed, because the rows stay the same.
    wb.Surface().PropertyChanged();
    RefreshInspectorValues();
    RefreshObjectTree(); // a rename
  };
  // The first fill, before any model has changed.
  RebuildMenu();
  RebuildPalette();
  RebuildInspector();
  RefreshObjectTree();
  UpdateTitle();
  resize(960, 640);
}

namespace {

// What the tree shows: names, classes and nesting, so that it is built again only when they change.
String TreeKey(const TDesignSurface::TObjectNode& node) {
  // A form Form1 holding Button1 gives "Form1:TForm(Button1:TButton())", so a rename, a new class
  // or a move to another parent changes the key.
  String key = node.Component->Name() + ":" + node.Component->ClassName() + "(";
  for (const auto& child : node.Children)
    key += TreeKey(child);
  return key + ")";
}

// The items are built recursively, each storing the address of its component.
QTreeWidgetItem* TreeItem(const TDesignSurface::TObjectNode& node) {
  auto* item = new QTreeWidgetItem({Q(node.Component->Name() + ": " + node.Component->ClassName())});
  item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(node.Component)));
  for (const auto& child : node.Children)
    item->addChild(TreeItem(child));
  return item;
}

} // namespace

void TWorkbenchWindow::RefreshObjectTree() {
  TDesignSurface& surface = FWorkbench.Surface();
  TDesignSurface::TObjectNode root = surface.ObjectTree();
  FFillingTree = true;
  // Items point at components: after an undo they point at freed ones, however alike the new ones are.
  if (String key = std::to_string(surface.ComponentGeneration()) + "/" + TreeKey(root); key != FTreeKey) {
    FTreeKey = key;
    FObjectTree->clearSelection();
    FObjectTree->clear();
    FObjectTree->addTopLevelItem(TreeItem(root));
    FObjectTree->expandAll();
  }
  // The tree follows the form's selection, as one selection of runs of rows: item by item, each change
  // would cost as much as the selection so far.
  std::set<const TComponent*> selected(surface.Selection().begin(), surface.Selection().end());
  QAbstractItemModel* model = FObjectTree->model();
  QItemSelection rows;
  std::function<void(const QModelIndex&)> collect = [&](const QModelIndex& parent) {
    int count = model->rowCount(parent), first = -1;
    // The loop runs one step past the last row with an invalid index, which closes a run that
    // reaches the last row. For rows 0 to 4 with 1, 2 and 4 selected, the runs are [1,2] and
    // [4,4].
    for (int r = 0; r <= count; ++r) {
      QModelIndex at = r < count ? model->index(r, 0, parent) : QModelIndex();
      bool on = at.isValid() &&
                selected.count(reinterpret_cast<TComponent*>(at.data(Qt::UserRole).value<quintptr>()));
      if (on && first < 0) first = r;
      if (!on && first >= 0) {
        rows.select(model->index(first, 0, parent), model->index(r - 1, 0, parent));
        first = -1;
      }
      // Children are visited from each row, so the runs are gathered per parent at every depth.
      if (at.isValid()) collect(at);
    }
  };
  collect({});
  // The whole selection is replaced in one call. The signal it raises is ignored while
  // FFillingTree is set.
  FObjectTree->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
  FFillingTree = false;
}

// The menu is built from the menu bar's own actions and submenus, found by object name. A name
// that is not found is left out; invisible items are never built into the menu bar.
QMenu* TWorkbenchWindow::DesignContextMenu() {
  // The main menu's own commands, so that both do the same and show the same keys.
  auto* menu = new QMenu(this);
  menu->setObjectName("DesignContextMenu");
  for (const char* name :
       {"EditCutItem", "EditCopyItem", "EditPasteItem", "EditDeleteItem", "-", "EditAlignMenu",
        "EditSizeMenu", "EditBringToFrontItem", "EditSendToBackItem", "-", "EditSelectAllItem"}) {
    if (String(name) == "-") {
      menu->addSeparator();
    } else if (auto* sub = menuBar()->findChild<QMenu*>(name)) {
      menu->addMenu(sub);
    } else if (auto* action = menuBar()->findChild<QAction*>(name)) {
      menu->addAction(action);
    }
  }
  return menu;
}

void TWorkbenchWindow::UpdateTitle() {
  TDesignSurface& s = FWorkbench.Surface();
  FFormCaption->setText(Q(s.Form()->Caption()));
  // The caption is as wide as the form's client area, so it sits over the design image like a
  // title bar.
  FFormCaption->setFixedWidth(s.Form()->ClientWidth());
  // A form never saved shows as "(new form)", and a trailing " *" marks unsaved changes.
  String file = s.FileName().empty() ? String("(new form)") : ExtractFileName(s.FileName());
  setWindowTitle(Q("Lumo Workbench - " + file + (s.Modified() ? " *" : "")));
}

// The menu is built recursively from the menu model, skipping invisible items. Submenus and
// actions get the item's name as their object name, which ShowMenuItem and DesignContextMenu use
// to find them. Triggering an action clicks the model item.
void TWorkbenchWindow::AddMenuItems(QMenu* menu, TMenuModelItem& item) {
  for (int i = 0; i < item.Count(); ++i) {
    TMenuModelItem* child = item.Items(i);
    if (!child->Visible()) continue;
    if (child->IsSeparator()) {
      menu->addSeparator();
      continue;
    }
    if (child->Count() > 0) {
      QMenu* sub = menu->addMenu(Q(child->Caption()));
      sub->setObjectName(Q(child->Name()));
      sub->menuAction()->setEnabled(child->Enabled());
      AddMenuItems(sub, *child);
      continue;
    }
    QAction* action = menu->addAction(Q(child->Caption()));
    action->setObjectName(Q(child->Name()));
    action->setStatusTip(Q(child->Hint()));
    action->setEnabled(child->Enabled());
    action->setCheckable(child->Checkable());
    action->setChecked(child->Checked());
    action->setShortcuts(ShortCuts(child->ShortCut()));
    connect(action, &QAction::triggered, this, [child] { child->Click(); });
  }
}

// One item is updated in place instead of rebuilding the whole menu. A submenu is reached through
// its menuAction, and only leaf items take shortcuts. An item that was never built, such as an
// invisible one, is not found and is left alone.
void TWorkbenchWindow::ShowMenuItem(TMenuModelItem& item) {
  QAction* action = nullptr;
  if (auto* sub = menuBar()->findChild<QMenu*>(Q(item.Name())))
    action = sub->menuAction();
  else
    action = menuBar()->findChild<QAction*>(Q(item.Name()));
  if (!action) return;
  action->setText(Q(item.Caption()));
  if (item.Count() == 0) action->setShortcuts(ShortCuts(item.ShortCut()));
  action->setEnabled(item.Enabled());
  action->setCheckable(item.Checkable());
  action->setChecked(item.Checked());
}

void TWorkbenchWindow::RebuildMenu() {
  menuBar()->clear();
  // The old menus go once control is back in the event loop: the change may come from one of their
  // own items' click handlers.
  for (QMenu* old : menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
    // Clearing the name hides the old menu from findChild lookups during the time before it is
    // deleted.
    old->setObjectName({});
    old->deleteLater();
  }
  TMenuModelItem& bar = FWorkbench.Menu().Items();
  for (int i = 0; i < bar.Count(); ++i) {
    TMenuModelItem* top = bar.Items(i);
    QMenu* menu = menuBar()->addMenu(Q(top->Caption()));
    menu->setObjectName(Q(top->Name()));
    AddMenuItems(menu, *top);
  }
}

void TWorkbenchWindow::RebuildPalette() {
  // The buttons leave the group before their pages are deleted, and deleting each page deletes its
  // buttons.
  for (QAbstractButton* b : FPaletteButtons->buttons())
    FPaletteButtons->removeButton(b);
  while (FPalette->count() > 0) {
    QWidget* page = FPalette->widget(0);
    FPalette->removeTab(0);
    delete page;
  }
  for (const String& pageName : PalettePages()) {
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(1);
    for (const TMetaClass* cls : PaletteClasses(pageName)) {
      auto* button = new QToolButton;
      button->setObjectName(Q(cls->ClassName()));
      button->setCheckable(true);
      button->setAutoRaise(true);
      button->setIcon(QPixmap::fromImage(ToQImage(*FWorkbench.PaletteImageOf(*cls))));
      button->setIconSize(QSize(PaletteImageSize, PaletteImageSize));
      button->setToolTip(Q(cls->ClassName()));
      button->setStatusTip(Q("Click on the form to place a " + cls->ClassName()));
      FPaletteButtons->addButton(button);
      // Checking a button unchecks the others, and then makes its class the one waiting to be
      // placed. Each of those others clears the waiting class only when that class is still its
      // own, so the new class is set last and stays.
      connect(button, &QToolButton::toggled, this, [this, cls, button](bool on) {
        if (on) {
          for (QAbstractButton* other : FPaletteButtons->buttons())
            if (other != button) other->setChecked(false);
          FWorkbench.Surface().SetPendingClass(cls);
        } else if (FWorkbench.Surface().PendingClass() == cls) {
          FWorkbench.Surface().SetPendingClass(nullptr);
        }
      });
      row->addWidget(button);
    }
    row->addStretch();
    FPalette->addTab(page, Q(pageName));
  }
  // With no package loaded, a single placeholder tab points to the install command.
  if (FPalette->count() == 0)
    FPalette->addTab(new QLabel(" No package is loaded (Component > Install package...)"), "(empty)");
}

void TWorkbenchWindow::RebuildInspector() {
  // FFilling is set while the cells are recreated.
  FFilling = true;
  TInspectorModel& model = FWorkbench.Inspector();
  const auto& rows = model.Rows();
  FInspector->setRowCount(static_cast<int>(rows.size()));
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    // The name cell shows what ExtractFileName gives of the row's path, indented two spaces per
    // Depth level; the full path goes in the tooltip.
    auto* name = new QTableWidgetItem(Q(String(2 * rows[i].Depth, ' ') + ExtractFileName(rows[i].Path)));
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    name->setToolTip(Q(rows[i].Path));
    FInspector->setItem(i, 0, name);
    auto* value = new QTableWidgetItem;
    value->setData(RowRole, i);
    // Only kinds edited in the cell itself are editable there. Sets, lines and fonts open dialogs
    // through EditRow, and read-only rows take no edit.
    bool inline_ = rows[i].Editor != TEditorKind::ReadOnly && rows[i].Editor != TEditorKind::Set &&
                   rows[i].Editor != TEditorKind::Lines && rows[i].Editor != TEditorKind::Font;
    value->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                    (inline_ ? Qt::ItemIsEditable : Qt::NoItemFlags));
    FInspector->setItem(i, 1, value);
  }
  TComponent* c = model.Component();
  // One component shows its name and class; otherwise the number of selected components is shown.
  FInspectorTitle->setText(
      c ? Q(c->Name() + ": " + c->ClassName())
        : QString("%1 components selected").arg(FWorkbench.Surface().Selection().size()));
  FFilling = false;
  // The values are filled in apart from the rows, so a change of values alone can refresh them
  // without rebuilding the table.
  RefreshInspectorValues();
}

void TWorkbenchWindow::RefreshInspectorValues() {
  TInspectorModel& model = FWorkbench.Inspector();
  // The loop is bounded by both counts, in case the table and the model differ in length.
  for (int i = 0; i < FInspector->rowCount() && i < static_cast<int>(model.Rows().size()); ++i) {
    String text = model.ValueText(i);
    if (model.Rows()[i].Editor == TEditorKind::Lines) {
      // A string list shows its line count, one more than its newline count: "a\nb" gives 2, "a\n"
      // gives 2, and an empty text gives 0.
      int lines = text.empty() ? 0 : static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
      text = "(" + std::to_string(lines) + " lines)";
    }
    FInspector->item(i, 1)->setData(Qt::EditRole, Q(text));
  }
}

// A value the model refuses throws. The cells are then refreshed from the model, showing the old
// value again, and the message is shown. A success shows "path = value" in the status bar for
// three seconds.
void TWorkbenchWindow::SetRowTextPublic(int row, const String& text) {
  try {
    FWorkbench.Inspector().SetValueText(row, text);
    statusBar()->showMessage(Q(FWorkbench.Inspector().Rows()[row].Path + " = " + text), 3000);
  } catch (const std::exception& e) {
    RefreshInspectorValues();
    ShowError(e.what());
  }
}

void TWorkbenchWindow::EditRow(int row) {
  TInspectorModel& model = FWorkbench.Inspector();
  if (row < 0 || row >= static_cast<int>(model.Rows().size())) return;
  const TInspectorRow& r = model.Rows()[row];
  if (r.Editor == TEditorKind::Lines) {
    bool ok = false;
    // The multi-line dialog opens with the current text; the value is set only when it is accepted
    // with OK.
    QString text = QInputDialog::getMultiLineText(this, Q(r.Path), Q(r.Path), Q(model.ValueText(row)), &ok);
    if (ok) SetRowTextPublic(row, S(text));
  } else if (r.Editor == TEditorKind::Set) {
    QDialog dialog(this);
    dialog.setWindowTitle(Q(r.Path));
    auto* list = new QListWidget;
    String current = model.ValueText(row);
    // Bit i of the set stands for Choices[i], so each check box starts from its bit.
    int64_t bits = TextToSet(*r.Info->Enum, current, r.Path);
    for (size_t i = 0; i < r.Choices.size(); ++i) {
      auto* item = new QListWidgetItem(Q(r.Choices[i]), list);
      item->setCheckState((bits >> i) & 1 ? Qt::Checked : Qt::Unchecked);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(list);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted) return;
    // The checked items are joined in list order: A and C checked give "[A, C]", and none checked
    // gives "[]".
    String text = "[";
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->checkState() == Qt::Checked)
        text += (text.size() > 1 ? ", " : "") + S(list->item(i)->text());
    SetRowTextPublic(row, text + "]");
  } else if (r.Editor == TEditorKind::Font) {
    EditFont(r);
  }
}

void TWorkbenchWindow::EditFont(const TInspectorRow& r) {
  TInspectorModel& model = FWorkbench.Inspector();
  String path = r.Path;
  TFontChoice before = FontChoiceOf(model, path);
  QFontDialog dialog(ToQFont(before), this);
  dialog.setWindowTitle(Q(path));
  // What the dialog shows before anyone touches it: the family it found for the name, for one.
  TFontChoice shown = FromQFont(dialog.currentFont());
  if (dialog.exec() != QDialog::Accepted) return;
  for (const auto& [row, text] : FontEdits(model, path, before, shown, FromQFont(dialog.selectedFont())))
    SetRowTextPublic(row, text);
}

// Save is the default button and Escape means Cancel; any other way of closing the box also counts
// as Cancel.
TSaveChoice TWorkbenchWindow::AskToSaveChanges(const String& question) {
  QMessageBox box(QMessageBox::Warning, "Lumo Workbench", Q(question),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
  case QMessageBox::Save:
    return TSaveChoice::Save;
  case QMessageBox::Discard:
    return TSaveChoice::Discard;
  default:
    return TSaveChoice::Cancel;
  }
}

// Escape means Later. When the box closes without a button click, clickedButton matches neither
// button and the answer is Later too.
TRestoreChoice TWorkbenchWindow::AskToRestore(const String& question) {
  QMessageBox box(QMessageBox::Question, "Lumo Workbench", Q(question), QMessageBox::NoButton, this);
  QPushButton* restore = box.addButton("Restore", QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton("Discard", QMessageBox::DestructiveRole);
  QPushButton* later = box.addButton("Later", QMessageBox::RejectRole);
  box.setDefaultButton(restore);
  box.setEscapeButton(later);
  box.exec();
  if (box.clickedButton() == restore) return TRestoreChoice::Restore;
  if (box.clickedButton() == discard) return TRestoreChoice::Discard;
  return TRestoreChoice::Later;
}

// The window closes only when the workbench agrees: either nothing is unsaved, or the person saved
// or discarded it.
void TWorkbenchWindow::closeEvent(QCloseEvent* e) {
  if (FWorkbench.CloseQuery())
    e->accept();
  else
    e->ignore();
}

std::optional<String> TWorkbenchWindow::ChooseFormToOpen() {
  QString path = QFileDialog::getOpenFileName(this, "Open form", {}, "Form files (*.form);;All files (*)");
  if (path.isEmpty()) return std::nullopt;
  return S(path);
}

// The dialog does not ask about replacing a file. The workbench asks through ConfirmReplace about
// the name it will actually write.
std::optional<String> TWorkbenchWindow::ChooseFormToSave(const String& suggested) {
  QString path =
      QFileDialog::getSaveFileName(this, "Save form as", Q(suggested), "Form files (*.form);;All files (*)",
                                   nullptr, QFileDialog::DontConfirmOverwrite);
  if (path.isEmpty()) return std::nullopt;
  return S(path);
}

bool TWorkbenchWindow::ConfirmReplace(const String& question) {
  return QMessageBox::question(this, "Lumo Workbench", Q(question), QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

std::optional<String> TWorkbenchWindow::ChoosePackageToInstall() {
  QString path =
      QFileDialog::getOpenFileName(this, "Install package", {}, "Packages (*.so *.so.*);;All files (*)");
  if (path.isEmpty()) return std::nullopt;
  return S(path);
}

// The answer is found by its text. Entries with the same description and path give the index of
// the first of them.
std::optional<int> TWorkbenchWindow::ChoosePackageToRemove(const std::vector<TLoadedPackage>& packages) {
  QStringList names;
  for (const TLoadedPackage& p : packages)
    names << Q(p.Description + " (" + p.Path + ")");
  bool ok = false;
  QString chosen = QInputDialog::getItem(this, "Remove package", "Package:", names, 0, false, &ok);
  if (!ok) return std::nullopt;
  return static_cast<int>(names.indexOf(chosen));
}

// An error shows in the status bar for five seconds and in a modal warning box.
void TWorkbenchWindow::ShowError(const String& message) {
  statusBar()->showMessage(Q(message), 5000);
  QMessageBox::warning(this, "Lumo Workbench", Q(message));
}

void TWorkbenchWindow::ShowProjectManager(const String& text) {
  QMessageBox::information(this, "Project Manager", Q(text));
}

void TWorkbenchWindow::ShowAbout(const String& text) {
  QMessageBox::about(this, "About Lumo Workbench", Q(text));
}

// close() raises closeEvent, so closing from a menu command goes through CloseQuery just as
// closing the window does.
void TWorkbenchWindow::CloseWorkbench() {
  close();
}

String TWorkbenchWindow::ClipboardText() {
  return S(QGuiApplication::clipboard()->text());
}

void TWorkbenchWindow::SetClipboardText(const String& text) {
  QGuiApplication::clipboard()->setText(Q(text));
}
