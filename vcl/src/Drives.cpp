// Drive letters on Linux; the mapping is described in WinDrives.h.
#include <vcl/WinDrives.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const String DefaultMountinfo = "/proc/self/mountinfo";
const String DefaultSysBlock = "/sys/block";

// Chosen by SetDriveTableSource; the GUI thread is the only caller.
String gMountinfoPath = DefaultMountinfo;
String gSysBlockRoot = DefaultSysBlock;
unsigned long gTableReads = 0;

// The reading of the outermost live TDriveTableSnapshot; null while none lives.
struct TSnapshotReading {
  TDriveTable Table;
  String Error; // why the mount table could not be read; every letter is then of undetermined kind
};
TSnapshotReading* gSnapshot = nullptr;

// Kernel interfaces and other file systems that hold no user data.
const std::set<String, std::less<>> PseudoFileSystems = {
    "proc",      "sysfs",   "cgroup",      "cgroup2",      "devpts",     "devtmpfs",    "mqueue",
    "debugfs",   "tracefs", "securityfs",  "pstore",       "bpf",        "configfs",    "fusectl",
    "hugetlbfs", "autofs",  "binfmt_misc", "nsfs",         "efivarfs",   "selinuxfs",   "rpc_pipefs",
    "nfsd",      "sockfs",  "pipefs",      "anon_inodefs", "fuse.lxcfs", "fuse.portal", "fuse.gvfsd-fuse",
    "cpuset",    "smackfs", "apparmorfs"};

const std::set<String, std::less<>> NetworkFileSystems = {
    "nfs",       "nfs4",           "cifs",       "smb3",    "smbfs",        "ncpfs",
    "ncp",       "sshfs",          "fuse.sshfs", "9p",      "ceph",         "fuse.ceph-fuse",
    "glusterfs", "fuse.glusterfs", "afs",        "openafs", "davfs",        "fuse.davfs2",
    "coda",      "lustre",         "gpfs",       "beegfs",  "orangefs",     "pvfs2",
    "virtiofs",  "fuse.rclone",    "fuse.s3fs",  "afpfs",   "fuse.afpfs-ng"};

const std::set<String, std::less<>> RamFileSystems = {"tmpfs", "ramfs", "rootfs"};

const std::set<String, std::less<>> OpticalFileSystems = {"iso9660", "udf"};

// File systems that live on a disk even when the mount table names no device we can find.
const std::set<String, std::less<>> DiskFileSystems = {
    "ext2",     "ext3",    "ext4",    "xfs",   "btrfs",    "vfat",  "msdos",    "fat",   "exfat",   "ntfs",
    "ntfs3",    "fuseblk", "f2fs",    "jfs",   "reiserfs", "zfs",   "bcachefs", "hfs",   "hfsplus", "nilfs2",
    "squashfs", "erofs",   "overlay", "minix", "ufs",      "ocfs2", "gfs2",     "jffs2", "ubifs"};

// Undoes the octal escapes (\040 for a space, \011, \012, \134) the kernel writes into mount tables.
String DecodeEscapes(std::string_view s) {
  String out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    bool octal = s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3' && s[i + 2] >= '0' &&
                 s[i + 2] <= '7' && s[i + 3] >= '0' && s[i + 3] <= '7';
    if (!octal) {
      out += s[i];
      continue;
    }
    out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
    i += 3;
  }
  return out;
}

struct TMountLine {
  String DeviceNumber; // "major:minor"
  String MountPoint;
  String FileSystem;
  String Source;
};

// "id parent major:minor root mount-point options [optional fields...] - type source super-options"
TMountLine ParseMountLine(const String& line, const String& path, int lineNo) {
  std::istringstream in(line);
  std::vector<String> fields;
  for (String f; in >> f;)
    fields.push_back(f);
  auto dash = std::find(fields.begin(), fields.end(), "-");
  auto where = [&] { return "Mount table " + path + ", line " + IntToStr(lineNo) + ": "; };
  if (dash == fields.end() || dash - fields.begin() < 6)
    throw EInOutError(where() + "expected six fields and a \"-\" separator in \"" + line + "\"");
  if (fields.end() - dash < 3)
    throw EInOutError(where() + "expected the file-system type and source after \"-\" in \"" + line + "\"");
  return {fields[2], DecodeEscapes(fields[4]), DecodeEscapes(dash[1]), DecodeEscapes(dash[2])};
}

std::vector<TMountLine> ReadMountLines(const String& path) {
  std::ifstream in(path);
  if (!in) throw EInOutError("Cannot read the mount table " + path);
  std::vector<TMountLine> lines;
  int lineNo = 0;
  for (String line; std::getline(in, line);) {
    ++lineNo;
    if (!Trim(line).empty()) lines.push_back(ParseMountLine(line, path, lineNo));
  }
  return lines;
}

// ---------------------------------------------------------------------------------------------------------
// Block devices

struct TBlockDevice {
  bool Removable = false;
  bool Optical = false;
  bool Ram = false;
  bool Loop = false; // backed by a file: an image, whatever it holds
};

struct TBlockIndex {
  std::map<String, TBlockDevice> ByNumber; // "major:minor" of a disk or one of its partitions
  std::map<String, TBlockDevice> ByName;   // "sda", "sda1", "mapper/<dm name>"
};

String ReadFirstLine(const fs::path& file) {
  std::ifstream in(file);
  String line;
  std::getline(in, line);
  return Trim(line);
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

TBlockDevice DescribeDisk(const fs::path& dir, const String& name) {
  TBlockDevice d;
  std::error_code ec;
  String devicePath = fs::canonical(dir, ec).string();
  d.Optical = StartsWith(name, "sr") || ReadFirstLine(dir / "device" / "type") == "5";
  d.Ram = StartsWith(name, "zram") || (StartsWith(name, "ram") && name.size() > 3);
  d.Removable = ReadFirstLine(dir / "removable") == "1" || devicePath.find("/usb") != String::npos;
  d.Loop = StartsWith(name, "loop") || fs::exists(dir / "loop", ec);
  return d;
}

void AddDevice(TBlockIndex& index, const fs::path& dir, const String& name, const TBlockDevice& d) {
  String number = ReadFirstLine(dir / "dev");
  if (!number.empty()) index.ByNumber[number] = d;
  index.ByName[name] = d;
}

TBlockIndex ReadBlockDevices(const String& root) {
  TBlockIndex index;
  std::error_code ec;
  for (const auto& disk : fs::directory_iterator(root, ec)) {
    String name = disk.path().filename().string();
    TBlockDevice d = DescribeDisk(disk.path(), name);
    AddDevice(index, disk.path(), name, d);
    String mapped = ReadFirstLine(disk.path() / "dm" / "name");
    if (!mapped.empty()) index.ByName["mapper/" + mapped] = d;
    std::error_code partEc;
    for (const auto& part : fs::directory_iterator(disk.path(), partEc))
      if (fs::exists(part.path() / "partition", partEc))
        AddDevice(index, part.path(), part.path().filename().string(), d);
  }
  return index;
}

const TBlockDevice* FindDevice(const TBlockIndex& index, const TMountLine& m) {
  if (auto it = index.ByNumber.find(m.DeviceNumber); it != index.ByNumber.end()) return &it->second;
  if (!StartsWith(m.Source, "/dev/")) return nullptr;
  auto it = index.ByName.find(m.Source.substr(5));
  return it == index.ByName.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------------------------------------
// Classification

unsigned DeviceKind(const TBlockDevice& d) {
  if (d.Optical) return DRIVE_CDROM;
  if (d.Ram) return DRIVE_RAMDISK;
  return d.Removable ? DRIVE_REMOVABLE : DRIVE_FIXED;
}

unsigned Classify(const TMountLine& m, const TBlockIndex& devices) {
  if (NetworkFileSystems.contains(m.FileSystem)) return DRIVE_REMOTE;
  if (RamFileSystems.contains(m.FileSystem)) return DRIVE_RAMDISK;
  if (OpticalFileSystems.contains(m.FileSystem)) return DRIVE_CDROM;
  if (const TBlockDevice* d = FindDevice(devices, m)) return DeviceKind(*d);
  return DiskFileSystems.contains(m.FileSystem) ? DRIVE_FIXED : DRIVE_UNKNOWN;
}

bool Below(std::string_view path, std::string_view dir) {
  return path == dir || (StartsWith(path, dir) && path[dir.size()] == '/');
}

// Whether the mount visible at a mount point is a volume worth a letter.
bool IsVolume(const TMountLine& m) {
  if (PseudoFileSystems.contains(m.FileSystem)) return false;
  if (Below(m.MountPoint, "/proc") || Below(m.MountPoint, "/sys")) return false;
  // Files are bound from local file systems; a network or FUSE mount point is not looked at, since a
  // share whose server is gone would hang the look.
  if (!DiskFileSystems.contains(m.FileSystem) && !RamFileSystems.contains(m.FileSystem)) return true;
  std::error_code ec;
  auto status = fs::status(m.MountPoint, ec);
  return ec || !fs::exists(status) || fs::is_directory(status);
}

TDriveEntry MakeEntry(char letter, const TMountLine& m, const TBlockIndex& devices) {
  return {letter, m.MountPoint, m.FileSystem, m.Source, Classify(m, devices)};
}

// File systems that are parts of software rather than places for a user's files: read-only images that
// package managers mount by the hundred, and the layers of containers.
const std::set<String, std::less<>> ImageFileSystems = {
    "squashfs", "erofs", "overlay", "fuse.fuse-overlayfs", "fuse.squashfuse", "aufs"};

// Who gets letters first when there are more volumes than letters.
enum class TLetterRank { Meant, Other, Last };

bool OnLoopDevice(const TMountLine& m, const TBlockIndex& devices) {
  const TBlockDevice* d = FindDevice(devices, m);
  return d ? d->Loop : StartsWith(m.Source, "/dev/loop");
}

TLetterRank RankOf(const TMountLine& m, unsigned kind, const TBlockIndex& devices) {
  // A volume on a loop device is an image file mounted, however much it looks like a disk or a disc: a
  // user's stick or second disk mounted after thirty of them still gets a letter.
  if (ImageFileSystems.contains(m.FileSystem) || OnLoopDevice(m, devices)) return TLetterRank::Last;
  // Per-user runtime folders (/run/user/UID and what is mounted below) hold sockets and session state.
  if (Below(m.MountPoint, "/run/user")) return TLetterRank::Last;
  // Disks and their partitions, removable and optical media, network shares.
  bool meant = kind == DRIVE_FIXED || kind == DRIVE_REMOVABLE || kind == DRIVE_CDROM || kind == DRIVE_REMOTE;
  return meant ? TLetterRank::Meant : TLetterRank::Other;
}

} // namespace

TDriveTable ReadDriveTable(const String& mountinfoPath, const String& sysBlockRoot) {
  std::vector<TMountLine> lines = ReadMountLines(mountinfoPath);
  TBlockIndex devices = ReadBlockDevices(sysBlockRoot);
  // The last mount at a point is the one visible there; the first fixes the point's place in the order.
  std::map<String, const TMountLine*> visible;
  std::vector<String> order;
  for (const TMountLine& m : lines)
    if (visible.insert_or_assign(m.MountPoint, &m).second) order.push_back(m.MountPoint);

  TDriveTable table;
  auto root = visible.find("/");
  table.push_back(root != visible.end() ? MakeEntry('c', *root->second, devices)
                                        : TDriveEntry{'c', "/", "", "", DRIVE_UNKNOWN});
  // Volumes a user means first, in mount order, then the rest, then images and runtime folders.
  std::vector<std::pair<TLetterRank, TDriveEntry>> candidates;
  for (const String& point : order) {
    const TMountLine& m = *visible[point];
    if (point == "/" || !IsVolume(m)) continue;
    TDriveEntry e = MakeEntry(0, m, devices);
    candidates.emplace_back(RankOf(m, e.Kind, devices), std::move(e));
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  char next = 'd';
  for (auto& [rank, e] : candidates) {
    if (next > 'z') break;
    e.Letter = next++;
    table.push_back(std::move(e));
  }
  return table;
}

TDriveTable CurrentDriveTable() {
  if (gSnapshot) {
    if (!gSnapshot->Error.empty()) throw EInOutError(gSnapshot->Error);
    return gSnapshot->Table;
  }
  ++gTableReads;
  return ReadDriveTable(gMountinfoPath, gSysBlockRoot);
}

unsigned long DriveTableReads() {
  return gTableReads;
}

TDriveTableSnapshot::TDriveTableSnapshot() {
  if (gSnapshot) return; // an outer snapshot's reading holds
  auto reading = std::make_unique<TSnapshotReading>();
  try {
    reading->Table = CurrentDriveTable();
  } catch (const EInOutError& e) {
    reading->Error = e.Message;
  }
  gSnapshot = reading.release();
  FOwnsReading = true;
}

TDriveTableSnapshot::~TDriveTableSnapshot() {
  if (!FOwnsReading) return;
  delete gSnapshot;
  gSnapshot = nullptr;
}

const TDriveEntry* FindDrive(const TDriveTable& table, char letter) {
  char lower = LowerCase(std::string_view(&letter, 1))[0];
  auto it =
      std::find_if(table.begin(), table.end(), [lower](const TDriveEntry& e) { return e.Letter == lower; });
  return it == table.end() ? nullptr : &*it;
}

unsigned GetDriveTypeA(const char* rootPathName) {
  if (!rootPathName) return DRIVE_NO_ROOT_DIR;
  std::string_view root(rootPathName);
  bool letter =
      root.size() == 3 && ((root[0] >= 'a' && root[0] <= 'z') || (root[0] >= 'A' && root[0] <= 'Z'));
  if (!letter || root[1] != ':' || (root[2] != '\\' && root[2] != '/')) return DRIVE_NO_ROOT_DIR;
  try {
    TDriveTable table = CurrentDriveTable();
    const TDriveEntry* e = FindDrive(table, root[0]);
    return e ? e->Kind : DRIVE_NO_ROOT_DIR;
  } catch (const EInOutError&) {
    return DRIVE_UNKNOWN;
  }
}

String DriveMountPoint(char letter) {
  try {
    TDriveTable table = CurrentDriveTable();
    const TDriveEntry* e = FindDrive(table, letter);
    return e ? e->MountPoint : String();
  } catch (const EInOutError&) {
    return {};
  }
}

void SetDriveTableSource(const String& mountinfoPath, const String& sysBlockRoot) {
  gMountinfoPath = mountinfoPath.empty() ? DefaultMountinfo : mountinfoPath;
  gSysBlockRoot = sysBlockRoot.empty() ? DefaultSysBlock : sysBlockRoot;
}
