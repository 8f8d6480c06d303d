#include "LumoFind.h"

#include "Lumo.h"
#include "LumoDialogKeys.h"
#include "LumoGlyphs.h"

#include <vcl/Dialogs.h>
#include <vcl/Windows.h>

#include <algorithm>
#include <cerrno>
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

// One level of the walk: the directory searched at that depth, opened without following a link in its
// place, its listing and identity. Levels are kept between directories, so their buffers are reused.
struct TLumoFind::TLevel {
  TDirectoryListing Listing;
  bool Identified = false; // Device and Inode: asked of the system, only when needed
  uint64_t Device = 0, Inode = 0;
  // Its descriptor was given up while the walk was deep below it and could not be had again (the
  // directory was moved or replaced meanwhile): the rest of its subdirectories are not searched.
  bool Lost = false;
  // The step ended early (the match limit, an abort, a directory met again): no message pump after it.
  bool EndedEarly = false;
  bool OnPath = false; // in the index of the current path, under PathInode
  uint64_t PathInode = 0;
  size_t PathLength = 0; // the walk's path before this directory's name was appended
  // The subdirectories still to search: from the listing, or (below an entry that names no directory)
  // as FindFirst lists them.
  bool Walking = false, ByFindFirst = false;
  // Its descriptor was given up while it still had subdirectories to search: it is opened again on the
  // way back, and so is every directory between it and the walk, to reach it through their "..".
  bool Pending = false;
  int Next = 0;
  std::vector<String> Found;
};

// Marks a search as running for as long as it is in scope.
struct TLumoFind::TRunGuard {
  bool& Running;
  explicit TRunGuard(bool& running) : Running(running) { Running = true; }
  ~TRunGuard() { Running = false; }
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

namespace {
const char* const kAlreadyRunning = "TLumoFind.Execute: a search is already running";
}

// A search started from one of its own event handlers would empty the found list under the running one
// and report its matches again: refused, with the dialog or without.
void TLumoFind::RefuseWhileRunning() const {
  if (FRunning || FDepth > 0 || FDialog) throw EInvalidOperation(kAlreadyRunning);
}

bool TLumoFind::Execute() {
  RefuseWhileRunning();
  if (FShowDialog) return ExecuteInDialog();
  StartSearch();
  return !FAborted;
}

// The dialog runs the search from its timer, inside its modal display; the dialog's modal result does
// not count, only the aborted flag.
bool TLumoFind::ExecuteInDialog() {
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
  if (FRunning || FDepth > 0) throw EInvalidOperation(kAlreadyRunning);
  TRunGuard running(FRunning);
  FFound->Clear();
  FFoundKeys.clear();
  FFoundIdentities.clear();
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

// Once the search has stopped the remaining entries are not visited at all. An abort before the loop (from
// OnExecute, BeforeMostLikely, AfterMostLikely or BeforePaths) is reported as the loop is skipped. The run
// goes through its own copy of the list, which handlers may change.
void TLumoFind::RunList(const TStrings& list, bool traverse) {
  ReportAbortOnce();
  const std::vector<String> entries = list.ToVector();
  for (size_t i = 0; i < entries.size() && !Stopped(); ++i) {
    FWalkPath.assign(entries[i]);
    // An entry put into the list directly (or by a form file) may lack the end separator the setters
    // add: without it the names would be joined to the folder's own name. A separator hidden behind
    // trailing blanks counts, as the found list's key trims them.
    std::string_view trimmed = TrimmedView(FWalkPath);
    if (!trimmed.empty() && trimmed.back() != PathDelim) FWalkPath.push_back(PathDelim);
    Walk(FWalkPath, traverse);
    // As after a subdirectory: an abort noticed in the last directory's message pump is reported too.
    ReportAbortOnce();
  }
}

void TLumoFind::SearchDirectory(const String& directory, bool traverse) {
  // Called from a handler of a running search it would take over the walk's path and levels.
  if (FDepth > 0) throw EInvalidOperation("TLumoFind.SearchDirectory: a directory step is already running");
  if (!FRunning) PrepareNames();
  FWalkPath.assign(directory);
  Walk(FWalkPath, traverse);
}

// The run's own copy of the names, taken as it starts: a handler may change or clear FileNames.
void TLumoFind::PrepareNames() {
  const std::vector<String> names = FFileNames->ToVector();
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

// The walk from one entry, depth first. It keeps its levels itself instead of recursing, so a chain of
// directories tens of thousands deep takes no more stack than one directory.
void TLumoFind::Walk(String& path, bool traverse) {
  // The mounts made before the walk starts count, and the kernel is not asked again at every directory.
  TMountTableSnapshot mounts;
  // An error from a handler ends the run where it happens: every level still open is closed.
  struct TUnwind {
    TLumoFind& Self;
    ~TUnwind() {
      for (; Self.FDepth > 0; --Self.FDepth)
        Self.FLevels[Self.FDepth - 1]->Listing.Close();
      Self.FPathInodes.clear();
      Self.FPathWithoutSelf = 0;
      Self.FClosedPending = 0;
    }
  } unwind{*this};
  Enter(path, traverse, {});
  while (FDepth > 0) {
    TLevel& level = *FLevels[FDepth - 1];
    std::string_view child;
    if (!Stopped() && !level.Lost && NextChild(level, child)) {
      size_t length = path.size();
      path.append(child);
      path.push_back(PathDelim);
      Enter(path, true, child);
      FLevels[FDepth - 1]->PathLength = length;
    } else {
      Leave(path);
    }
  }
}

// The directory step up to its subdirectories. One listing, read whole, answers every name and gives the
// subdirectories whenever a listing is needed anyway (a walk or a mask); otherwise each name is looked up
// on its own. Every look-up is made in the directory opened here, so what is searched is what was
// listed. `path` is the walk's one path, grown for each subdirectory and cut back after it, so that a
// deep walk costs time and memory in proportion to its depth. `walkedName`: reached by the walk as this
// entry of the directory above, so a link put in its place since that listing is not followed.
void TLumoFind::Enter(const String& path, bool traverse, std::string_view walkedName) {
  TLevel& level = Level(FDepth);
  const size_t depth = FDepth++;
  level.Identified = level.Lost = level.OnPath = level.Walking = level.ByFindFirst = level.Pending = false;
  level.EndedEarly = true;
  level.PathLength = path.size();
  if (FSelfInodes.size() <= depth) FSelfInodes.resize(depth + 1);
  FSelfInodes[depth] = kNoSelf;

  if (FDialog) FDialog->ShowDirectory(path);
  OnChangeDirectory(this, path);

  // An empty entry names no directory (a search there would look in the working directory), nor does
  // one that holds a NUL: entered and reported, but nothing is found in them. Names the walk reads from
  // a listing are never either.
  if (walkedName.empty() && (path.empty() || path.find('\0') != String::npos)) {
    level.EndedEarly = false;
    return;
  }
  const bool isDirectory = EndsWithDelim(path);
  bool opened = isDirectory && OpenLevel(level, depth, path, walkedName);
  if (isDirectory && !opened) ReportUnreadDirectory(path);
  if (opened) GiveUpFarLevel(depth);
  const bool mustList = opened && (traverse || FAnyWildcard);
  bool listed = mustList && level.Listing.Read(true);
  if (mustList && !listed) ReportUnreadDirectory(path);
  uint64_t self;
  if (listed && level.Listing.SelfInode(self)) FSelfInodes[depth] = self;
  // A mount can make a directory its own descendant: met again, it is left at once.
  if (listed && RevisitsAncestor(level, depth)) return;
  JoinPath(level, depth);
  if (NamePass(path, level, listed)) return;
  if (Stopped()) {
    ReportAbortOnce();
    return;
  }
  level.EndedEarly = false;
  if (!traverse) return;
  level.Next = 0;
  level.Walking = listed;
  if (!listed && !isDirectory) {
    // Below an entry that names no directory: its listing is that of the parent, filtered by the last
    // part, exactly as FindFirst reads directory + "*.*".
    level.Walking = level.ByFindFirst = true;
    level.Found.clear();
    TSearchRec rec;
    for (int rc = FindFirst(path + "*.*", faDirectory, rec); rc == 0; rc = FindNext(rec))
      if (!IsDotOrDotDot(rec.Name) && (rec.Attr & faDirectory)) level.Found.push_back(rec.Name);
    FindClose(rec);
  }
}

// Says why the directory just tried could not be opened or read, unless it is gone or no directory: a
// tree that changes while it is walked is no fault.
void TLumoFind::ReportUnreadDirectory(const String& path) {
  int error = static_cast<int>(GetLastError());
  if (error == ENOENT || error == ENOTDIR || error == ELOOP) return;
  OnDirectoryError(this, path, error);
}

// The next subdirectory of `level` to search, in the order the file system returns them.
bool TLumoFind::NextChild(TLevel& level, std::string_view& child) {
  if (!level.Walking) return false;
  if (level.ByFindFirst) {
    if (level.Next >= static_cast<int>(level.Found.size())) return false;
    child = level.Found[level.Next++];
    return true;
  }
  const TDirectoryListing& listing = level.Listing;
  while (level.Next < listing.Count()) {
    int i = level.Next++;
    int attr = listing.Attr(i);
    if (!FindAttrAdmits(attr, faDirectory) || !(attr & faDirectory) || IsDotOrDotDot(listing.Name(i)))
      continue;
    child = listing.Name(i);
    return true;
  }
  return false;
}

// The end of the directory step: messages pumped once its whole subtree is done, unless the search has
// stopped; the walk back in its parent, where an abort is reported once.
void TLumoFind::Leave(String& path) {
  const size_t depth = FDepth - 1;
  TLevel& level = *FLevels[depth];
  if (!level.EndedEarly && !Stopped()) PumpMessages();
  LeavePath(level, depth);
  if (level.Pending) { // left early, by a stop, while given up
    level.Pending = false;
    --FClosedPending;
  }
  if (depth > 0) TakeBackParent(depth, level);
  level.Listing.Close();
  level.Walking = false;
  --FDepth;
  if (depth > 0) {
    path.resize(level.PathLength);
    ReportAbortOnce();
  }
}

// The directory at `depth` joins the index of the current path while its subtree is searched.
void TLumoFind::JoinPath(TLevel& level, size_t depth) {
  level.OnPath = true;
  level.PathInode = FSelfInodes[depth];
  if (level.PathInode == kNoSelf)
    ++FPathWithoutSelf;
  else
    FPathInodes.emplace(level.PathInode, depth);
}

void TLumoFind::LeavePath(TLevel& level, size_t depth) {
  if (!level.OnPath) return;
  level.OnPath = false;
  if (level.PathInode == kNoSelf) {
    --FPathWithoutSelf;
    return;
  }
  auto [first, last] = FPathInodes.equal_range(level.PathInode);
  for (auto it = first; it != last; ++it)
    if (it->second == depth) {
      FPathInodes.erase(it);
      return;
    }
}

// A listed entry opens as it stands, links followed as in the caller's own path; a directory reached by
// the walk opens in its parent's descriptor, a link in its place refused.
bool TLumoFind::OpenLevel(TLevel& level, size_t depth, const String& path, std::string_view walkedName) {
  if (walkedName.empty()) return level.Listing.Open(path);
  const TDirectoryListing& above = FLevels[depth - 1]->Listing;
  // Below an entry that names no directory the walk goes by path, as FindFirst listed it.
  return above.IsOpen() ? level.Listing.OpenIn(above, walkedName) : level.Listing.Open(path, true);
}

// Only the nearest levels keep their descriptors: once the walk is kHeldLevels below a level, that
// level's descriptor is closed. Its identity is kept to check it when it is opened again on the way back,
// which happens only where it is needed: for a level with subdirectories still to search, and for the
// levels between it and the walk. A chain of directories is thus opened once per level.
void TLumoFind::GiveUpFarLevel(size_t depth) {
  if (depth < kHeldLevels) return;
  TLevel& far = *FLevels[depth - kHeldLevels];
  if (!far.Listing.IsOpen()) return;
  far.Pending = far.Walking && HasMoreChildren(far);
  if (far.Pending || FClosedPending > 0) Identify(far);
  if (far.Pending) ++FClosedPending;
  far.Listing.Close();
}

// On the way back up: the parent's descriptor, given up while the walk was deep, is opened again through
// "..", where it is needed and only if it still leads to the same directory.
void TLumoFind::TakeBackParent(size_t depth, const TLevel& level) {
  TLevel& parent = *FLevels[depth - 1];
  if (parent.Listing.IsOpen() || parent.Lost || FClosedPending == 0) return;
  parent.Lost = !parent.Identified || !parent.Listing.ReopenAbove(level.Listing, parent.Device, parent.Inode);
  if (parent.Pending) {
    parent.Pending = false;
    --FClosedPending;
  }
}

bool TLumoFind::HasMoreChildren(const TLevel& level) const {
  if (level.ByFindFirst) return level.Next < static_cast<int>(level.Found.size());
  const TDirectoryListing& listing = level.Listing;
  for (int i = level.Next; i < listing.Count(); ++i) {
    int attr = listing.Attr(i);
    if (FindAttrAdmits(attr, faDirectory) && (attr & faDirectory) && !IsDotOrDotDot(listing.Name(i)))
      return true;
  }
  return false;
}

// Whether the directory of `level` (at `depth`) is one of the directories above it on the current path.
// The inode number a listing gives "." settles most cases without asking the system, and the directories
// on the path are indexed by it, so the test costs the same at any depth. Equal numbers, which other file
// systems mounted below can produce, are checked against device and inode; a directory whose listing has
// no "." (or one below such a directory) is checked against every directory above it.
bool TLumoFind::RevisitsAncestor(TLevel& level, size_t depth) {
  uint64_t self = FSelfInodes[depth];
  auto same = [&](size_t d) {
    TLevel& above = *FLevels[d];
    // An ancestor given up without being identified is known by its inode number alone: taken to be the
    // same directory, so that a loop is left rather than followed.
    if (!above.Identified && !above.Listing.IsOpen()) return self != kNoSelf && FSelfInodes[d] == self;
    return Identify(level) && Identify(above) && level.Device == above.Device && level.Inode == above.Inode;
  };
  if (self == kNoSelf || FPathWithoutSelf > 0) {
    for (size_t d = 0; d < depth; ++d)
      if ((FSelfInodes[d] == self || FSelfInodes[d] == kNoSelf || self == kNoSelf) && same(d)) return true;
    return false;
  }
  auto [first, last] = FPathInodes.equal_range(self);
  for (auto it = first; it != last; ++it)
    if (same(it->second)) return true;
  return false;
}

bool TLumoFind::Identify(TLevel& level) {
  if (!level.Identified) level.Identified = level.Listing.Identify(level.Device, level.Inode);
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
  const TFileMask& mask = FMasks[index];
  if (listed && FListable[index]) {
    if (!FHits[index] || mask.HasWildcards()) return FHits[index] != 0;
    return MaySearch(level) || level.Listing.LookUp(mask.Text());
  }
  if (EndsWithDelim(directory)) return level.Listing.IsOpen() && FindIn(level.Listing, mask);
  // An entry that names no directory: joined to the name as it stands.
  TSearchRec rec;
  bool found = FindFirst(directory + mask.Text(), faAnyFile, rec) == 0;
  FindClose(rec);
  return found;
}

// FindFirst's answer for `mask` in the open directory `directory`, without going through a path: a mask
// with a separator looks into the directory its first part names from there.
bool TLumoFind::FindIn(const TDirectoryListing& directory, const TFileMask& mask) {
  const String& text = mask.Text();
  size_t slash = text.rfind(PathDelim);
  if (slash == String::npos) return !mask.HasWildcards() && directory.LookUp(text);
  String base = text.substr(slash + 1);
  if (base.empty()) return false;
  // Joined to the directory, a leading separator only doubles the one the directory ends in.
  size_t from = text.find_first_not_of(PathDelim);
  String part = from < slash ? text.substr(from, slash - from) : String(".");
  TDirectoryListing inner;
  // "/." lets a link as the last part of the name's directory be followed, as a path would.
  if (!inner.OpenIn(directory, part + "/.")) return false;
  TFileMask baseMask(base);
  if (!baseMask.HasWildcards()) return inner.LookUp(base);
  if (!inner.Read()) return false;
  for (int i = 0; i < inner.Count(); ++i)
    if (FindAttrAdmits(inner.Attr(i), faAnyFile) && baseMask.Matches(inner.Name(i), inner.IgnoresCase()))
      return true;
  return false;
}

// Adds the directory's key to the found list unless the directory is there already. The key is the
// directory as the caller and the file system spell it: letter case is folded only to compare, where the
// file system folds it, so two directories differing only in case stay two matches where case counts.
bool TLumoFind::Register(const String& directory, TLevel& level, bool listed) {
  bool fold;
  if (listed)
    fold = level.Listing.IgnoresCase();
  else if (level.Listing.IsOpen())
    fold = level.Listing.Read(true) && level.Listing.IgnoresCase();
  else
    fold = DirectoryIgnoresCase(directory);
  std::string_view trimmed = TrimmedView(directory);
  FKey.assign(trimmed.data(), trimmed.size());
  FComparedKey = fold ? UpperCase(FKey) : FKey;
  uint64_t identity[2];
  bool identified = level.Listing.IsOpen() && Identify(level);
  if (identified) identity[0] = level.Device, identity[1] = level.Inode;
  if (!AddFound(FComparedKey, identified ? identity : nullptr)) return false;
  int count = FFound->Count();
  // The handler gets its own copy: what it does may add to the list and reuse FKey.
  if (OnFoundMatch) OnFoundMatch(this, count, String(FKey));
  if (count != FMaxNumberOfMatches) return false;
  FLimitReached = true;
  return true;
}

// Appends FKey to the found list unless the directory is known already: by its device and inode where it
// was open (a second path to it, a spelling the file system folds to the same name), else by its key as
// compared. Inode numbers of a FUSE mount may name the path used rather than the directory, so the keys
// are checked as well. A walk can register tens of thousands of directories: both are hashed or ordered.
bool TLumoFind::AddFound(const String& compared, const uint64_t* identity) {
  if (FFoundKeys.count(compared)) return false;
  if (identity && !FFoundIdentities.emplace(identity[0], identity[1]).second) return false;
  FFoundKeys.insert(compared);
  FFound->Add(FKey);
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

void TfrmLumoFindDialog::KeyDown(int& key, TShiftState shift) {
  TForm::KeyDown(key, shift);
  if (key != 0 && LumoDialogKeys::Press(key, spdOk, spdAbort)) key = 0;
}

void TfrmLumoFindDialog::CloseRequested() {
  // Disabled under a message box of its own: the box is answered first.
  if (!Enabled()) return;
  LumoDialogKeys::CloseRequest(spdOk, spdAbort);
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
