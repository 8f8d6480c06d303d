// Recovery copies: a form with unsaved changes is copied beside the user's data ($XDG_STATE_HOME, else
// ~/.local/state: lumo/workbench/recovery) once a change settles and when the session ends by a signal,
// so that a killed workbench loses nothing. The copy never takes the place of the user's file: it goes
// when the form is saved or its changes are discarded, and the next start offers to restore it.
#pragma once

#include <vcl/Classes.h>

#include <cstdint>
#include <functional>
#include <vector>

// A copy left by a workbench that is no longer running.
struct TRecoveredForm {
  String Path;      // the copy's own file
  String FileName;  // the form's file ("": a new form)
  int64_t Time = 0; // when it was written, seconds since 1970
  String Text;      // the form's text
};

class TRecoveryCopies {
public:
  // Milliseconds on a clock that only goes forward.
  using TClock = std::function<int64_t()>;
  // How long the form must stay unchanged before it is copied: a drag or a run of keys is one copy.
  static constexpr int64_t SettleMs = 1500;

  // `folder` is made when the first copy is written.
  TRecoveryCopies(String folder, TClock clock);
  // $XDG_STATE_HOME/lumo/workbench/recovery, else ~/.local/state/lumo/workbench/recovery.
  static String DefaultFolder();

  // The form changed; `modified` false: it is what its file holds again, and the copy goes at once.
  void Changed(bool modified);
  // Milliseconds until the last change has settled (0: now; -1: nothing waits to be copied).
  int64_t MsUntilSettled() const;
  // Writes the copy when the last change has settled; true when it wrote.
  bool WriteIfSettled(const String& text, const String& fileName);
  // Writes the copy now, whether or not the change settled (the session is ending).
  void WriteNow(const String& text, const String& fileName);
  // Removes this workbench's copy (saved or discarded).
  void Remove();
  // The copy this workbench writes.
  const String& OwnPath() const { return FOwnPath; }

  // Copies left by workbenches no longer running, the newest first. A copy that cannot be read is
  // reported through `unreadable` and left where it is.
  std::vector<TRecoveredForm> Leftovers(const std::function<void(const String&)>& unreadable) const;
  static void Forget(const TRecoveredForm& copy);

private:
  String FFolder;
  TClock FClock;
  String FOwnPath;
  int64_t FChangedAt = -1; // -1: nothing waits to be copied
};
