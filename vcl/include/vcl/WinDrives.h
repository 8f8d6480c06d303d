// Drive letters on Linux: the 26 letters of the model's platform mapped onto the mounted file systems.
//
// The mapping, read from the mount table (/proc/self/mountinfo) and the block devices (/sys/block):
// - a: and b: are never used (they were the floppy letters; a machine without floppies answers "no root"
//   for them, and so do we).
// - c: is "/" (the mount visible there; if the table has none, c: is still "/" of an undetermined kind).
// - d: to z: go to the other mounted volumes, one letter per mount point, volumes a user means first:
//   1. fixed disks and their partitions, removable and optical media and network shares;
//   2. then the rest (RAM disks such as /tmp and /dev/shm, volumes of undetermined kind);
//   3. last, file-system images and layers (squashfs, erofs, overlay: what package managers and containers
//      mount by the hundred), every volume on a loop device (an image file mounted, whatever its file
//      system; its kind stays what its file system and device say) and anything at or below the per-user
//      runtime folders /run/user.
//   Within each group the order is the mount order (the order of the mount table). A mount point's group
//   and kind are those of the file system visible there (the last one stacked on it). Bind mounts of the
//   same source at different mount points are different folders, so each gets a letter of its own.
//   Volumes beyond z: get no letter: on a host with hundreds of images a USB stick still gets one.
// - Not volumes, so never given a letter: kernel and pseudo file systems (proc, sysfs, cgroup, devpts,
//   devtmpfs, mqueue, debugfs, ...), anything mounted below /proc or /sys (kernel interfaces, whatever
//   their type), and mount points that are files on this machine (single files bound into a container).
// - The kind: network file systems (nfs, cifs, sshfs, 9p, ceph, ...) are remote; tmpfs and ramfs are RAM
//   disks; iso9660 and udf are CD-ROMs (as mounted disc images are on the model's platform); otherwise
//   the block device decides: optical devices (sr*, SCSI type 5) are CD-ROMs, zram and ram devices RAM
//   disks, devices flagged removable or attached through USB removable, any other fixed. A disk file
//   system whose device is not found (btrfs subvolumes, zfs datasets, overlay) is fixed; a volume of any
//   other type (an unknown FUSE file system) is of undetermined kind.
#pragma once

#include <vcl/Export.h>

#include <vcl/SysUtils.h>

#include <vector>

VCL_INTERFACE_BEGIN

// The kinds GetDriveTypeA answers, with the numbers of the model's platform.
constexpr unsigned DRIVE_UNKNOWN = 0;
constexpr unsigned DRIVE_NO_ROOT_DIR = 1;
constexpr unsigned DRIVE_REMOVABLE = 2;
constexpr unsigned DRIVE_FIXED = 3;
constexpr unsigned DRIVE_REMOTE = 4;
constexpr unsigned DRIVE_CDROM = 5;
constexpr unsigned DRIVE_RAMDISK = 6;

// One lettered volume.
struct TDriveEntry {
  char Letter = 0;   // 'c'..'z'
  String MountPoint; // as the mount table has it, escapes decoded
  String FileSystem; // the file-system type, "" when the table has no mount at "/"
  String Source;     // what is mounted: a device, a share, a pool...
  unsigned Kind = DRIVE_UNKNOWN;
};

// The lettered volumes in letter order.
using TDriveTable = std::vector<TDriveEntry>;

// Reads a mount table in the format of /proc/self/mountinfo and classifies its volumes with the block
// devices under `sysBlockRoot` (the layout of /sys/block). Raises EInOutError when the mount table cannot
// be read or a line of it is malformed (naming the file and line); a missing `sysBlockRoot` only means
// that no device is known.
TDriveTable ReadDriveTable(const String& mountinfoPath, const String& sysBlockRoot);

// The table of this machine, read now (from the source SetDriveTableSource chose), or the reading of
// the live TDriveTableSnapshot.
TDriveTable CurrentDriveTable();

// While one lives, CurrentDriveTable, GetDriveTypeA and DriveMountPoint answer from one reading of the
// mount table and the block devices, made when it was created: a caller asking about all 26 letters reads
// the machine once and sees one state of it. Snapshots nest; the outermost one's reading holds.
class TDriveTableSnapshot {
public:
  TDriveTableSnapshot();
  ~TDriveTableSnapshot();
  TDriveTableSnapshot(const TDriveTableSnapshot&) = delete;
  TDriveTableSnapshot& operator=(const TDriveTableSnapshot&) = delete;

private:
  bool FOwnsReading = false;
};

// How many times the mount table has been read since the program started.
unsigned long DriveTableReads();

// The entry for `letter` (either case), nullptr when the letter has no volume.
const TDriveEntry* FindDrive(const TDriveTable& table, char letter);

// The kind of the drive whose root is given as "x:\" or "x:/" (letter in either case), from the mount
// table as it is now. A letter without a volume, and any other text (nullptr included), answers
// DRIVE_NO_ROOT_DIR; an unreadable mount table makes every letter DRIVE_UNKNOWN.
unsigned GetDriveTypeA(const char* rootPathName);

// The folder behind a drive letter (either case), "" when the letter has no volume.
String DriveMountPoint(char letter);

// Points CurrentDriveTable, GetDriveTypeA and DriveMountPoint at another mount table and block-device
// folder, so tests can supply machines of their own; empty strings restore /proc/self/mountinfo and
// /sys/block.
void SetDriveTableSource(const String& mountinfoPath, const String& sysBlockRoot);

VCL_INTERFACE_END
