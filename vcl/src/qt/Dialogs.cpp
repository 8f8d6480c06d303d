// Message boxes on QMessageBox, answered by a hook under tests.
#include <vcl/Dialogs.h>
#include <vcl/Forms.h>

#include "qt/QtBackend.h"
#include "qt/WindowImpl.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <optional>

namespace {
TMessageDlgHook& Hook() {
  static TMessageDlgHook hook;
  return hook;
}

struct TButtonInfo {
  TMsgDlgBtn Button;
  const char* Caption;
  int Result;
};
const TButtonInfo kButtons[] = {
    {mbYes, "&Yes", mrYes},
    {mbNo, "&No", mrNo},
    {mbOK, "OK", mrOk},
    {mbCancel, "Cancel", mrCancel},
    {mbAbort, "&Abort", mrAbort},
    {mbRetry, "&Retry", mrRetry},
    {mbIgnore, "&Ignore", mrIgnore},
    {mbAll, "&All", mrAll},
    {mbNoToAll, "N&o to All", mrNo},
    {mbYesToAll, "Yes to &All", mrYes},
    {mbHelp, "&Help", mrNone},
};

QMessageBox::Icon IconOf(TMsgDlgType type) {
  switch (type) {
  case mtWarning:
    return QMessageBox::Warning;
  case mtError:
    return QMessageBox::Critical;
  case mtInformation:
    return QMessageBox::Information;
  case mtConfirmation:
    return QMessageBox::Question;
  default:
    return QMessageBox::NoIcon;
  }
}

const char* TitleOf(TMsgDlgType type) {
  switch (type) {
  case mtWarning:
    return "Warning";
  case mtError:
    return "Error";
  case mtInformation:
    return "Information";
  case mtConfirmation:
    return "Confirm";
  default:
    return "";
  }
}
// The button that cancels the question: Cancel where there is one, No for a Yes/No question.
std::optional<TMsgDlgBtn> CancelButtonOf(TMsgDlgButtons buttons) {
  if (buttons.Contains(mbCancel)) return mbCancel;
  if (buttons.Contains(mbNo)) return mbNo;
  return std::nullopt;
}

// A message box's label drops tabs, and libpq indents the hint lines of its messages with one: tabs
// become spaces to the next stop of eight columns, so the indents stay.
QString BoxText(const String& text) {
  QString in = Utf8ToQString(text), out;
  int column = 0;
  for (QChar c : in) {
    if (c == u'\t') {
      do
        out += u' ';
      while (++column % 8);
      continue;
    }
    out += c;
    column = c == u'\n' ? 0 : column + 1;
  }
  return out;
}
} // namespace

void SetMessageDlgHook(TMessageDlgHook hook) {
  Hook() = std::move(hook);
}

int MessageDlg(const String& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) {
  if (Hook()) return Hook()({text, type, buttons, helpContext});
  vclqt::EnsureApplication();
  QMessageBox box(IconOf(type), TitleOf(type), QString());
  // A message is text as written: "<b>" in a name is no markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(BoxText(text));
  std::vector<std::pair<QAbstractButton*, int>> results;
  QPushButton* escape = nullptr;
  const std::optional<TMsgDlgBtn> cancel = CancelButtonOf(buttons);
  for (const TButtonInfo& b : kButtons) {
    if (!buttons.Contains(b.Button)) continue;
    // The captions keep their marked letters: Alt+Y presses Yes.
    QPushButton* pb = box.addButton(QString::fromUtf8(b.Caption), QMessageBox::ActionRole);
    results.push_back({pb, b.Result});
    if (b.Button == cancel) escape = pb;
  }
  if (!results.empty()) box.setDefaultButton(static_cast<QPushButton*>(results.front().first));
  // Escape and the window's close request press the box's cancel; a box with one button has that one.
  if (escape) box.setEscapeButton(escape);
  vclqt::KeepDialogAboveOwner(&box);
  box.exec();
  for (auto& [button, result] : results)
    if (box.clickedButton() == button) return result;
  return mrCancel;
}

void ShowMessage(const String& text) {
  MessageDlg(text, mtCustom, {mbOK}, 0);
}

// On the headless platform nobody can see, let alone close, an error box: the program would wait for
// good. The error goes to standard error, as a command-line tool reports it.
void TApplication::ShowException(const std::exception& e) {
  vclqt::EnsureApplication();
  const QString platform = QGuiApplication::platformName();
  if (!Hook() && (platform == "offscreen" || platform == "minimal")) {
    std::fprintf(stderr, "%s: %s\n", Title().c_str(), e.what());
    std::fflush(stderr);
    return;
  }
  MessageDlg(e.what(), mtError, {mbOK}, 0);
}
