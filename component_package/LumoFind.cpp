#include "LumoFind.h"

#include "Lumo.h"
#include "LumoGlyphs.h"

#include <vcl/Dialogs.h>

#include <algorithm>
#include <functional>

namespace LumoFind {
TProcessMessagesHook ProcessMessagesHook = nullptr;

void Register() {
  RegisterComponents(Lumo::PaletteName, {&TLumoFind::StaticClass()});
}
} // namespace LumoFind

VCL_IMPLEMENT_COMPONENT(TLumoFind, TComponent) {
  P.Integer("FilesToMatch", &TLumoFind::FilesToMatch, &TLumoFind::SetFilesToMatch);
  P.Integer("MaxNumberOfMatches", &TLumoFind::MaxNumberOfMatches, &TLumoFind::SetMaxNumberOfMatches);
  P.Boolean("TraverseMostLikely", &TLumoFind::TraverseMostLikely, &TLumoFind::SetTraverseMostLikely);
  P.Boolean("TraversePaths", &TLumoFind::TraversePaths, &TLumoFind::SetTraversePaths);
  P.Object("Paths", &TLumoFind::Paths);
  P.Object("FileNames", &TLumoFind::FileNames);
  P.Object("MostLikely", &TLumoFind::MostLikely);
  P.Boolean("WaitWhenFinished", &TLumoFind::WaitWhenFinished, &TLumoFind::SetWaitWhenFinished);
  P.Boolean("AbortButton", &TLumoFind::AbortButton, &TLumoFind::SetAbortButton);
  P.Str("StartDescription", &TLumoFind::StartDescription, &TLumoFind::SetStartDescription);
  P.Str("EndDescription", &TLumoFind::EndDescription, &TLumoFind::SetEndDescription);
  P.Str("DialogCaption", &TLumoFind::DialogCaption, &TLumoFind::SetDialogCaption);
  P.Boolean("ConfirmAbort", &TLumoFind::ConfirmAbort, &TLumoFind::SetConfirmAbort);
  P.Boolean("FlatButtons", &TLumoFind::FlatButtons, &TLumoFind::SetFlatButtons);
  P.Boolean("ShowDialog", &TLumoFind::ShowDialog, &TLumoFind::SetShowDialog);
  P.Event("OnChangeDirectory", &TLumoFind::OnChangeDirectory);
  P.Event("OnFoundMatch", &TLumoFind::OnFoundMatch);
  P.Event("OnExecute", &TLumoFind::OnExecute);
  P.Event("OnEnd", &TLumoFind::OnEnd);
  P.Event("OnAbort", &TLumoFind::OnAbort);
  P.Event("BeforeMostLikely", &TLumoFind::BeforeMostLikely);
  P.Event("AfterMostLikely", &TLumoFind::AfterMostLikely);
  P.Event("BeforePaths", &TLumoFind::BeforePaths);
  P.Event("AfterPaths", &TLumoFind::AfterPaths);
}

// One level of the walk: the directory searched at that depth, its listing and identity, and the path of
// the child being searched below it. Levels are kept between directories, so their buffers are reused.
struct TLumoFind::TLevel {
  TDirectoryListing Listing;
  const String* Path = nullptr;
  bool Identified = false; // Device and Inode: asked of the system, only when needed
  uint64_t Device = 0, Inode = 0;
  String Child;
};

namespace {
bool EndsWithDelim(const String& s) {
  return !s.empty() && s.back() == PathDelim;
}
bool IsDotOrDotDot(std::string_view name) {
  return name == "." || name == "..";
}
// What Trim keeps of `s`, without copying it.
std::string_view TrimmedView(std::string_view s) {
  size_t first = 0, last = s.size();
  while (first < last && static_cast<unsigned char>(s[first]) <= ' ')
    ++first;
  while (last > first && static_cast<unsigned char>(s[last - 1]) <= ' ')
    --last;
  return s.substr(first, last - first);
}
// Copies `source` into `list`; no list at all empties it.
void AssignList(TStringList& list, const TStrings* source) {
  if (source)
    list.Assign(source);
  else
    list.Clear();
}
} // namespace

TLumoFind::TLumoFind(TComponent* owner)
    : TComponent(owner), FPaths(std::make_unique<TStringList>()), FFileNames(std::make_unique<TStringList>()),
      FMostLikely(std::make_unique<TStringList>()), FFound(std::make_unique<TStringList>()) {}

TLumoFind::~TLumoFind() = default;

void TLumoFind::CheckEndSlashes(TStrings* list) {
  for (int i = 0; i < list->Count(); ++i) {
    String entry = list->Get(i);
    if (!entry.empty() && entry.back() != PathDelim) list->Put(i, entry + PathDelim);
  }
}

void TLumoFind::SetPaths(const TStrings* value) {
  AssignList(*FPaths, value);
  CheckEndSlashes(FPaths.get());
}

void TLumoFind::SetMostLikely(const TStrings* value) {
  AssignList(*FMostLikely, value);
  CheckEndSlashes(FMostLikely.get());
}

void TLumoFind::SetFileNames(const TStrings* value) {
  AssignList(*FFileNames, value);
  if (FFileNames->Count() < FFilesToMatch) FFilesToMatch = FFileNames->Count();
}

void TLumoFind::Abort() {
  FAborted = true;
}

bool TLumoFind::Execute() {
  if (FShowDialog) return ExecuteInDialog();
  StartSearch();
  return !FAborted;
}

// The dialog runs the search from its timer, inside its modal display; the dialog's modal result does
// not count, only the aborted flag.
bool TLumoFind::ExecuteInDialog() {
  if (FDialog) throw EInvalidOperation("TLumoFind.Execute: a search is already running");
  auto* dialog = new TfrmLumoFindDialog(Application);
  // However the modal display ends, also by an error, the dialog goes before Execute returns.
  struct TFreeDialog {
    TfrmLumoFindDialog* Dialog;
    TLumoFindView*& Reference;
    ~TFreeDialog() {
      Reference = nullptr;
      delete Dialog;
    }
  } freeDialog{dialog, FDialog};
  dialog->SetCaption(FDialogCaption);
  dialog->spdOk->Hide();
  dialog->spdAbort->SetVisible(FAbortButton);
  dialog->spdOk->SetFlat(FFlatButtons);
  dialog->spdAbort->SetFlat(FFlatButtons);
  dialog->Finder = this;
  FDialog = dialog;
  dialog->lblDescription->SetCaption(FStartDescription);
  dialog->ShowModal();
  if (dialog->SearchError()) std::rethrow_exception(dialog->SearchError());
  return !FAborted;
}

void TLumoFind::PumpMessages() {
  if (LumoFind::ProcessMessagesHook)
    LumoFind::ProcessMessagesHook();
  else
    Application->ProcessMessages();
}

bool TLumoFind::StartSearch() {
  FFound->Clear();
  FFoundSlots.clear();
  FAborted = FLimitReached = FAbortReported = false;
  PrepareNames();
  OnExecute(this);
  BeforeMostLikely(this);
  if (FDialog) FDialog->ShowStage("Attempting to look in most likely areas...");
  RunList(*FMostLikely, FTraverseMostLikely);
  AfterMostLikely(this);
  BeforePaths(this);
  if (FDialog) FDialog->ShowStage("Searching...");
  RunList(*FPaths, FTraversePaths);
  AfterPaths(this);
  OnEnd(this);
  if (FDialog) FDialog->ShowDescription(FEndDescription);
  if (FAborted && FDialog) FDialog->EndSearchModal();
  return !FAborted;
}

// Once the search has stopped the remaining entries are not visited at all.
void TLumoFind::RunList(const TStrings& list, bool traverse) {
  for (int i = 0; i < list.Count() && !Stopped(); ++i) {
    Step(list.Get(i), traverse);
    // As after a subdirectory: an abort noticed in the last directory's message pump is reported too.
    ReportAbortOnce();
  }
}

void TLumoFind::SearchDirectory(const String& directory, bool traverse) {
  if (FDepth == 0) PrepareNames();
  Step(directory, traverse);
}

void TLumoFind::PrepareNames() {
  const std::vector<String>& names = FFileNames->Lines();
  FMasks.clear();
  FListable.assign(names.size(), 0);
  FHits.assign(names.size(), 0);
  FAnyWildcard = false;
  for (size_t k = 0; k < names.size(); ++k) {
    FMasks.emplace_back(names[k]);
    FAnyWildcard = FAnyWildcard || FMasks.back().HasWildcards();
    // A name with a separator looks into another directory: only FindFirst can answer it.
    FListable[k] = names[k].find(PathDelim) == String::npos;
  }
}

TLumoFind::TLevel& TLumoFind::Level(size_t depth) {
  while (FLevels.size() <= depth)
    FLevels.push_back(std::make_unique<TLevel>());
  return *FLevels[depth];
}

// The directory step. One listing, read whole, answers every name and gives the subdirectories whenever
// a listing is needed anyway (a walk or a mask); otherwise each name is looked up on its own.
// `walkedName`: reached by the walk as this entry of the directory above, so a link put in its place since
// that listing is not followed.
void TLumoFind::Step(const String& directory, bool traverse, std::string_view walkedName) {
  TLevel& level = Level(FDepth);
  struct TDepthGuard {
    TLumoFind& Self;
    TLevel& Level;
    ~TDepthGuard() {
      Level.Listing.Close();
      Level.Path = nullptr;
      --Self.FDepth;
    }
  } guard{*this, level};
  size_t depth = FDepth++;
  level.Path = &directory;
  level.Identified = false;
  if (FSelfInodes.size() <= depth) FSelfInodes.resize(depth + 1);
  FSelfInodes[depth] = kNoSelf;

  if (FDialog) FDialog->ShowDirectory(directory);
  OnChangeDirectory(this, directory);

  bool useListing = (traverse || FAnyWildcard) && EndsWithDelim(directory);
  bool listed = useListing && OpenListing(level, depth, directory, walkedName) && level.Listing.Read(true);
  uint64_t self;
  if (listed && level.Listing.SelfInode(self)) FSelfInodes[depth] = self;
  // A mount can make a directory its own descendant: met again, it is left at once.
  if (listed && RevisitsAncestor(level, depth)) return;
  bool limit = NamePass(directory, level, listed);
  if (!traverse || depth >= kHeldLevels) level.Listing.Close();
  if (limit) return;
  if (Stopped()) {
    ReportAbortOnce();
    return;
  }
  if (traverse) {
    if (listed)
      WalkListing(directory, level);
    else if (!useListing)
      WalkFindFirst(directory);
  }
  if (!Stopped()) PumpMessages();
}

bool TLumoFind::OpenListing(TLevel& level, size_t depth, const String& directory,
                            std::string_view walkedName) {
  if (walkedName.empty()) return level.Listing.Open(directory);
  const TDirectoryListing& above = FLevels[depth - 1]->Listing;
  return above.IsOpen() ? level.Listing.OpenIn(above, walkedName) : level.Listing.Open(directory, true);
}

// Whether the directory of `level` (still open, at `depth`) is one of the directories above it on the
// current path. The inode number a listing gives "." settles most cases without asking the system; equal
// numbers, which other file systems mounted below can produce, and listings without "." are checked
// against device and inode.
bool TLumoFind::RevisitsAncestor(TLevel& level, size_t depth) {
  uint64_t self = FSelfInodes[depth];
  for (size_t d = 0; d < depth; ++d) {
    if (FSelfInodes[d] != self && FSelfInodes[d] != kNoSelf && self != kNoSelf) continue;
    TLevel& above = *FLevels[d];
    if (Identify(level) && Identify(above) && level.Device == above.Device && level.Inode == above.Inode)
      return true;
  }
  return false;
}

bool TLumoFind::Identify(TLevel& level) {
  if (level.Identified) return true;
  if (level.Listing.IsOpen()) {
    level.Identified = level.Listing.Identify(level.Device, level.Inode);
  } else {
    TDirectoryListing probe;
    level.Identified = probe.Open(*level.Path) && probe.Identify(level.Device, level.Inode);
  }
  return level.Identified;
}

// The names in FileNames order; true when the match limit was reached and the step must end at once.
bool TLumoFind::NamePass(const String& directory, TLevel& level, bool listed) {
  if (FMasks.empty()) return false;
  if (listed) MarkListedHits(level);
  int hits = 0;
  for (size_t k = 0; k < FMasks.size(); ++k) {
    if (!NameFound(directory, k, level, listed)) continue;
    ++hits;
    // Past this point further hits could only try to register the same key again.
    if (hits == FFilesToMatch || FFilesToMatch == 0) return Register(directory, level, listed);
  }
  return false;
}

// Every name the listing can answer, in one pass over the entries. The pass ends early once enough
// names are certainly present for the directory to match: which ones does not change the outcome.
void TLumoFind::MarkListedHits(const TLevel& level) {
  const TDirectoryListing& listing = level.Listing;
  size_t open = 0;
  for (size_t k = 0; k < FMasks.size(); ++k) {
    FHits[k] = 0;
    open += FListable[k] ? 1 : 0;
  }
  const int needed = FFilesToMatch == 0 ? 1 : FFilesToMatch;
  int certain = 0;
  FMaySearch = -1;
  bool fold = listing.IgnoresCase();
  for (int i = 0, n = listing.Count(); i < n && open > 0 && certain < needed; ++i) {
    if (!FindAttrAdmits(listing.Attr(i), faAnyFile)) continue;
    std::string_view name = listing.Name(i);
    for (size_t k = 0; k < FMasks.size(); ++k) {
      if (FHits[k] || !FListable[k] || !FMasks[k].Matches(name, fold)) continue;
      FHits[k] = 1;
      --open;
      // An exact name counts only where the directory may be searched (see NameFound).
      if (FMasks[k].HasWildcards() || MaySearch(level)) ++certain;
    }
  }
}

// Whether the listed directory may be searched: asked of the system once per directory, and only when
// an exact name is found in its listing.
bool TLumoFind::MaySearch(const TLevel& level) const {
  if (FMaySearch < 0) FMaySearch = level.Listing.MaySearch() ? 1 : 0;
  return FMaySearch == 1;
}

// A mask is answered by the listing, as FindFirst answers it from the same listing. A name without
// wildcards that the listing holds is found by FindFirst's direct look-up only where the directory may
// be searched, which a listing does not show: the permission bits tell, else the look-up itself.
bool TLumoFind::NameFound(const String& directory, size_t index, const TLevel& level, bool listed) const {
  if (listed && FListable[index]) {
    if (!FHits[index] || FMasks[index].HasWildcards()) return FHits[index] != 0;
    return MaySearch(level) || level.Listing.LookUp(FFileNames->Lines()[index]);
  }
  TSearchRec rec;
  bool found = FindFirst(directory + FFileNames->Lines()[index], faAnyFile, rec) == 0;
  FindClose(rec);
  return found;
}

// Adds the directory's key to the found list unless it is there already. The key keeps letter case
// where the file system counts it, so that two directories differing only in case stay two matches.
bool TLumoFind::Register(const String& directory, const TLevel& level, bool listed) {
  bool fold = listed ? level.Listing.IgnoresCase() : DirectoryIgnoresCase(directory);
  std::string_view trimmed = TrimmedView(directory);
  FKey.assign(trimmed.data(), trimmed.size());
  if (fold)
    for (char& c : FKey)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (!AddFound(FKey)) return false;
  int count = FFound->Count();
  // The handler gets its own copy: what it does may add to the list and reuse FKey.
  if (OnFoundMatch) OnFoundMatch(this, count, String(FKey));
  if (count != FMaxNumberOfMatches) return false;
  FLimitReached = true;
  return true;
}

void TLumoFind::WalkListing(const String& directory, TLevel& level) {
  const TDirectoryListing& listing = level.Listing;
  for (int i = 0; i < listing.Count() && !Stopped(); ++i) {
    int attr = listing.Attr(i);
    if (!FindAttrAdmits(attr, faDirectory) || !(attr & faDirectory) || IsDotOrDotDot(listing.Name(i)))
      continue;
    Descend(directory, listing.Name(i));
  }
}

// The walk of a directory string that does not end in a separator: its listing is that of the parent,
// filtered by the last part, exactly as FindFirst reads directory + "*.*".
void TLumoFind::WalkFindFirst(const String& directory) {
  TSearchRec rec;
  for (int rc = FindFirst(directory + "*.*", faDirectory, rec); rc == 0 && !Stopped(); rc = FindNext(rec)) {
    if (IsDotOrDotDot(rec.Name) || !(rec.Attr & faDirectory)) continue;
    Descend(directory, rec.Name);
  }
  FindClose(rec);
}

// Searches directory + name + PathDelim, with the walk going on below it.
void TLumoFind::Descend(const String& directory, std::string_view name) {
  TLevel& parent = *FLevels[FDepth - 1];
  parent.Child.assign(directory);
  parent.Child.append(name);
  parent.Child.push_back(PathDelim);
  Step(parent.Child, true, name);
  ReportAbortOnce();
}

// Appends `key` to the found list unless it holds it already (compared with letter case counting). A
// walk can register tens of thousands of directories, so the list is indexed by the keys' hashes rather
// than searched.
bool TLumoFind::AddFound(const String& key) {
  const std::vector<String>& found = FFound->Lines();
  if ((found.size() + 1) * 2 > FFoundSlots.size()) {
    FFoundSlots.assign(std::max<size_t>(64, FFoundSlots.size() * 2), 0);
    for (size_t i = 0; i < found.size(); ++i) {
      size_t mask = FFoundSlots.size() - 1, at = std::hash<String>()(found[i]) & mask;
      while (FFoundSlots[at])
        at = (at + 1) & mask;
      FFoundSlots[at] = static_cast<uint32_t>(i + 1);
    }
  }
  size_t mask = FFoundSlots.size() - 1, at = std::hash<String>()(key) & mask;
  for (; FFoundSlots[at]; at = (at + 1) & mask)
    if (found[FFoundSlots[at] - 1] == key) return false;
  FFoundSlots[at] = static_cast<uint32_t>(found.size() + 1);
  FFound->Add(key);
  return true;
}

void TLumoFind::ReportAbortOnce() {
  if (!FAborted || FAbortReported || !OnAbort) return;
  FAbortReported = true;
  OnAbort(this);
}

// ---------------------------------------------------------------------------------------------------------
// TfrmLumoFindDialog

VCL_IMPLEMENT_CLASS_IMPL(TfrmLumoFindDialog, TForm, &TfrmLumoFindDialog::CreateForReader,
                         (RegisterClass(TfrmLumoFindDialog::StaticClass()), true)) {
  P.Field("aniFind", &TfrmLumoFindDialog::aniFind);
  P.Field("GroupBox2", &TfrmLumoFindDialog::GroupBox2);
  P.Field("lblDescription", &TfrmLumoFindDialog::lblDescription);
  P.Field("GroupBox1", &TfrmLumoFindDialog::GroupBox1);
  P.Field("lblLabel", &TfrmLumoFindDialog::lblLabel);
  P.Field("lblCurrentDirectory", &TfrmLumoFindDialog::lblCurrentDirectory);
  P.Field("spdOk", &TfrmLumoFindDialog::spdOk);
  P.Field("spdAbort", &TfrmLumoFindDialog::spdAbort);
  P.Field("tmrModal", &TfrmLumoFindDialog::tmrModal);
  P.Method("FormCreate", &TfrmLumoFindDialog::FormCreate);
  P.Method("FormActivate", &TfrmLumoFindDialog::FormActivate);
  P.Method("tmrModalTimer", &TfrmLumoFindDialog::tmrModalTimer);
  P.Method("spdOkClick", &TfrmLumoFindDialog::spdOkClick);
  P.Method("spdAbortClick", &TfrmLumoFindDialog::spdAbortClick);
}

TfrmLumoFindDialog::TfrmLumoFindDialog(TComponent* owner) : TForm(owner) {
  InitializeForm("LumoFind.form");
}

TfrmLumoFindDialog::TfrmLumoFindDialog(TComponent* owner, TBare) : TForm(owner) {}

TfrmLumoFindDialog::~TfrmLumoFindDialog() {
  Destroying();
}

TComponent* TfrmLumoFindDialog::CreateForReader(TComponent* owner) {
  return new TfrmLumoFindDialog(owner, TBare{});
}

void TfrmLumoFindDialog::Loaded() {
  TForm::Loaded();
  LumoGlyphs::SetOkAndAbortGlyphs(spdOk, spdAbort);
}

void TfrmLumoFindDialog::FormCreate(TObject*) {
  Finder = nullptr;
}

void TfrmLumoFindDialog::FormActivate(TObject*) {
  FStart.Activated(tmrModal);
}

void TfrmLumoFindDialog::tmrModalTimer(TObject*) {
  if (!FStart.Ticked(this, tmrModal)) return;
  if (!Finder) {
    // Nobody's search to run: the dialog can only wait to be closed.
    spdOk->Show();
    spdAbort->Hide();
    return;
  }
  aniFind->Play(1, aniFind->StopFrame(), 0);
  bool completed = false;
  // An error from the caller's handlers would otherwise leave a dialog without a close box open for
  // good: it ends the modal display and Execute raises it again.
  try {
    completed = Finder->StartSearch();
  } catch (...) {
    FSearchError = std::current_exception();
    aniFind->Stop();
    SetModalResult(mrAbort);
    return;
  }
  // Aborted: the search has ended the modal display already.
  if (!completed) return;
  aniFind->Stop();
  if (Finder->WaitWhenFinished()) {
    spdOk->Show();
    spdAbort->Hide();
    lblLabel->SetCaption("Done.");
    lblCurrentDirectory->SetCaption("");
  } else {
    SetModalResult(mrOk);
  }
}

void TfrmLumoFindDialog::spdOkClick(TObject*) {
  SetModalResult(mrOk);
}

void TfrmLumoFindDialog::spdAbortClick(TObject*) {
  if (Finder && Finder->ConfirmAbort() && FStart.Ask(tmrModal, [] {
        return MessageDlg("Are you sure you want to abort search?", mtConfirmation,
                          TMsgDlgButtons{mbYes, mbNo}, 0);
      }) == mrNo)
    return;
  if (Finder) Finder->Abort();
  // The search is still running: the dialog closes once control is back in its modal loop.
  SetModalResult(mrAbort);
}

void TfrmLumoFindDialog::ShowStage(const String& text) {
  lblLabel->SetCaption(text);
}

void TfrmLumoFindDialog::ShowDirectory(const String& directory) {
  lblCurrentDirectory->SetCaption(directory);
}

void TfrmLumoFindDialog::ShowDescription(const String& text) {
  lblDescription->SetCaption(text);
}

void TfrmLumoFindDialog::EndSearchModal() {
  SetModalResult(mrOk);
}
