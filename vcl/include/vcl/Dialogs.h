// Message boxes.
#pragma once

#include <vcl/Export.h>

#include <vcl/Controls.h>

#include <functional>

VCL_INTERFACE_BEGIN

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
// Escape and the window's close request answer as the box's cancel: Cancel where there is one, No for a
// question without Cancel, the only button of a one-button box; otherwise they do nothing. The buttons'
// marked letters work with Alt (Alt+Y for Yes).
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

VCL_INTERFACE_END
