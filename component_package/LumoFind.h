// TLumoFind: finds the directories that hold a given set of files, most likely places first, with events
// per directory entered and per match, a match limit and abort; directly or inside its progress dialog,
// TfrmLumoFindDialog.
#pragma once

#include "LumoJobStart.h"

#include <vcl/Buttons.h>
#include <vcl/ComCtrls.h>
#include <vcl/ExtCtrls.h>
#include <vcl/Forms.h>
#include <vcl/StdCtrls.h>

#include <exception>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Lumo.h"

LUMO_INTERFACE_BEGIN

using TChangeDirectoryEvent = TEvent<TObject*, const String&>;
using TFoundMatchEvent = TEvent<TObject*, int, const String&>;
// A directory and the system's error number (errno) that kept it from being read.
using TDirectoryErrorEvent = TEvent<TObject*, const String&, int>;

// What a running search shows in its progress dialog. The dialog implements it; the finder talks to the
// dialog only through it while Execute shows the dialog.
class TLumoFindView {
public:
  // The stage line ("Searching...").
  virtual void ShowStage(const String& text) = 0;
  // The directory being entered.
  virtual void ShowDirectory(const String& directory) = 0;
  // The description box.
  virtual void ShowDescription(const String& text) = 0;
  // Ends the modal display once control is back in its loop (an aborted search).
  virtual void EndSearchModal() = 0;

protected:
  ~TLumoFindView() = default;
};

class TLumoFind : public TComponent {
  VCL_DECLARE_CLASS(TLumoFind, TComponent)
  explicit TLumoFind(TComponent* owner);
  ~TLumoFind() override;

  // One search, in the progress dialog when ShowDialog is on, else directly; False when it was aborted
  // (a search that stopped at MaxNumberOfMatches counts as completed). An error raised by an event
  // handler ends the run and leaves Execute, the dialog closed and freed first. Called while a search
  // runs (from one of its event handlers) it raises EInvalidOperation, as StartSearch does.
  bool Execute();
  // Asks the running search to stop; it notices at the next directory.
  void Abort();
  // One search run: the MostLikely entries, then the Paths entries. Returns not aborted. The run works on
  // copies of the three lists taken as it reaches them, so handlers may change the lists meanwhile.
  bool StartSearch();
  // The step for one directory (ending in PathDelim): the name pass, then, with `traverse`, the
  // subdirectories, depth first. Not from a handler of a running step (EInvalidOperation).
  void SearchDirectory(const String& directory, bool traverse);
  // Appends PathDelim to every entry that does not end in it; an empty entry is left alone.
  void CheckEndSlashes(TStrings* list);

  int FilesToMatch() const { return FFilesToMatch; }
  void SetFilesToMatch(int value) { FFilesToMatch = value; }
  int MaxNumberOfMatches() const { return FMaxNumberOfMatches; }
  void SetMaxNumberOfMatches(int value) { FMaxNumberOfMatches = value; }
  bool TraverseMostLikely() const { return FTraverseMostLikely; }
  void SetTraverseMostLikely(bool value) { FTraverseMostLikely = value; }
  bool TraversePaths() const { return FTraversePaths; }
  void SetTraversePaths(bool value) { FTraversePaths = value; }
  TStrings* Paths() const { return FPaths.get(); }
  void SetPaths(const TStrings* value);
  TStrings* FileNames() const { return FFileNames.get(); }
  void SetFileNames(const TStrings* value);
  TStrings* MostLikely() const { return FMostLikely.get(); }
  void SetMostLikely(const TStrings* value);
  bool WaitWhenFinished() const { return FWaitWhenFinished; }
  void SetWaitWhenFinished(bool value) { FWaitWhenFinished = value; }
  bool AbortButton() const { return FAbortButton; }
  void SetAbortButton(bool value) { FAbortButton = value; }
  const String& StartDescription() const { return FStartDescription; }
  void SetStartDescription(const String& value) { FStartDescription = value; }
  const String& EndDescription() const { return FEndDescription; }
  void SetEndDescription(const String& value) { FEndDescription = value; }
  const String& DialogCaption() const { return FDialogCaption; }
  void SetDialogCaption(const String& value) { FDialogCaption = value; }
  bool ConfirmAbort() const { return FConfirmAbort; }
  void SetConfirmAbort(bool value) { FConfirmAbort = value; }
  bool FlatButtons() const { return FFlatButtons; }
  void SetFlatButtons(bool value) { FFlatButtons = value; }
  bool ShowDialog() const { return FShowDialog; }
  void SetShowDialog(bool value) { FShowDialog = value; }

  // The matching directories' keys, in the order found; kept after the run until the next one starts.
  const TStrings* FoundList() const { return FFound.get(); }
  bool Aborted() const { return FAborted; }
  bool LimitReached() const { return FLimitReached; }
  // The progress dialog while Execute shows it; StartSearch reports to it when set.
  TLumoFindView* Dialog() const { return FDialog; }
  void SetDialog(TLumoFindView* dialog) { FDialog = dialog; }

  // A directory is entered. An entry or a name holding a NUL character names nothing on this system: the
  // directory is still entered and reported here, but nothing is ever found in it, and a name with a NUL
  // is found nowhere.
  TChangeDirectoryEvent OnChangeDirectory;
  TFoundMatchEvent OnFoundMatch;
  // A directory the search has to read could not be opened or read (no permission, an I/O error): it is
  // skipped, and this says so. One that is gone or is no directory (the tree changed under the walk) is
  // skipped without a word.
  TDirectoryErrorEvent OnDirectoryError;
  TNotifyEvent OnExecute;
  TNotifyEvent OnEnd;
  // Raised at most once per run, after an Abort: where the directory step notices it, or as a list's loop
  // is skipped because of an Abort from OnExecute, BeforeMostLikely, AfterMostLikely or BeforePaths.
  TNotifyEvent OnAbort;
  TNotifyEvent BeforeMostLikely;
  TNotifyEvent AfterMostLikely;
  TNotifyEvent BeforePaths;
  TNotifyEvent AfterPaths;

private:
  bool ExecuteInDialog();
  void RefuseWhileRunning() const;
  void PumpMessages();
  void ReportUnreadDirectory(const String& path);
  struct TLevel;
  struct TRunGuard;
  bool Stopped() const { return FAborted || FLimitReached; }
  void PrepareNames();
  TLevel& Level(size_t depth);
  void Walk(String& path, bool traverse);
  void Enter(const String& path, bool traverse, std::string_view walkedName);
  bool NextChild(TLevel& level, std::string_view& child);
  void Leave(String& path);
  void JoinPath(TLevel& level, size_t depth);
  void LeavePath(TLevel& level, size_t depth);
  bool OpenLevel(TLevel& level, size_t depth, const String& path, std::string_view walkedName);
  void GiveUpFarLevel(size_t depth);
  void TakeBackParent(size_t depth, const TLevel& level);
  bool HasMoreChildren(const TLevel& level) const;
  bool RevisitsAncestor(TLevel& level, size_t depth);
  static bool Identify(TLevel& level);
  bool NamePass(const String& directory, TLevel& level, bool listed);
  bool NameFound(const String& directory, size_t index, const TLevel& level, bool listed) const;
  static bool FindIn(const TDirectoryListing& directory, const TFileMask& mask);
  void MarkListedHits(const TLevel& level);
  bool MaySearch(const TLevel& level) const;
  bool Register(const String& directory, TLevel& level, bool listed);
  void ReportAbortOnce();
  bool AddFound(const String& compared, const uint64_t* identity);
  void RunList(const TStrings& list, bool traverse);

  int FFilesToMatch = 0;
  int FMaxNumberOfMatches = 0;
  bool FTraverseMostLikely = false;
  bool FTraversePaths = false;
  std::unique_ptr<TStringList> FPaths, FFileNames, FMostLikely, FFound;
  bool FWaitWhenFinished = false;
  bool FAbortButton = false;
  String FStartDescription;
  String FEndDescription;
  String FDialogCaption;
  bool FConfirmAbort = false;
  bool FFlatButtons = false;
  bool FShowDialog = false;

  bool FAborted = false;
  bool FLimitReached = false;
  bool FAbortReported = false;
  bool FRunning = false;
  TLumoFindView* FDialog = nullptr;

  // Walk state, kept between directories and runs so that a walk allocates next to nothing.
  // What the found list holds, to tell a directory met again: its keys as compared (letter case folded
  // where the file system folds it) and the device and inode of each directory that was open.
  std::unordered_set<String> FFoundKeys;
  std::set<std::pair<uint64_t, uint64_t>> FFoundIdentities;
  String FKey, FComparedKey;
  std::vector<TFileMask> FMasks;
  std::vector<char> FListable; // per name: answerable from the directory's listing
  std::vector<char> FHits;     // per name: found in the current directory's listing
  mutable int FMaySearch = -1; // the current directory may be searched: 1, 0, or -1 not asked yet
  bool FAnyWildcard = false;
  std::vector<std::unique_ptr<TLevel>> FLevels;
  String FWalkPath; // the directory being searched; each subdirectory's name is appended, then cut off
  static constexpr uint64_t kNoSelf = ~uint64_t{0};
  // The nearest levels above the directory being searched keep their descriptors, so a subdirectory
  // opens relative to its parent; farther ones give theirs up and open again on the way back.
  static constexpr size_t kHeldLevels = 64;
  std::vector<uint64_t> FSelfInodes; // per level on the current path: the inode its listing gives "."
  std::unordered_multimap<uint64_t, size_t> FPathInodes; // the known ones of those: inode to depth
  size_t FPathWithoutSelf = 0;
  size_t FClosedPending = 0; // levels given up with subdirectories still to search // directories on the path
                             // whose "." is unknown
  size_t FDepth = 0;
};

// The progress dialog. Its layout is the compiled-in LumoFind.form; the button glyphs and the animation
// are drawn in code.
class TfrmLumoFindDialog : public TForm, public TLumoFindView {
  VCL_DECLARE_CLASS(TfrmLumoFindDialog, TForm)
  explicit TfrmLumoFindDialog(TComponent* owner);
  ~TfrmLumoFindDialog() override;

  TAnimate* aniFind = nullptr;
  TGroupBox* GroupBox2 = nullptr;
  TLabel* lblDescription = nullptr;
  TGroupBox* GroupBox1 = nullptr;
  TLabel* lblLabel = nullptr;
  TLabel* lblCurrentDirectory = nullptr;
  TSpeedButton* spdOk = nullptr;
  TSpeedButton* spdAbort = nullptr;
  TTimer* tmrModal = nullptr;
  // The finder whose search this dialog runs (not owned).
  TLumoFind* Finder = nullptr;

  void FormCreate(TObject* sender);
  void FormActivate(TObject* sender);
  void tmrModalTimer(TObject* sender);
  void spdOkClick(TObject* sender);
  void spdAbortClick(TObject* sender);

  void ShowStage(const String& text) override;
  void ShowDirectory(const String& directory) override;
  void ShowDescription(const String& text) override;
  void EndSearchModal() override;

  // Whether the timer has started the search during this showing.
  bool SearchStarted() const { return FStart.Armed(); }
  // An error the search raised inside the dialog, for Execute to raise again once the dialog is gone.
  std::exception_ptr SearchError() const { return FSearchError; }

  // Return, Escape and the close request click Ok and Abort, which never take the focus.
  void KeyDown(int& key, TShiftState shift) override;
  void CloseRequested() override;

protected:
  // The glyphs are put in place once the layout is read, whoever reads it.
  void Loaded() override;

private:
  struct TBare {};
  // A form without its stored layout, for the form reader: a form file describes it completely.
  TfrmLumoFindDialog(TComponent* owner, TBare);
  static TComponent* CreateForReader(TComponent* owner);
  TLumoJobStart FStart;
  std::exception_ptr FSearchError;
};

namespace LumoFind {
// Called once per finished directory so that windows repaint and an Abort click is handled. Unset, the
// finder pumps the application's messages, which costs next to nothing when none are pending (and
// nothing at all in a program that has no windows); a program can put its own pump here.
using TProcessMessagesHook = void (*)();
extern TProcessMessagesHook ProcessMessagesHook;

void Register();
} // namespace LumoFind

LUMO_INTERFACE_END
