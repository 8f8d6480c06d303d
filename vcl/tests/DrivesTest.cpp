/*
 * Tests how Linux mounts become drive letters and Windows drive kinds. A fixture builds a
 * mountinfo file and a /sys/block-like tree of symlinked device folders in a temporary folder.
 * UseTable writes the table and points the shared drive-table source at it, which GetDriveTypeA
 * and DriveMountPoint read on every call; Read calls ReadDriveTable with explicit paths. TearDown
 * resets the shared source with empty paths, the same call the last test makes before it reads
 * this machine's root. Other tests cover letter ranking, snapshots, malformed tables, and real
 * loop mounts in a child process.
 */
#include <vcl/WinDrives.h>

#include <gtest/gtest.h>

#include "PrivateMounts.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A machine of our own: a mount table and a /sys/block tree in a temporary folder. The block devices
// live under a devices/ folder, linked from sysblock/ as the kernel links them.
class TSampleMachine : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp rewrites the trailing X's in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/drives-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Dir = pattern;
    fs::create_directories(Dir / "sysblock");
    Disk("sda", "8:0", {{"sda1", "8:1"}, {"sda2", "8:2"}, {"sda3", "8:3"}});
    Disk("sdb", "8:16", {{"sdb1", "8:17"}}, "1");                     // a card reader's card
    Disk("sdc", "8:32", {{"sdc1", "8:33"}}, "0", "usb1/1-2/1-2:1.0"); // a USB stick without the flag
    Disk("sr0", "11:0", {});
    // sr1 has the removable flag and SCSI type 5, the SCSI code for an optical device; sr0 has
    // neither, so only sr1 can be recognised by type.
    Disk("sr1", "11:1", {}, "1", "", "5");
    Disk("zram0", "252:0", {});
    Disk("dm-0", "253:0", {});
    // The mapper name lets a /dev/mapper/vg-home source be matched to dm-0 even when the mount
    // shows an anonymous 0:N number.
    Write("sysblock/dm-0/dm/name", "vg-home\n");
    Disk("loop0", "7:0", {});
  }
  void TearDown() override {
    // Resetting the shared source keeps later tests from reading the folder deleted on the next
    // line.
    SetDriveTableSource("", "");
    fs::remove_all(Dir);
  }

  void Write(const fs::path& rel, const String& text) {
    fs::create_directories((Dir / rel).parent_path());
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before anything reads it.
    std::ofstream(Dir / rel) << text;
  }
  // The real folder is devices/pci0000:00/[bus/]block/name; for sdc that is
  // devices/pci0000:00/usb1/1-2/1-2:1.0/block/sdc, so the bus shows only in the link's target.
  // Each partition gets its own folder inside the disk's, with dev and a partition flag.
  void Disk(const String& name, const String& dev, std::vector<std::pair<String, String>> parts,
            const String& removable = "0", const String& bus = "", const String& scsiType = "0") {
    fs::path dir = "devices/pci0000:00/" + (bus.empty() ? String() : bus + "/") + "block/" + name;
    Write(dir / "dev", dev + "\n");
    Write(dir / "removable", removable + "\n");
    Write(dir / "device/type", scsiType + "\n");
    for (auto& [part, number] : parts) {
      Write(dir / part / "dev", number + "\n");
      Write(dir / part / "partition", "1\n");
    }
    // The link from sysblock points at an absolute path inside Dir.
    fs::create_directory_symlink(Dir / dir, Dir / "sysblock" / name);
  }
  // Lines "major:minor mount-point type source"; ids and options are filled in.
  String Table(const std::vector<String>& mounts) {
    String text;
    // Mount ids start at 20, one per line, each with parent 1: Root becomes "20 1 8:2 / /
    // rw,relatime shared:1 - ext4 /dev/sda2 rw".
    int id = 20;
    for (const String& m : mounts) {
      std::istringstream in(m);
      String number, point, type, source;
      in >> number >> point >> type >> source;
      text += IntToStr(id++) + " 1 " + number + " / " + point + " rw,relatime shared:1 - " + type + " " +
              source + " rw\n";
    }
    return text;
  }
  void UseTable(const std::vector<String>& mounts) {
    Write("mountinfo", Table(mounts));
    // The shared source affects every later GetDriveTypeA and DriveMountPoint call until TearDown
    // resets it.
    SetDriveTableSource((Dir / "mountinfo").string(), (Dir / "sysblock").string());
  }
  TDriveTable Read() { return ReadDriveTable((Dir / "mountinfo").string(), (Dir / "sysblock").string()); }
  // One "letter mount-point" string per entry, e.g. "c /", so whole tables compare in one
  // expectation.
  static std::vector<String> Letters(const TDriveTable& t) {
    std::vector<String> r;
    for (const TDriveEntry& e : t)
      r.push_back(String(1, e.Letter) + " " + e.MountPoint);
    return r;
  }

  fs::path Dir;
};

// / on an ext4 partition of the fixed disk sda; most tables start with it so c: is DRIVE_FIXED.
const String Root = "8:2 / ext4 /dev/sda2";

struct TKindCase {
  const char* What;
  const char* Mount; // "major:minor mount-point type source"
  unsigned Kind;     // what d:\ answers
};

TEST_F(TSampleMachine, EachVolumeIsClassifiedByItsFileSystemAndDevice) {
  const TKindCase cases[] = {
      {"ext4 on a fixed disk", "8:3 /home ext4 /dev/sda3", DRIVE_FIXED},
      {"vfat on a fixed disk", "8:1 /boot/efi vfat /dev/sda1", DRIVE_FIXED},
      {"vfat on a removable card", "8:17 /media/card vfat /dev/sdb1", DRIVE_REMOVABLE},
      {"ext4 on a USB stick", "8:33 /media/stick ext4 /dev/sdc1", DRIVE_REMOVABLE},
      {"btrfs: anonymous number, found by name", "0:45 /media/card btrfs /dev/sdb1", DRIVE_REMOVABLE},
      {"device mapper, found by number", "253:0 /home xfs /dev/mapper/vg-home", DRIVE_FIXED},
      {"device mapper, found by name", "0:46 /home btrfs /dev/mapper/vg-home", DRIVE_FIXED},
      {"iso9660 on an optical drive", "11:0 /media/cdrom iso9660 /dev/sr0", DRIVE_CDROM},
      {"udf on an optical drive", "11:1 /media/dvd udf /dev/sr1", DRIVE_CDROM},
      {"an optical drive by its SCSI type", "11:1 /media/dvd ext2 /dev/sr1", DRIVE_CDROM},
      {"a disc image on a loop device", "7:0 /mnt/iso iso9660 /dev/loop0", DRIVE_CDROM},
      {"ext4 on zram", "252:0 /scratch ext4 /dev/zram0", DRIVE_RAMDISK},
      {"tmpfs", "0:30 /dev/shm tmpfs tmpfs", DRIVE_RAMDISK},
      {"ramfs", "0:31 /ram ramfs ramfs", DRIVE_RAMDISK},
      {"nfs", "0:50 /mnt/nfs nfs server:/export", DRIVE_REMOTE},
      {"nfs4", "0:51 /mnt/nfs nfs4 server:/export", DRIVE_REMOTE},
      {"cifs", "0:52 /mnt/share cifs //server/share", DRIVE_REMOTE},
      {"sshfs", "0:53 /mnt/ssh fuse.sshfs user@host:", DRIVE_REMOTE},
      {"9p", "0:54 /mnt/host 9p hostshare", DRIVE_REMOTE},
      {"zfs dataset", "0:60 /tank zfs tank/data", DRIVE_FIXED},
      {"ext4 on a device /sys/block lacks", "259:9 /data ext4 /dev/nvme9n1p1", DRIVE_FIXED},
      {"an unknown FUSE file system", "0:80 /mnt/odd fuse.oddfs oddfs", DRIVE_UNKNOWN},
      {"proc gets no letter", "0:20 /proc proc proc", DRIVE_NO_ROOT_DIR},
      {"sysfs gets no letter", "0:21 /sys sysfs sysfs", DRIVE_NO_ROOT_DIR},
      {"cgroup2 gets no letter", "0:22 /sys/fs/cgroup cgroup2 cgroup2", DRIVE_NO_ROOT_DIR},
      {"devpts gets no letter", "0:23 /dev/pts devpts devpts", DRIVE_NO_ROOT_DIR},
      {"devtmpfs gets no letter", "0:6 /dev devtmpfs devtmpfs", DRIVE_NO_ROOT_DIR},
      {"tmpfs below /sys gets no letter", "0:24 /sys/fs/cgroup tmpfs tmpfs", DRIVE_NO_ROOT_DIR},
      {"binfmt_misc gets no letter", "0:25 /misc binfmt_misc binfmt_misc", DRIVE_NO_ROOT_DIR},
  };
  // Every case reads Root plus one mount, so d: is that mount when it gets a letter, and
  // DRIVE_NO_ROOT_DIR where it gets none.
  for (const TKindCase& c : cases) {
    SCOPED_TRACE(c.What);
    UseTable({Root, c.Mount});
    EXPECT_EQ(GetDriveTypeA("d:\\"), c.Kind);
    EXPECT_EQ(GetDriveTypeA("c:\\"), DRIVE_FIXED);
  }
}

TEST_F(TSampleMachine, LettersFollowMountOrderFromDOnward) {
  // The kernel lists /proc before / on many machines; c: is "/" wherever it stands.
  UseTable({"0:20 /proc proc proc", Root, "8:3 /home ext4 /dev/sda3", "0:21 /sys sysfs sysfs",
            "8:17 /media/card vfat /dev/sdb1", "0:50 /mnt/nfs nfs server:/export"});
  TDriveTable t = Read();
  // /proc and /sys get no letter and use none up, so /home, the card and the share take d, e and
  // f.
  EXPECT_EQ(Letters(t), (std::vector<String>{"c /", "d /home", "e /media/card", "f /mnt/nfs"}));
  EXPECT_EQ(t[2].FileSystem, "vfat");
  EXPECT_EQ(t[2].Source, "/dev/sdb1");
  // Letters are matched regardless of case; g lies past the table and a is never given, so both
  // return empty text.
  EXPECT_EQ(DriveMountPoint('E'), "/media/card");
  EXPECT_EQ(DriveMountPoint('g'), "");
  EXPECT_EQ(DriveMountPoint('a'), "");
  EXPECT_EQ(GetDriveTypeA("a:\\"), DRIVE_NO_ROOT_DIR);
  EXPECT_EQ(GetDriveTypeA("b:\\"), DRIVE_NO_ROOT_DIR);
  EXPECT_EQ(GetDriveTypeA("g:\\"), DRIVE_NO_ROOT_DIR);
}

TEST_F(TSampleMachine, StackedMountsShareOneLetterAndShowTheTopKind) {
  UseTable({Root, "8:3 /data ext4 /dev/sda3", "0:30 /dev/shm tmpfs tmpfs", "0:50 /mnt/nfs nfs server:/x",
            "0:31 /dev/shm tmpfs tmpfs", "0:32 /data tmpfs tmpfs", "0:40 / overlay overlay"});
  TDriveTable t = Read();
  // The share comes first: /data now shows a RAM disk, which ranks after what users mean.
  EXPECT_EQ(Letters(t), (std::vector<String>{"c /", "d /mnt/nfs", "e /data", "f /dev/shm"}));
  EXPECT_EQ(t[0].FileSystem, "overlay"); // a container's root, over the host's disk
  // The root stays DRIVE_FIXED though its top file system is overlay.
  EXPECT_EQ(t[0].Kind, DRIVE_FIXED);
  EXPECT_EQ(t[2].Kind, DRIVE_RAMDISK);
}

TEST_F(TSampleMachine, VolumesUsersMeanGetLettersFirst) {
  // Mount order mixes them; letters go to disks, media and shares first, then RAM disks and unknown
  // volumes, then images, container layers and per-user runtime folders.
  UseTable({Root, "7:0 /snap/core/1 squashfs /dev/loop0", "0:30 /tmp tmpfs tmpfs",
            "0:40 /var/lib/docker/overlay2/x/merged overlay overlay", "0:41 /run/user/1000 tmpfs tmpfs",
            "8:3 /home ext4 /dev/sda3", "0:80 /mnt/odd fuse.oddfs oddfs",
            "0:42 /usr/lib/app erofs /dev/loop9", "0:50 /mnt/nfs nfs server:/export",
            "252:0 /scratch ext4 /dev/zram0", "0:43 /run/user/1000/doc fuse.oddfs portal",
            "11:0 /media/cdrom iso9660 /dev/sr0", "8:33 /media/stick vfat /dev/sdc1"});
  // Traced by rank: disks, media and shares in mount order (/home, nfs, cdrom, stick); then tmpfs,
  // the unknown FUSE volume and zram; then snap, docker overlay, /run/user, erofs, and the FUSE
  // volume under /run/user, which ranks with the runtime folders despite its unknown type.
  EXPECT_EQ(Letters(Read()),
            (std::vector<String>{"c /", "d /home", "e /mnt/nfs", "f /media/cdrom", "g /media/stick", "h /tmp",
                                 "i /mnt/odd", "j /scratch", "k /snap/core/1",
                                 "l /var/lib/docker/overlay2/x/merged", "m /run/user/1000", "n /usr/lib/app",
                                 "o /run/user/1000/doc"}));
}

TEST_F(TSampleMachine, AStickMountedAfterHundredsOfImagesStillGetsALetter) {
  std::vector<String> mounts{Root, "8:3 /home ext4 /dev/sda3"};
  // 900 low-rank mounts, three of each kind per round, all before the stick.
  for (int i = 0; i < 300; ++i) {
    String n = IntToStr(i);
    mounts.push_back("7:" + n + " /snap/app" + n + "/1 squashfs /dev/loop" + n);
    mounts.push_back("0:" + IntToStr(400 + i) + " /var/lib/containers/" + n + "/merged overlay overlay");
    mounts.push_back("0:" + IntToStr(800 + i) + " /run/user/" + IntToStr(1000 + i) + " tmpfs tmpfs");
  }
  mounts.push_back("8:33 /media/stick vfat /dev/sdc1");
  UseTable(mounts);
  TDriveTable t = Read();
  // c: plus the 23 letters d..z: c, /home and the stick, then 21 letters for the low-rank mounts.
  ASSERT_EQ(t.size(), 24u);
  EXPECT_EQ(t[2].MountPoint, "/media/stick");
  EXPECT_EQ(t[2].Letter, 'e');
  EXPECT_EQ(GetDriveTypeA("e:\\"), DRIVE_REMOVABLE);
  // The 21 remaining letters go to the low-rank mounts in mount order, three per round, so they
  // end at round 6, /run/user/1006.
  EXPECT_EQ(t.back().MountPoint, "/run/user/1006"); // seven each of the three kinds fill the rest
}

// Images mounted through loop devices, thirty of them, before a stick, a disk, a disc, a share and a RAM
// disk: those get the first letters; the images follow, whatever file system they hold, keeping their kind.
TEST_F(TSampleMachine, VolumesOnLoopDevicesRankWithImagesWhateverTheirFileSystem) {
  const char* types[] = {"ext4", "vfat", "iso9660"};
  std::vector<String> mounts{Root};
  for (int i = 1; i <= 30; ++i) {
    String n = IntToStr(i);
    // Only loop1 gets a partition, loop1p1 with number 259:0, so a partition of an image file can
    // be tested.
    Disk("loop" + n, "7:" + n,
         i == 1 ? std::vector<std::pair<String, String>>{{"loop1p1", "259:0"}}
                : std::vector<std::pair<String, String>>{});
    // types[i % 3] makes img1 vfat, img2 iso9660 and img3 ext4, and so on in turn.
    mounts.push_back("7:" + n + " /mnt/img" + n + " " + types[i % 3] + " /dev/loop" + n);
  }
  mounts.push_back("259:0 /mnt/part ext4 /dev/loop1p1");    // a partition of an image
  mounts.push_back("0:90 /mnt/unlisted btrfs /dev/loop77"); // a loop device /sys/block does not show
  for (const char* m :
       {"8:33 /media/stick vfat /dev/sdc1", "8:3 /home ext4 /dev/sda3", "11:0 /media/cdrom iso9660 /dev/sr0",
        "0:50 /mnt/nfs nfs server:/export", "0:30 /tmp tmpfs tmpfs"})
    mounts.push_back(m);
  UseTable(mounts);
  TDriveTable t = Read();
  // Five ranked volumes follow c:, leaving 18 letters for images, i.e. img1..img18; img19 on, the
  // partition and loop77 get none.
  ASSERT_EQ(t.size(), 24u);
  std::vector<String> letters = Letters(t);
  EXPECT_EQ(std::vector<String>(letters.begin(), letters.begin() + 7),
            (std::vector<String>{"c /", "d /media/stick", "e /home", "f /media/cdrom", "g /mnt/nfs", "h /tmp",
                                 "i /mnt/img1"}));
  EXPECT_EQ(GetDriveTypeA("d:\\"), DRIVE_REMOVABLE);
  // Ranking with images does not change the kind: vfat in img1 is fixed and iso9660 in img2 is a
  // disc.
  EXPECT_EQ(GetDriveTypeA("i:\\"), DRIVE_FIXED); // vfat in an image file
  EXPECT_EQ(GetDriveTypeA("j:\\"), DRIVE_CDROM); // iso9660 in an image file
  EXPECT_EQ(t.back().MountPoint, "/mnt/img18");
}

// The same on this machine's own mount table and block devices: three images mounted through loop
// devices, then a RAM disk, which ranks before them. Needs a private mount namespace and loop devices, so
// it runs in a child process.
TEST(RealLoopMounts, RankAfterARamDiskMountedLater) {
  // std::system runs the shell; a non-zero status means a tool is missing, and the test is skipped
  // rather than failed.
  if (std::system("command -v mkfs.ext4 >/dev/null && command -v mount >/dev/null") != 0)
    GTEST_SKIP() << "mkfs.ext4 or mount is not installed";
  char pattern[] = "/tmp/drives-loop-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  const char* types[] = {"img1", "img2", "img3", "ram"};
  // The lambda's text is the report; the second argument is the report used when no private
  // namespace is available, and it starts with "skip: " so it leads to a skip below.
  String report = InPrivateMounts(
      [&]() -> String {
        for (int i = 0; i < 4; ++i) {
          fs::path point = dir / types[i], image = dir / (String(types[i]) + ".ext4");
          fs::create_directory(point);
          // Index 3 is the tmpfs RAM disk, mounted last; the others are 4 MiB files formatted as
          // ext4 and loop-mounted, each mount given 20 seconds.
          String command = i == 3 ? "mount -t tmpfs tmpfs '" + point.string() + "'"
                                  : "truncate -s 4M '" + image.string() + "' && mkfs.ext4 -q '" +
                                        image.string() + "' && timeout 20 mount -o loop '" + image.string() +
                                        "' '" + point.string() + "'";
          // Error output is discarded; any failed step becomes a skip report instead of a failure.
          if (std::system((command + " 2>/dev/null").c_str()) != 0)
            return "skip: cannot mount " + point.string();
        }
        String letters;
        // Reads this machine's real table and keeps only mounts under the test folder, matched by
        // prefix with rfind(..., 0).
        for (const TDriveEntry& e : ReadDriveTable("/proc/self/mountinfo", "/sys/block"))
          if (e.MountPoint.rfind(dir.string(), 0) == 0)
            letters += String(1, e.Letter) + " " + fs::path(e.MountPoint).filename().string() + "\n";
        return letters;
      },
      "skip: no private mount namespace here");
  fs::remove_all(dir);
  // Strips the six characters of "skip: " so only the reason is shown.
  if (report.rfind("skip: ", 0) == 0) GTEST_SKIP() << report.substr(6);
  // Letters in the order given; an image beyond z gets none, the RAM disk must have one before them.
  std::istringstream in(report);
  std::vector<String> order;
  for (String letter, name; in >> letter >> name;)
    order.push_back(name);
  ASSERT_FALSE(order.empty()) << "no letter for any of the test's mounts";
  // The RAM disk was mounted last, yet it must rank before the three images.
  EXPECT_EQ(order.front(), "ram") << report;
}

TEST_F(TSampleMachine, ASnapshotReadsTheMachineOnceForEveryQuestion) {
  UseTable({Root, "8:17 /media/card vfat /dev/sdb1"});
  // DriveTableReads counts readings, so the difference shows how many a block caused.
  unsigned long before = DriveTableReads();
  {
    TDriveTableSnapshot outer;
    TDriveTableSnapshot inner; // nested: the outer reading holds
    // The table changes on disk while the snapshots live, yet d: still answers from the first
    // reading.
    UseTable({Root});          // what changes meanwhile is not seen: the answers agree with one another
    for (char letter = 'a'; letter <= 'z'; ++letter)
      GetDriveTypeA((String(1, letter) + ":\\").c_str());
    EXPECT_EQ(GetDriveTypeA("d:\\"), DRIVE_REMOVABLE);
    EXPECT_EQ(DriveMountPoint('d'), "/media/card");
  }
  EXPECT_EQ(DriveTableReads() - before, 1u);
  // After the snapshots end, the next call reads the changed table, where d: no longer exists.
  EXPECT_EQ(GetDriveTypeA("d:\\"), DRIVE_NO_ROOT_DIR); // the snapshot is gone: read as it is now
  // An unreadable table inside a snapshot: every letter undetermined, still one reading.
  SetDriveTableSource((Dir / "missing").string(), "");
  before = DriveTableReads();
  {
    TDriveTableSnapshot machine;
    EXPECT_EQ(GetDriveTypeA("c:\\"), DRIVE_UNKNOWN);
    EXPECT_EQ(GetDriveTypeA("d:\\"), DRIVE_UNKNOWN);
    EXPECT_EQ(DriveMountPoint('c'), "");
  }
  EXPECT_EQ(DriveTableReads() - before, 1u);
}

TEST_F(TSampleMachine, BindMountsOfOneSourceGetALetterEach) {
  // Two bind mounts of /srv/data from one partition, written out by hand because Table always
  // writes "/" as the root.
  Write("mountinfo", Table({Root}) + "30 27 8:3 /srv/data /srv rw - ext4 /dev/sda3 rw\n" +
                         "31 27 8:3 /srv/data /home/ann/data rw - ext4 /dev/sda3 rw\n");
  TDriveTable t = Read();
  EXPECT_EQ(Letters(t), (std::vector<String>{"c /", "d /srv", "e /home/ann/data"}));
  EXPECT_EQ(t[1].Kind, DRIVE_FIXED);
  EXPECT_EQ(t[2].Kind, DRIVE_FIXED);
}

TEST_F(TSampleMachine, FilesBoundIntoAContainerAreNoVolumes) {
  Write("hostname", "box\n");
  String file = (Dir / "hostname").string();
  // The first extra mount point is a regular file in the temporary folder; it gets no letter, so
  // /data takes d.
  UseTable({Root, "8:3 " + file + " ext4 /dev/sda3", "8:3 /data ext4 /dev/sda3"});
  EXPECT_EQ(Letters(Read()), (std::vector<String>{"c /", "d /data"}));
}

TEST_F(TSampleMachine, EscapedMountPointsAreDecoded) {
  // Octal escapes as mountinfo writes them: \040 decodes to a space and \134 to a backslash.
  UseTable({Root, "8:17 /media/My\\040Card\\134x vfat /dev/sdb1"});
  EXPECT_EQ(DriveMountPoint('d'), "/media/My Card\\x");
}

TEST_F(TSampleMachine, LettersEndAtZ) {
  std::vector<String> mounts{Root};
  for (int i = 0; i < 30; ++i)
    mounts.push_back("0:" + IntToStr(100 + i) + " /t" + IntToStr(i) + " tmpfs tmpfs");
  UseTable(mounts);
  TDriveTable t = Read();
  // With 30 RAM disks only /t0../t22 fit in d..z; the rest get no letter.
  ASSERT_EQ(t.size(), 24u); // c: and the 23 letters d..z
  EXPECT_EQ(t.back().Letter, 'z');
  EXPECT_EQ(t.back().MountPoint, "/t22");
}

TEST_F(TSampleMachine, WithoutARootMountCIsStillSlashOfUndeterminedKind) {
  // No mount covers /, yet c: is still "/", with kind DRIVE_UNKNOWN.
  UseTable({"8:3 /home ext4 /dev/sda3"});
  EXPECT_EQ(Letters(Read()), (std::vector<String>{"c /", "d /home"}));
  EXPECT_EQ(GetDriveTypeA("c:\\"), DRIVE_UNKNOWN);
}

TEST_F(TSampleMachine, OnlyALetterColonAndSlashOrBackslashIsARoot) {
  UseTable({Root});
  // A root is exactly one letter, a colon and one slash or backslash; case does not matter and
  // anything else, nullptr included, is DRIVE_NO_ROOT_DIR.
  const std::pair<const char*, unsigned> cases[] = {
      {"c:\\", DRIVE_FIXED},        {"C:\\", DRIVE_FIXED},        {"c:/", DRIVE_FIXED},
      {"C:/", DRIVE_FIXED},         {"c:", DRIVE_NO_ROOT_DIR},    {"c", DRIVE_NO_ROOT_DIR},
      {"c::\\", DRIVE_NO_ROOT_DIR}, {"c:\\x", DRIVE_NO_ROOT_DIR}, {"c:\\\\", DRIVE_NO_ROOT_DIR},
      {"", DRIVE_NO_ROOT_DIR},      {"1:\\", DRIVE_NO_ROOT_DIR},  {"/", DRIVE_NO_ROOT_DIR},
      {":\\", DRIVE_NO_ROOT_DIR},   {"cd:\\", DRIVE_NO_ROOT_DIR},
  };
  for (auto [root, kind] : cases)
    EXPECT_EQ(GetDriveTypeA(root), kind) << root;
  EXPECT_EQ(GetDriveTypeA(nullptr), DRIVE_NO_ROOT_DIR);
}

TEST_F(TSampleMachine, WithoutDevicesDiskFileSystemsCountAsFixed) {
  Write("mountinfo", Table({Root, "8:17 /media/card vfat /dev/sdb1"}));
  // The sysblock folder does not exist, so the card's vfat cannot be shown removable and counts as
  // fixed.
  TDriveTable t = ReadDriveTable((Dir / "mountinfo").string(), (Dir / "nowhere").string());
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[1].Kind, DRIVE_FIXED);
}

TEST_F(TSampleMachine, EveryCallReadsTheTableAsItIsNow) {
  UseTable({Root, "8:17 /media/card vfat /dev/sdb1"});
  // Without a snapshot each call reads the file anew, so the change between the two calls is seen.
  EXPECT_EQ(GetDriveTypeA("d:\\"), DRIVE_REMOVABLE);
  UseTable({Root});
  EXPECT_EQ(GetDriveTypeA("d:\\"), DRIVE_NO_ROOT_DIR);
}

TEST_F(TSampleMachine, AnUnreadableTableIsAClearErrorAndAnUnknownKind) {
  String missing = (Dir / "missing").string();
  try {
    // ReadDriveTable raises EInOutError naming the path, while GetDriveTypeA turns the same
    // failure into DRIVE_UNKNOWN.
    ReadDriveTable(missing, "");
    FAIL() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_NE(e.Message.find(missing), String::npos) << e.Message;
  }
  SetDriveTableSource(missing, "");
  EXPECT_EQ(GetDriveTypeA("c:\\"), DRIVE_UNKNOWN);
  // A malformed root is rejected before the table is read, so it stays DRIVE_NO_ROOT_DIR even
  // here.
  EXPECT_EQ(GetDriveTypeA("c:"), DRIVE_NO_ROOT_DIR);
  EXPECT_EQ(DriveMountPoint('c'), "");
}

TEST_F(TSampleMachine, AMalformedLineIsNamedWithItsNumber) {
  const char* bad[] = {"27 1 8:2 / / rw ext4 /dev/sda2 rw\n", "27 1 8:2 / / rw - ext4\n",
                       "27 1 8:2 - ext4 x\n"};
  for (const char* line : bad) {
    Write("mountinfo", Table({Root}) + line);
    try {
      Read();
      ADD_FAILURE() << "no error for " << line;
    } catch (const EInOutError& e) {
      EXPECT_NE(e.Message.find("line 2"), String::npos) << e.Message;
    }
  }
}

TEST(Drives, ThisMachineHasARootDrive) {
  // Empty paths are the same call TearDown makes; this test then expects "/" as c:, read from this
  // machine.
  SetDriveTableSource("", "");
  EXPECT_EQ(DriveMountPoint('c'), "/");
  unsigned root = GetDriveTypeA("c:\\");
  EXPECT_NE(root, DRIVE_NO_ROOT_DIR);
  // DRIVE_RAMDISK is the highest of the drive-kind constants, so this checks c: got a valid kind.
  EXPECT_LE(root, DRIVE_RAMDISK);
  EXPECT_EQ(GetDriveTypeA("a:\\"), DRIVE_NO_ROOT_DIR);
}

} // namespace
