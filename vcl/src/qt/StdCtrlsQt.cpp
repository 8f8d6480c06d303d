// Push buttons on QPushButton, list boxes on QListWidget with a delegate that draws through the model.
#include <vcl/StdCtrls.h>

#include "CaptionText.h"
#include "qt/CanvasImpl.h"
#include "qt/GraphicsQt.h"
#include "qt/QtBackend.h"
#include "qt/WindowImpl.h"

#include <QAbstractItemDelegate>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// A native control hears of a request for its context menu (a right click, the context-menu key) from
// the toolkit; the model decides which menu, if any, comes up. Unanswered, it goes on to the parent.
void RequestContextMenu(TControl* control, QContextMenuEvent* e) {
  // Stays false when there is no control or the model shows no menu, and then the ignored event
  // goes on to the parent widget.
  bool shown = false;
  // Screen coordinates, as the model's ContextMenuRequested takes them.
  const TPoint at{e->globalPos().x(), e->globalPos().y()};
  if (control) vclqt::Guarded([&] { shown = control->ContextMenuRequested(at); });
  if (!shown) e->ignore();
}

QWidget* ParentWidget(TWinControl* control) {
  // The application must exist before any widget is made, so it is ensured here on every creation
  // path.
  vclqt::EnsureApplication();
  // A control without a parent gets a top-level widget.
  return control->Parent() ? vclqt::WidgetOf(control->Parent()) : nullptr;
}

TRect ToRect(const QRect& r) {
  // QRect's right and bottom are the last pixel inside, while the model's rectangle ends one past
  // it: QRect(0, 0, 10, 5) has right() 9 and becomes Rect(0, 0, 10, 5).
  return Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

// Runs `draw` with `canvas` drawing through `painter`.
template <class F> void PaintThrough(TCanvas* canvas, QPainter* painter, F draw) {
  // Begin binds the canvas to the painter for the draw only; End releases it before the painter
  // goes away.
  canvas->Impl()->Begin(painter);
  vclqt::Guarded(draw);
  canvas->Impl()->End();
}

// ---------------------------------------------------------------------------------------------------------
// Push buttons

class TVclPushButton : public QPushButton {
public:
  TVclPushButton(TButton* control, QWidget* parent) : QPushButton(parent), FControl(control) {
    // A focused button does not become the default by itself; only UpdateButtonWidget sets the
    // default, from FDefault.
    setAutoDefault(false);
    // Every click, whether by mouse, Space, Enter or click(), reaches the model's Click through
    // this connection.
    connect(this, &QPushButton::clicked, this, [this] {
      if (FControl) vclqt::Guarded([this] { FControl->Click(); });
    });
  }

protected:
  void paintEvent(QPaintEvent* e) override {
    // Without owner drawing the platform paints the whole button, caption included.
    if (!FControl || !FControl->OwnerDrawn()) return QPushButton::paintEvent(e);
    // The platform draws the button's frame and focus; the control draws glyph and caption.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Text and icon are cleared so the style draws only the bevel, frame and focus, leaving the
    // face empty for DrawFace.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);
    // The area inside the frame is passed to DrawFace with the pressed state, so the face can
    // shift while the button is down.
    QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    TCanvas canvas;
    PaintThrough(&canvas, &painter, [&] { FControl->DrawFace(&canvas, ToRect(contents), isDown()); });
  }

  // Enter presses the focused button, as Space does.
  void keyPressEvent(QKeyEvent* e) override {
    // Only a bare Enter is taken; with Shift or Ctrl held the base class handles the key.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
      // click() emits clicked, which runs the model's Click through the connection made in the
      // constructor.
      click();
      return;
    }
    QPushButton::keyPressEvent(e);
  }

  void contextMenuEvent(QContextMenuEvent* e) override { RequestContextMenu(FControl, e); }

private:
  TButton* FControl;
};

// ---------------------------------------------------------------------------------------------------------
// List boxes

class TListBoxDelegate : public QAbstractItemDelegate {
public:
  explicit TListBoxDelegate(TCustomListBox* listBox, QObject* parent)
      : QAbstractItemDelegate(parent), FListBox(listBox) {}
  // After Detach, paint draws nothing and sizeHint returns an empty size, so a list box going away
  // is never called.
  void Detach() { FListBox = nullptr; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!FListBox) return;
    TOwnerDrawState state;
    // The view's state flags become the model's owner-draw state: selected, disabled (no
    // State_Enabled) and focused.
    if (option.state & QStyle::State_Selected) state.Include(odSelected);
    if (!(option.state & QStyle::State_Enabled)) state.Include(odDisabled);
    bool focused = (option.state & QStyle::State_HasFocus) != 0;
    if (focused) state.Include(odFocused);
    // Whatever the model's drawing changes in the painter is undone before the focus rectangle and
    // the next row are drawn.
    painter->save();
    TRect rect = ToRect(option.rect);
    PaintThrough(FListBox->Canvas(), painter, [&] { FListBox->PaintItem(index.row(), rect, state); });
    painter->restore();
    // Drawn after the row, so it lies over what the model painted.
    if (focused) DrawFocusRect(painter, option);
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!FListBox) return {};
    int height = 0;
    vclqt::Guarded([&] { height = FListBox->RowHeight(index.row()); });
    // The parent is the list widget that made this delegate, a QListView, so rows take the
    // viewport's width; without a view the option's width is used.
    auto* view = qobject_cast<const QListView*>(parent());
    return QSize(view ? view->viewport()->width() : option.rect.width(), height);
  }

private:
  static void DrawFocusRect(QPainter* painter, const QStyleOptionViewItem& option) {
    QStyleOptionFocusRect focus;
    // Copies the base option's rectangle, state, palette and direction into the focus option.
    focus.QStyleOption::operator=(option);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : nullptr;
    // With no widget there is no style to ask, and no focus rectangle is drawn.
    if (style) style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
  }
  TCustomListBox* FListBox;
};

class TVclListWidget : public QListWidget {
public:
  TVclListWidget(TCustomListBox* control, QWidget* parent) : QListWidget(parent), FControl(control) {
    // Parented to the widget, so it is deleted with it.
    FDelegate = new TListBoxDelegate(control, this);
    setItemDelegate(FDelegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are exactly as wide as the viewport, so there is never anything to scroll sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
      // Qt passes -1 when there is no current row.
      if (FControl) vclqt::Guarded([&] { FControl->SelectionChangedByUser(row); });
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
      if (FControl) vclqt::Guarded([&] { FControl->DblClick(); });
    });
  }
  void Detach() {
    // Both are cleared, so signals and paints that come while the widget is torn down do not reach
    // the freed list box.
    FControl = nullptr;
    FDelegate->Detach();
  }

protected:
  // Rows are as wide as the view: lay them out again when it changes width.
  void resizeEvent(QResizeEvent* e) override {
    // The base handles the resize first, so the viewport has its new width before the rows are
    // laid out again.
    QListWidget::resizeEvent(e);
    doItemsLayout();
  }

  void contextMenuEvent(QContextMenuEvent* e) override { RequestContextMenu(FControl, e); }

private:
  TCustomListBox* FControl;
  TListBoxDelegate* FDelegate;
};

TVclListWidget* ListWidget(const TCustomListBox* listBox) {
  // Valid only once a handle exists: the widget is the one CreateWindowHandle made.
  return static_cast<TVclListWidget*>(listBox->WindowImpl()->Widget);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TButton

void TButton::CreateWindowHandle() {
  auto* button = new TVclPushButton(this, ParentWidget(this));
  // The false flag marks a window that is not painted through the model's PaintWindow, unlike the
  // plain windows, which pass true.
  SetWindowHandle(vclqt::MakeWindow(this, button, false));
}

void TButton::UpdateButtonWidget() {
  auto* button = static_cast<QPushButton*>(WindowImpl()->Widget);
  button->setText(Utf8ToQString(Caption()));
  // The model's own flag is the only source of the default state, since auto-default is off.
  button->setDefault(FDefault);
  // Also repaints an owner-drawn face, whose look can depend on the caption and default state.
  button->update();
}

// ---------------------------------------------------------------------------------------------------------
// TCustomListBox

void TCustomListBox::CreateWindowHandle() {
  auto* list = new TVclListWidget(this, ParentWidget(this));
  SetWindowHandle(vclqt::MakeWindow(this, list, false));
}

void TCustomListBox::DestroyWnd() {
  if (HandleAllocated()) {
    TVclListWidget* list = ListWidget(this);
    // Detached and disconnected before the base destroys the widget, so signals raised while it
    // goes (the current row changing as items leave) call nothing.
    list->Detach();
    QObject::disconnect(list, nullptr, nullptr, nullptr);
  }
  TWinControl::DestroyWnd();
}

void TCustomListBox::WindowInsert(int index) {
  // FPushing is nonzero while the widget answers this change with its signals, which run
  // synchronously inside insertItem.
  ++FPushing;
  ListWidget(this)->insertItem(index, Utf8ToQString(FLines[index]));
  --FPushing;
}

void TCustomListBox::WindowDelete(int index) {
  ++FPushing;
  // takeItem only unlinks the item; the delete frees it.
  delete ListWidget(this)->takeItem(index);
  --FPushing;
}

void TCustomListBox::WindowPut(int index) {
  TVclListWidget* list = ListWidget(this);
  list->item(index)->setText(Utf8ToQString(FLines[index]));
  // Variable-height rows may change height with their text, so they are laid out again; uniform
  // rows keep their size.
  if (FStyle == lbOwnerDrawVariable) list->doItemsLayout();
}

void TCustomListBox::PushLines() {
  ++FPushing;
  TVclListWidget* list = ListWidget(this);
  // The rows are replaced in one batch rather than one insert per line.
  list->clear();
  QStringList lines;
  lines.reserve(static_cast<qsizetype>(FLines.size()));
  for (const String& s : FLines)
    lines << Utf8ToQString(s);
  list->addItems(lines);
  --FPushing;
}

void TCustomListBox::PushSelection() {
  ++FPushing;
  TVclListWidget* list = ListWidget(this);
  // A negative index clears both the current row and the selection, so nothing stays highlighted.
  if (FItemIndex < 0) {
    list->setCurrentRow(-1);
    list->clearSelection();
  } else if (list->currentRow() != FItemIndex) {
    list->setCurrentRow(FItemIndex);
  }
  --FPushing;
}

void TCustomListBox::PushStyle() {
  TVclListWidget* list = ListWidget(this);
  // Rows of one height let the view lay out and paint only what is shown, however long the list.
  list->setUniformItemSizes(FStyle != lbOwnerDrawVariable);
  list->setFrameShape(FBorderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
  list->setFrameShadow(QFrame::Sunken);
  list->doItemsLayout();
  list->viewport()->update();
}

void TCustomListBox::PushColors() {
  TVclListWidget* list = ListWidget(this);
  QPalette palette = list->palette();
  // Base is the list's background and Text is the default item text colour.
  palette.setColor(QPalette::Base, vclqt::QtColor(EffectiveColor()));
  palette.setColor(QPalette::Text, vclqt::QtColor(Font()->Color()));
  list->setPalette(palette);
  list->viewport()->update();
}

void TCustomListBox::Repaint() {
  // There is nothing to paint without a handle or while hidden.
  if (!HandleAllocated() || !ListWidget(this)->isVisible()) return;
  // While this is alive, paint pacing does not hold the repaint back.
  vclqt::TPaintNow now;
  // The rows live on the view's viewport, a window of its own.
  ListWidget(this)->repaint();
  ListWidget(this)->viewport()->repaint();
}

TRect TCustomListBox::ItemRect(int index) const {
  // An out-of-range index, or no handle, gives an empty rectangle.
  if (!HandleAllocated() || index < 0 || index >= static_cast<int>(FLines.size())) return {};
  TVclListWidget* list = ListWidget(this);
  // The rectangle is in the viewport's coordinates.
  return ToRect(list->visualItemRect(list->item(index)));
}

int TCustomListBox::TopIndex() const {
  if (!HandleAllocated()) return 0;
  // The row under the viewport's top-left pixel, just inside. An empty list gives an invalid index
  // and so 0.
  QModelIndex top = ListWidget(this)->indexAt(QPoint(1, 1));
  return top.isValid() ? top.row() : 0;
}

void TCustomListBox::SetTopIndex(int v) {
  // An index outside the lines is ignored.
  if (!HandleAllocated() || v < 0 || v >= static_cast<int>(FLines.size())) return;
  TVclListWidget* list = ListWidget(this);
  list->scrollToItem(list->item(v), QAbstractItemView::PositionAtTop);
}

// ---------------------------------------------------------------------------------------------------------
// Caption text

void DrawTextUnderline(TCanvas* canvas, const TRect& clip, int x, int y, int width) {
  QFontMetrics metrics(canvas->Impl()->Font(*canvas->Font()));
  // For example, y 10, ascent 12 and underline position 2 give a top of 24. A line width of 0
  // still draws one pixel, so the line spans 24 to 25, then is clipped to clip.
  int top = y + metrics.ascent() + metrics.underlinePos();
  TRect line = Rect(std::max(x, clip.Left), std::max(top, clip.Top), std::min(x + width, clip.Right),
                    std::min(top + std::max(1, metrics.lineWidth()), clip.Bottom));
  if (line.Width() <= 0 || line.Height() <= 0) return;
  // FillRect paints with the brush, so the brush is set to the font colour for the line and
  // restored afterwards.
  TBrushStyle style = canvas->Brush()->Style();
  TColor colour = canvas->Brush()->Color();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(canvas->Font()->Color());
  canvas->FillRect(line);
  canvas->Brush()->SetStyle(style);
  canvas->Brush()->SetColor(colour);
}
