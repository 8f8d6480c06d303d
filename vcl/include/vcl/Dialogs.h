// Message boxes.
#pragma once

#include <vcl/Controls.h>

#include <functional>

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn {
  mbYes,
  mbNo,
  mbOK,
  mbCancel,
  mbAbort,
  mbRetry,
  mbIgnore,
  mbAll,
  mbNoToAll,
  mbYesToAll,
  mbHelp
};
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

// Shows a modal message box and returns the modal result of the button pressed (mrYes, mrNo, ...).
// Closing the box without a button gives mrCancel.
int MessageDlg(const String& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext);
void ShowMessage(const String& text);

// Tests answer message boxes through this hook instead of a person; nullptr restores the real box.
struct TMessageDlgRequest {
  String Text;
  TMsgDlgType Type;
  TMsgDlgButtons Buttons;
  int HelpContext;
};
using TMessageDlgHook = std::function<int(const TMessageDlgRequest&)>;
void SetMessageDlgHook(TMessageDlgHook hook);
