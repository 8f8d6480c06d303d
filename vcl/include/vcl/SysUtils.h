// Run-time routines: exceptions, string helpers, file search.
#pragma once

#include <vcl/Export.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

VCL_INTERFACE_BEGIN

using String = std::string;

// The root of every error the model raises; `Message` is what the user sees.
class Exception : public std::exception {
public:
  explicit Exception(String message) : Message(std::move(message)) {}
  const char* what() const noexcept override { return Message.c_str(); }
  virtual ~Exception() = default;
  String Message;
};

#define VCL_DECLARE_EXCEPTION(Name, Base)                                                                    \
  class Name : public Base {                                                                                 \
  public:                                                                                                    \
    using Base::Base;                                                                                        \
  };

VCL_DECLARE_EXCEPTION(EAbort, Exception)
VCL_DECLARE_EXCEPTION(EAbstractError, Exception)
VCL_DECLARE_EXCEPTION(EConvertError, Exception)
VCL_DECLARE_EXCEPTION(EListError, Exception)
VCL_DECLARE_EXCEPTION(EStringListError, EListError)
VCL_DECLARE_EXCEPTION(EInvalidOperation, Exception)
VCL_DECLARE_EXCEPTION(EInvalidCast, Exception)
VCL_DECLARE_EXCEPTION(EComponentError, Exception)
VCL_DECLARE_EXCEPTION(EClassNotFound, Exception)
VCL_DECLARE_EXCEPTION(EPropertyError, Exception)
VCL_DECLARE_EXCEPTION(EResNotFound, Exception)
VCL_DECLARE_EXCEPTION(EFormFileError, Exception)
VCL_DECLARE_EXCEPTION(EOutOfResources, Exception)
VCL_DECLARE_EXCEPTION(EInOutError, Exception)
VCL_DECLARE_EXCEPTION(EDatabaseError, Exception)

// Drops leading and trailing characters up to and including the space (controls and blanks).
String Trim(std::string_view s);
String TrimLeft(std::string_view s);
String TrimRight(std::string_view s);
// Maps a-z to A-Z and leaves every other byte alone (UTF-8 sequences pass through).
String UpperCase(std::string_view s);
String LowerCase(std::string_view s);
// Compares ignoring the case of a-z: <0, 0, >0.
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
String IntToStr(int64_t value);
// Raises EConvertError naming the text when it is not a whole number.
int StrToInt(std::string_view s);
int StrToIntDef(std::string_view s, int fallback);
String IntToHex(uint64_t value, int digits);

// Cuts `s` to at most `maxBytes` bytes without splitting a UTF-8 character.
String CutUtf8(std::string_view s, size_t maxBytes);
// The code point of the well-formed UTF-8 sequence starting at s[pos] and its length in bytes;
// 0 for a byte that starts none (overlong forms, surrogates and code points past U+10FFFF included).
size_t DecodeUtf8(std::string_view s, size_t pos, char32_t& cp);
// C0 controls, DEL and C1 controls: characters that are no text of their own.
constexpr bool IsControlChar(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
}
// Appends `s` to `out` so that it cannot break a line or reach a terminal as a control sequence: a
// newline, tab and carriage return as \n, \t and \r, every other control character (C1 ones as
// their two bytes) and every byte that is not part of valid UTF-8 as \xHH (lower-case digits); with
// `escapeBackslash` a backslash as \\, so that the escaped text reads back unambiguously.
void AppendEscaped(String& out, std::string_view s, bool escapeBackslash = true);
// `s` escaped as AppendEscaped does.
String Escaped(std::string_view s, bool escapeBackslash = true);

constexpr char PathDelim = '/';
String IncludeTrailingPathDelimiter(std::string_view path);
String ExtractFileName(std::string_view path);
String ExtractFilePath(std::string_view path);
String ChangeFileExt(std::string_view path, std::string_view ext);
bool FileExists(const String& path);
bool DirectoryExists(const String& path);
bool DeleteFile(const String& path);
// Replaces the file at `path` with `data` so that it holds either its old text or the new one whole,
// whatever happens meanwhile, keeping what its user had. The data goes to a new file in the same folder
// (mode 0600 under an unguessable name), which takes the old file's mode, owner and group, is synced and
// renamed over it. A file that a new one cannot replace without losing something (other hard links, an
// owner the caller cannot give, a mount on it, a folder the caller may not write) is written in place
// after a synced copy of its old content is made, which goes once the new content is synced. A link is
// followed, except another user's link in a sticky folder everyone may write; a read-only file is
// refused; a device or a named pipe with a reader is written as it is; `/dev/stdout`, `/dev/stderr`,
// `/dev/fd/N` and `/proc/self/fd/N` are written through that descriptor. On any failure (a full disk, a
// file-size limit, a folder that cannot be written, an error noticed only at close) raises EInOutError
// "Cannot write WHAT \"PATH\": REASON"; the old file is untouched then and no temporary file is left.
void WriteFileAtomically(const String& path, std::string_view data, std::string_view what = "the file");
// Raises EInOutError as WriteFileAtomically would where it cannot write `path`: its folder is missing,
// is no folder or may not be written (for a file that does not exist yet), `path` is a folder, a
// read-only file or another user's link in a shared folder. Checked before a long job, so that the job
// does not run for nothing.
void CheckFileWritable(const String& path, std::string_view what = "the file");

// ---------------------------------------------------------------------------------------------------------
// File search. Linux meaning of the attributes: faHidden for names starting with "." (but not "." and
// ".."); faDirectory for real directories only, a symbolic link carries faSymLink and never faDirectory, so
// no walk follows a link; faSysFile for devices, FIFOs and sockets; faReadOnly when the caller may not
// write the entry. faVolumeID and faArchive are never reported.

constexpr int faReadOnly = 0x01;
constexpr int faHidden = 0x02;
constexpr int faSysFile = 0x04;
constexpr int faVolumeID = 0x08;
constexpr int faDirectory = 0x10;
constexpr int faArchive = 0x20;
constexpr int faSymLink = 0x40;
constexpr int faAnyFile = 0x3F;

// One found entry; FindNext moves it on. `Time` is the modification time in seconds since 1970.
struct TSearchRec {
  String Name;
  int Attr = 0;
  int64_t Size = 0;
  int64_t Time = 0;

  TSearchRec();
  TSearchRec(TSearchRec&&) noexcept;
  TSearchRec& operator=(TSearchRec&&) noexcept;
  ~TSearchRec();

private:
  struct TState;
  std::unique_ptr<TState> FState;
  friend int FindFirst(const String& path, int attr, TSearchRec& rec);
  friend int FindNext(TSearchRec& rec);
  friend void FindClose(TSearchRec& rec);
};

// The first entry matching `path`, a directory part and a name that may hold wildcards (see TFileMask),
// admitted by the attribute mask `attr`: 0 when one was found, an error number otherwise. A name without
// wildcards is looked up directly; a mask reads the directory's listing whole and closes it at once, so an
// open search holds no descriptor. No entry is ever opened or followed: a FIFO is found, not read.
int FindFirst(const String& path, int attr, TSearchRec& rec);
// The next entry: 0, or non-zero when there is none.
int FindNext(TSearchRec& rec);
// Releases the search; harmless when it has nothing left.
void FindClose(TSearchRec& rec);

// The parts FindFirst is made of, for walks that answer several look-ups from one listing.

// Whether an entry with attributes `entryAttr` passes the attribute mask `attr`: plain entries always;
// hidden, system, volume-label and directory entries only when the mask holds their attribute.
constexpr bool FindAttrAdmits(int entryAttr, int attr) {
  return (entryAttr & ~attr & (faHidden | faSysFile | faVolumeID | faDirectory)) == 0;
}

// A file-name mask as FindFirst applies it. `*` matches any run of characters. `?` matches one character
// other than a dot; at a dot or at the end of the name a run of `?` may match nothing. A dot followed by a
// wildcard, or ending the mask, matches a dot or the end of a name without one, so "*.*" matches every
// name and "*." the names without a dot. A `*` right before a dot never passes the name's last dot. A mask
// without wildcards is an exact name.
class TFileMask {
public:
  TFileMask() = default;
  explicit TFileMask(std::string_view mask);
  const String& Text() const { return FText; }
  bool HasWildcards() const { return FKind != TKind::Exact; }
  // `ignoreCase`: a-z and A-Z compare equal, for directories that fold letter case.
  bool Matches(std::string_view name, bool ignoreCase) const;

private:
  enum class TKind : uint8_t { Exact, All, Prefix, Suffix, General };
  bool MatchesGeneral(std::string_view name, bool ignoreCase) const;
  String FText;
  String FLiteral;              // Exact, Prefix, Suffix: the fixed part
  std::vector<uint8_t> FTokens; // General: the compiled mask, see FindFile.cpp
  std::vector<uint64_t> FBits;  // General, short masks: the same as bit masks
  TKind FKind = TKind::Exact;
};

// While one lives, the directory listings this thread reads take the mount table as it was when it was
// made, instead of asking the kernel at every listing whether the table changed since: for a walk that
// reads thousands of directories, which sees every mount made before it starts. Snapshots nest.
class TMountTableSnapshot {
public:
  TMountTableSnapshot();
  ~TMountTableSnapshot();
  TMountTableSnapshot(const TMountTableSnapshot&) = delete;
  TMountTableSnapshot& operator=(const TMountTableSnapshot&) = delete;

private:
  bool FOuterAnswer;
};

// One directory's entries, read whole and then closed, so that a walk holds no descriptor per level while
// it descends. The buffers stay between reads: one object serves a whole walk level after level.
class TDirectoryListing {
public:
  TDirectoryListing();
  ~TDirectoryListing();
  TDirectoryListing(const TDirectoryListing&) = delete;
  TDirectoryListing& operator=(const TDirectoryListing&) = delete;

  // Opens a directory (paths longer than PATH_MAX too). `noFollow`: a symbolic link as the last part is
  // refused. False when it cannot be opened; the listing is then empty.
  bool Open(const String& directory, bool noFollow = false);
  // Opens the directory `name` that the open directory `parent` holds, without walking the whole path
  // again; a symbolic link in its place is refused. A directory that may be searched but not read is
  // opened for look-ups only: LookUp answers, Read fails.
  bool OpenIn(const TDirectoryListing& parent, std::string_view name);
  // Opens again, through the ".." of the open directory `child`, the directory this listing had open,
  // keeping the entries already read. False (and left closed) unless what ".." leads to is still that
  // directory, device `device` and inode `inode`.
  bool ReopenAbove(const TDirectoryListing& child, uint64_t device, uint64_t inode);
  bool IsOpen() const { return FFd >= 0; }
  // Reads every entry of the opened directory in the order the file system returns them, then closes it
  // unless `keepOpen`. Entry kinds come from the listing itself; only where it has none is the entry
  // inspected, never opened. False when the directory could not be read; the listing is then empty.
  bool Read(bool keepOpen = false);
  void Close();
  // Size, modification time and attributes (faReadOnly included) of entry `i`, while the directory is
  // still open; false when the entry cannot be inspected.
  bool Inspect(int i, int& attr, int64_t& size, int64_t& time) const;

  int Count() const { return static_cast<int>(FEntries.size()); }
  std::string_view Name(int i) const { return {FBuffer.get() + FEntries[i].Offset, FEntries[i].Length}; }
  // faDirectory, faSymLink, faSysFile, faHidden as FindFirst reports them (faReadOnly needs more and is
  // left out).
  int Attr(int i) const { return FEntries[i].Attr; }
  // Whether the listing holds an entry named exactly `name` (letter case as the directory counts it).
  bool Contains(std::string_view name) const;
  // Looks `name` up in the open directory, as FindFirst looks up a name without wildcards: found when it
  // is there and the directory may be searched. Never follows or opens it.
  bool LookUp(const String& name) const;
  // Whether this process may search the open directory (look names up in it), by its permission bits:
  // then a name its listing holds is found by a look-up too.
  bool MaySearch() const;

  // The inode number the listing gives its own "." entry: the directory's identity within its file
  // system, known without asking for more. False when the listing has no such entry.
  bool SelfInode(uint64_t& inode) const {
    inode = FSelfInode;
    return FHasSelf;
  }
  // Device and inode of the open directory (one fstat); false when it is not open.
  bool Identify(uint64_t& device, uint64_t& inode) const;
  // The read directory folds letter case in names (a FAT, NTFS or SMB mount, whether in the kernel or
  // through FUSE; a case-folding ext4 directory). Asked of the file system itself when the listing is
  // read: a name the listing holds is looked up with its letter case swapped, and where no name has a
  // letter the kernel's case-folding flag tells, or else the parent on the same file system. Only where a
  // file system that can fold is mounted at all does finding out cost a system call.
  bool IgnoresCase() const { return FIgnoresCase; }

private:
  struct TEntry {
    uint32_t Offset;
    uint16_t Length;
    uint8_t Attr;
  };
  void Reset();
  void Reserve(size_t bytes);
  bool FoldsCase() const;
  bool ParentFoldsCase() const;
  int FFd = -1;
  String FPath; // the path being opened, kept for its buffer
  bool FIgnoresCase = false, FHasSelf = false;
  uint64_t FSelfInode = 0;
  std::unique_ptr<char[]> FBuffer;
  size_t FCapacity = 0, FUsed = 0;
  std::vector<TEntry> FEntries;
};

// Whether the directory `directory` folds letter case in the names it holds.
bool DirectoryIgnoresCase(const String& directory);

// Runs `program` (looked up on PATH, started directly: no shell reads its arguments) with `args`,
// writes `input` to its standard input and returns what it writes to standard output. Raises
// EInOutError naming the program where it cannot be started, exits other than with 0 (with the first
// line of its standard error), writes more than `maxOutput` bytes, or has not ended `timeoutMs` after
// it started on GetTickCount's clock; a program that overran is killed and waited for.
String RunFilterProgram(const String& program, const std::vector<String>& args, std::string_view input,
                        uint32_t timeoutMs, size_t maxOutput);

VCL_INTERFACE_END
