// Message boxes on QMessageBox, answered by a hook under tests.
#include <vcl/Dialogs.h>
#include <vcl/Forms.h>

#include "qt/QtBackend.h"
#include "qt/WindowImpl.h"

#include <QMessageBox>
#include <QPushButton>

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
} // namespace

void SetMessageDlgHook(TMessageDlgHook hook) {
  Hook() = std::move(hook);
}

int MessageDlg(const String& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) {
  if (Hook()) return Hook()({text, type, buttons, helpContext});
  vclqt::EnsureApplication();
  QMessageBox box(IconOf(type), TitleOf(type), Utf8ToQString(text));
  std::vector<std::pair<QAbstractButton*, int>> results;
  for (const TButtonInfo& b : kButtons) {
    if (!buttons.Contains(b.Button)) continue;
    QPushButton* pb = box.addButton(QString::fromUtf8(b.Caption).remove('&'), QMessageBox::ActionRole);
    results.push_back({pb, b.Result});
  }
  if (!results.empty()) box.setDefaultButton(static_cast<QPushButton*>(results.front().first));
  box.exec();
  for (auto& [button, result] : results)
    if (box.clickedButton() == button) return result;
  return mrCancel;
}

void ShowMessage(const String& text) {
  MessageDlg(text, mtCustom, {mbOK}, 0);
}

void TApplication::ShowException(const std::exception& e) {
  MessageDlg(e.what(), mtError, {mbOK}, 0);
}
