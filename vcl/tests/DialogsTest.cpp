// Message boxes as Qt shows them (the text a person reads in the box), and painting while a long job
// runs.
#include <vcl/Dialogs.h>
#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>

namespace {

// Shows `text` in a real message box and returns what its label shows, closing it with its button.
QString ShownText(const String& text, Qt::TextFormat& format) {
  QString shown;
  TTimer timer(nullptr);
  timer.SetInterval(1);
  timer.SetOnTimer([&](TObject*) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    timer.SetEnabled(false);
    auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    shown = label ? label->text() : QString();
    format = label ? label->textFormat() : Qt::AutoText;
    box->buttons().front()->click();
  });
  MessageDlg(text, mtError, {mbOK}, 0);
  return shown;
}

TEST(MessageBox, KeepsLineBreaksAndTabIndentsAndShowsMarkupAsText) {
  Application->Initialize();
  struct TCase {
    String Text;
    QString Shown;
  } cases[] = {
      {"connection failed: refused\n\tIs the server running?",
       "connection failed: refused\n        Is the server running?"},
      {"ab\tc", "ab      c"},
      {"no <b>markup</b> & co", "no <b>markup</b> & co"},
  };
  for (const TCase& c : cases) {
    Qt::TextFormat format = Qt::AutoText;
    EXPECT_EQ(ShownText(c.Text, format).toStdString(), c.Shown.toStdString());
    EXPECT_EQ(format, Qt::PlainText) << c.Text;
  }
}

} // namespace

namespace {

// A long job that lets its windows paint: what waits to be painted is painted, at once.
TEST(PaintMessages, AWindowWaitingToBePaintedIsPainted) {
  Application->Initialize();
  TForm form(nullptr);
  int paints = 0;
  form.OnPaint = [&](TObject*) { ++paints; };
  form.Show();
  Application->ProcessMessages();
  for (int round = 0; round < 3; ++round) {
    int before = paints;
    form.Invalidate();
    Application->ProcessPaintMessages();
    EXPECT_GT(paints, before) << "round " << round;
  }
}

} // namespace
