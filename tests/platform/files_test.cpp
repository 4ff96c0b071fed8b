/*
 * Checks how DOS file names find host files, and how files on disk and in memory are read,
 * created, replaced, renamed and listed. The disk tests fill a `TempDir`, enter it with `InDir` so
 * that bare names resolve there, act through `pc`, then look at the folder again by way of
 * `TempDir` or `lstat`. A replacement goes through open, write and close in that order, and the
 * name takes the new bytes only at close; several tests stop at or break one of those steps to
 * show that the old contents stay.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <string>

#include "platform/memfiles.h"
#include "tests/support/tempdir.h"

namespace {

using testing_support::InDir;
using testing_support::TempDir;

// The folder holds names that differ only in the case of their letters, so this needs a
// case-sensitive file system.
TEST(HostPath, ExactNameThenCapitalsThenTheOneCaseInsensitiveMatch) {
  TempDir d;
  d.write("prova.txt", "x");
  d.write("Sub/Carte.TXT", "x");
  d.write("both/a.txt", "x");
  d.write("both/A.TXT", "x");
  d.write("both/a.TXT", "x");
  // Neither of these two is wholly in capitals, so a request for b.TXT has two equal candidates
  // and no way to choose.
  d.write("both/b.txt", "x");
  d.write("both/B.txt", "x");
  // An author's UTF-8 source beside the card text made from it.
  d.write("storia.txt", "x");
  // With both spellings present, storia.TXT and Storia.txt match neither exactly and go to the
  // capitals, while storia.txt still gets the small-letter file.
  d.write("STORIA.TXT", "x");
  d.write("citt\xC3\xA0/perch\xC3\xA9.txt", "x");
  d.write("citt\xC3\xA0/PERCH\xC3\x89.TXT", "x");
  InDir in(d.path());
  // The DOS side is in code page 437 and the host side in UTF-8: the single byte 0x85 becomes the
  // two bytes C3 A0. Backslashes turn into slashes, and a drive prefix is dropped.
  struct Case {
    const char* dos;
    const char* host;
  } cases[] = {
      {"PROVA.TXT", "prova.txt"},
      {"prova.txt", "prova.txt"},
      {"SUB\\CARTE.TXT", "Sub/Carte.TXT"},
      {"sub/carte.txt", "Sub/Carte.TXT"},
      {"both\\a.TXT", "both/a.TXT"},  // exact wins over the others
      {"both\\A.txt", "both/A.TXT"},  // then the name in capitals
      {"both\\b.TXT", "both/b.TXT"},  // two candidates, none in capitals: kept as given
      {"storia.TXT", "STORIA.TXT"},
      {"storia.txt", "storia.txt"},
      {"Storia.txt", "STORIA.TXT"},
      {"citt\x85\\perch\x82.TXT", "citt\xC3\xA0/PERCH\xC3\x89.TXT"},  // é's capital is É
      {"NUOVO.IND", "NUOVO.IND"},  // a new file gets the name as given
      {"SUB\\NUOVO.IND", "Sub/NUOVO.IND"},
      {"C:\\x", "/x"},
      {"..\\x", "../x"},
  };
  for (const auto& c : cases) EXPECT_EQ(pc::hostPath(c.dos), c.host) << c.dos;
}

TEST(HostPath, Cp437NamesReachUtf8Files) {
  TempDir d;
  d.write("citt\xC3\xA0.TXT", "x");
  InDir in(d.path());
  EXPECT_EQ(pc::hostPath("citt\x85.TXT"), "citt\xC3\xA0.TXT");
  // Written after the first lookup in this folder, so a listing remembered from that lookup would
  // miss it.
  d.write("perch\xC3\xA9.txt", "x");
  EXPECT_EQ(pc::hostPath("PERCH\x90.TXT"), "perch\xC3\xA9.txt");  // É (144) folds to é
}

// Unlike `hostPath`, which hands back the name as given when it finds no single match,
// `folderEntry` answers with an empty string, both for no match and for an undecided one.
TEST(FolderEntry, TheSameRuleInAnyFolder) {
  TempDir d;
  d.write("mods/Sample.RUX", "x");
  d.write("mods/perch\xC3\xA9.rux", "x");
  d.write("mods/a.rux", "x");
  d.write("mods/A.RUX", "x");
  d.write("mods/b.rux", "x");
  d.write("mods/B.rux", "x");
  const std::string mods = d.path() + "/mods";
  struct Case {
    const char* name;  // UTF-8
    const char* entry;
  } cases[] = {
      {"Sample.RUX", "Sample.RUX"},
      {"SAMPLE.RUX", "Sample.RUX"},
      {"PERCH\xC3\x89.RUX", "perch\xC3\xA9.rux"},  // É folds to é, as in any path
      {"a.rux", "a.rux"},                          // the exact name before the others
      {"A.rux", "A.RUX"},                          // then the name in capitals
      {"b.RUX", ""},                               // two matches, none in capitals: none
      {"NONE.RUX", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pc::folderEntry(mods, c.name), c.entry) << c.name;
    EXPECT_EQ(pc::folderEntry(mods + "/", c.name), c.entry) << c.name;
  }
  // An empty folder argument means the current one, hence the move into mods first.
  InDir in(mods);
  EXPECT_EQ(pc::folderEntry("", "sample.rux"), "Sample.RUX");
}

TEST(ReadFully, ShortOnlyAtTheEnd) {
  TempDir d;
  const std::string path = d.write("f", "0123456789");
  int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  struct Case {
    uint64_t offset;
    size_t n;
    std::string want;
  } cases[] = {{0, 4, "0123"}, {6, 10, "6789"}, {10, 3, ""}, {20, 3, ""}};
  // The file has 10 bytes, so asking for 10 from offset 6 yields 4; starting at the end or past it
  // yields 0, which is not an error.
  for (const auto& c : cases) {
    char buf[16] = {};
    EXPECT_EQ(pc::readFully(fd, c.offset, buf, c.n), static_cast<int64_t>(c.want.size()));
    EXPECT_EQ(std::string(buf, c.want.size()), c.want);
  }
  ::close(fd);
  // The descriptor's number must still be unused here: a file opened since the close could have
  // been given the same number, and the read would then succeed.
  char buf[4];
  EXPECT_EQ(pc::readFully(fd, 0, buf, 4), -1);  // closed
}

// Names in memory are matched byte for byte, with none of the case folding that disk names get.
// Opening with `kCreate` and renaming are refused even for a name that is there.
TEST(MemoryFiles, FoundOnlyByExactName) {
  const std::string bytes = "@ 1\r\nUno\r\n";
  pc::MemoryFiles files;
  files.add("NAVO.TXT", bytes);
  EXPECT_EQ(files.open("navo.txt", pc::OpenMode::kRead), nullptr);
  EXPECT_EQ(files.open("NAVO.TXT", pc::OpenMode::kCreate), nullptr);
  EXPECT_FALSE(files.rename("NAVO.TXT", "X.TXT"));
  EXPECT_FALSE(files.remove("navo.txt"));
  auto f = files.open("NAVO.TXT", pc::OpenMode::kRead);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->size(), static_cast<int64_t>(bytes.size()));
  EXPECT_FALSE(f->write("x", 1));
  // The contents are 10 bytes, 5 to each line with its CR LF: offset 5 starts the second line, 10
  // is the very end and 50 lies beyond it.
  const struct {
    uint64_t offset;
    size_t n;
    std::string want;
  } reads[] = {{0, 3, "@ 1"}, {5, 20, "Uno\r\n"}, {10, 4, ""}, {50, 4, ""}};
  for (const auto& r : reads) {
    char buf[32] = {};
    EXPECT_EQ(f->readAt(r.offset, buf, r.n), static_cast<int64_t>(r.want.size())) << r.offset;
    EXPECT_EQ(std::string(buf, r.want.size()), r.want);
  }
}

// Matching ignores case and must cover the whole name, so "*.TXT" refuses a further ".bak". In
// "?.T*" against "a.tx", the question mark takes the a and the star takes the x.
TEST(Wildcard, DosPatterns) {
  EXPECT_TRUE(pc::wildcardMatch("*.TXT", "navo.txt"));
  EXPECT_TRUE(pc::wildcardMatch("*.TXT", "A.TXT"));
  EXPECT_FALSE(pc::wildcardMatch("*.TXT", "A.TXT.bak"));
  EXPECT_FALSE(pc::wildcardMatch("*.TXT", "README"));
  EXPECT_TRUE(pc::wildcardMatch("?.T*", "a.tx"));
  EXPECT_TRUE(pc::wildcardMatch("*", ""));
}

TEST(HostFiles, OpenReadWriteRenameList) {
  TempDir d;
  d.write("a.txt", "hello");
  // Writing a file inside it makes dir.txt a folder whose name looks like a text file's, for the
  // open and the listing below.
  d.write("dir.txt/inner", "");
  InDir in(d.path());
  pc::HostFiles files;

  auto f = files.open("A.TXT", pc::OpenMode::kRead);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->size(), 5);
  char buf[8] = {};
  EXPECT_EQ(f->readAt(3, buf, 8), 2);  // short read at the end
  EXPECT_EQ(std::string(buf, 2), "lo");
  EXPECT_EQ(f->readAt(100, buf, 8), 0);

  EXPECT_FALSE(files.open("missing.txt", pc::OpenMode::kRead));
  EXPECT_FALSE(files.open("DIR.TXT", pc::OpenMode::kRead));  // a folder is no file

  auto w = files.open("NEW.TMP", pc::OpenMode::kCreate);
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->write("abc", 3));
  EXPECT_TRUE(w->close());
  EXPECT_TRUE(files.rename("NEW.TMP", "B.IND"));
  EXPECT_EQ(d.read("B.IND"), "abc");

  std::vector<pc::DirEntry> entries;
  EXPECT_TRUE(files.list("*.TXT", entries));
  // a.txt and the folder dir.txt match; B.IND does not. Folders are listed too, told apart by
  // their flag.
  ASSERT_EQ(entries.size(), 2u);
  int dirs = 0;
  for (auto& e : entries) dirs += e.directory;
  EXPECT_EQ(dirs, 1);
  EXPECT_GT(files.freeBytes(), 0);
}

// A written file is only closed well when its bytes reached a disk: a
// device that cannot be flushed has not kept them.
TEST(HostFiles, WrittenFileThatCannotBeFlushedFailsToClose) {
  pc::HostFiles files;
  // The null device accepts whatever is written to it, so the trouble can show only at close.
  auto w = files.open("/dev/null", pc::OpenMode::kCreate);
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->write("abc", 3));
  EXPECT_FALSE(w->close());
}

// The target is stored as given, so a relative one is resolved from the folder that holds the
// link. A failed assertion here leaves only this helper; the calling test goes on.
void symlinkAt(const TempDir& d, const std::string& target, const std::string& name) {
  ASSERT_EQ(::symlink(target.c_str(), (d.path() + "/" + name).c_str()), 0) << name;
}

TEST(HostFiles, ReplaceNeverWritesThroughWhatStandsAtTheName) {
  const struct {
    const char* name;
    std::function<void(const TempDir&)> make;
    const char* replaced;  // the name that holds the new bytes
  } cases[] = {
      {"nothing", [](const TempDir&) {}, "NUOVO.IND"},
      {"a_file", [](const TempDir& d) { d.write("NUOVO.IND", "vecchio"); }, "NUOVO.IND"},
      {"a_file_in_other_case", [](const TempDir& d) { d.write("nuovo.ind", "vecchio"); },
       "nuovo.ind"},
      {"a_link_to_a_file", [](const TempDir& d) { symlinkAt(d, "fuori/altro", "NUOVO.IND"); },
       "NUOVO.IND"},
      {"a_dangling_link", [](const TempDir& d) { symlinkAt(d, "fuori/manca", "NUOVO.IND"); },
       "NUOVO.IND"},
      {"a_link_to_a_device", [](const TempDir& d) { symlinkAt(d, "/dev/null", "NUOVO.IND"); },
       "NUOVO.IND"},
      {"a_fifo", [](const TempDir& d) { ::mkfifo((d.path() + "/NUOVO.IND").c_str(), 0600); },
       "NUOVO.IND"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir d;
    // Present in each case, and the target of one of the links: writing through that link would
    // change these bytes.
    d.write("fuori/altro", "di un altro");
    c.make(d);
    InDir in(d.path());
    pc::HostFiles files;
    auto w = files.open("NUOVO.IND", pc::OpenMode::kReplace);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->write("nuovo", 5));
    EXPECT_TRUE(w->close());
    EXPECT_EQ(d.entry(c.replaced), "file:nuovo");
    EXPECT_EQ(d.entry("fuori/altro"), "file:di un altro");
    // The exact list also shows that no temporary file stays behind. It needs sorting because
    // capitals come before small letters: NUOVO.IND goes before fuori, but nuovo.ind after it.
    std::vector<std::string> names = {c.replaced, "fuori"};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(d.names(), names);
  }
}

TEST(HostFiles, ReplaceThatFailsLeavesTheNameAsItWas) {
  TempDir d;
  d.write("VECCHIO.IND", "vecchio");
  d.write("CARTELLA.IND/dentro", "x");
  InDir in(d.path());
  pc::HostFiles files;
  {
    // Goes out of scope without `close()`, which must throw the new bytes away and leave the old
    // file in place.
    auto dropped = files.open("VECCHIO.IND", pc::OpenMode::kReplace);
    ASSERT_TRUE(dropped);
    EXPECT_TRUE(dropped->write("nuovo", 5));
  }
  // Opening over a folder succeeds, since the name is not touched until close; a missing parent
  // folder, below, already fails at open.
  auto overFolder = files.open("CARTELLA.IND", pc::OpenMode::kReplace);
  ASSERT_TRUE(overFolder);
  EXPECT_TRUE(overFolder->write("nuovo", 5));
  EXPECT_FALSE(overFolder->close());  // a file cannot be renamed over a folder
  EXPECT_FALSE(files.open("MANCA/NUOVO.IND", pc::OpenMode::kReplace));
  EXPECT_EQ(d.entry("VECCHIO.IND"), "file:vecchio");
  EXPECT_EQ(d.names(), (std::vector<std::string>{"CARTELLA.IND", "VECCHIO.IND"}));
  EXPECT_EQ(d.names("CARTELLA.IND"), std::vector<std::string>{"dentro"});
}

// `lstat` describes a link itself and not its target, so a link that was replaced shows up as a
// change of inode.
struct stat statOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

// Sets a time long past on what stands at the name, so that a file marked
// as written shows it and one left alone keeps it.
void agePath(const std::string& path) {
  // Access time first, then modification time. The no-follow flag ages a link itself, so its
  // target has to be aged separately.
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Whatever the name held, it ends up holding the bytes written, with the
// permissions of the regular file it was; only a regular file of ours with
// one link, those permissions and exactly those bytes is kept (the same
// inode, marked as just written); every other name stays as it was.
TEST(HostFiles, ReplaceKeepsAFileThatHoldsTheBytesAlready) {
  const std::string kNew = "nuovo indice";
  // One byte over 1 MiB, 1048577 in all: at this size equal bytes no longer keep the old file, and
  // a new one takes its place.
  const std::string kLarge((size_t{1} << 20) + 1, 'x');
  const bool root = ::geteuid() == 0;
  // The mode is captured by value because the returned function runs later, once N.IND has been
  // written.
  auto chmodTo = [](mode_t mode) {
    return [mode](const TempDir& d) { ASSERT_EQ(::chmod((d.path() + "/N.IND").c_str(), mode), 0); };
  };
  // To `chown`, an id of -1 means leave it unchanged, so one case alters only the owner and the
  // other only the group.
  auto chownTo = [](uid_t uid, gid_t gid) {
    return [uid, gid](const TempDir& d) {
      ASSERT_EQ(::chown((d.path() + "/N.IND").c_str(), uid, gid), 0);
    };
  };
  const struct {
    const char* name;
    const char* old;  // the bytes at N.IND before; null: see `make`
    std::function<void(const TempDir&)> make;
    std::vector<std::string> others;  // names beside, that must stay as they were
    // Whether N.IND must keep its inode. A read-only file can be kept too, so keeping must not
    // depend on being able to write to it.
    bool kept;
    bool onlyRoot = false;
    const std::string* written = nullptr;  // kNew when null
  } cases[] = {
      {"same_bytes", "nuovo indice", nullptr, {}, true},
      {"same_bytes_not_writable", "nuovo indice", chmodTo(0444), {}, true},
      {"other_bytes_same_length", "nuovo Indice", nullptr, {}, false},
      {"shorter", "nuovo", nullptr, {}, false},
      {"longer", "nuovo indice!", nullptr, {}, false},
      {"two_links",
       "nuovo indice",
       [](const TempDir& d) {
         // The second name shares the inode, so writing into the file in place would change
         // ALTRO.IND as well; it must keep the old inode while N.IND gets another.
         ASSERT_EQ(::link((d.path() + "/N.IND").c_str(), (d.path() + "/ALTRO.IND").c_str()), 0);
       },
       {"ALTRO.IND"},
       false},
      {"link_to_the_same_bytes",
       nullptr,
       [&](const TempDir& d) {
         // Equal bytes behind a link do not count: the link gives way to a regular file, and its
         // target stays untouched.
         d.write("fuori/stesso", kNew);
         symlinkAt(d, "fuori/stesso", "N.IND");
       },
       {"fuori", "fuori/stesso"},
       false},
      // The new file would not get the bit: the file that stays must not have it.
      {"set_user_id_bit", "nuovo indice", chmodTo(04644), {}, false},
      {"other_owner", "nuovo indice", chownTo(65534, static_cast<gid_t>(-1)), {}, false, true},
      {"other_group", "nuovo indice", chownTo(static_cast<uid_t>(-1), 65534), {}, false, true},
      {"same_bytes_past_what_is_compared", kLarge.c_str(), nullptr, {}, false, false, &kLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Giving a file to another owner or to a foreign group takes root, so those cases are passed
    // over for other users.
    if (c.onlyRoot && !root) continue;
    const std::string& written = c.written ? *c.written : kNew;
    TempDir d;
    const std::string at = d.path() + "/N.IND";
    if (c.old) d.write("N.IND", c.old);
    if (c.make) c.make(d);
    // Ageing comes after the file is written and prepared, as a later write would make its time
    // recent again.
    agePath(at);
    std::vector<struct stat> othersBefore;
    std::vector<std::string> othersEntry;
    for (const std::string& o : c.others) {
      agePath(d.path() + "/" + o);
      othersBefore.push_back(statOf(d.path() + "/" + o));
      othersEntry.push_back(d.entry(o));
    }
    const struct stat before = statOf(at);
    InDir in(d.path());
    pc::HostFiles files;
    auto w = files.open("N.IND", pc::OpenMode::kReplace);
    ASSERT_TRUE(w);
    // Two writes, 6 and 6 bytes for the short text, so the comparison with the old file has to
    // hold across separate calls.
    const size_t half = written.size() / 2;
    EXPECT_TRUE(w->write(written.data(), half));
    EXPECT_TRUE(w->write(written.data() + half, written.size() - half));
    const time_t closing = ::time(nullptr);
    EXPECT_TRUE(w->close());

    const struct stat after = statOf(at);
    // Not `EXPECT_EQ`, which would print both strings on failure, over a megabyte each in the
    // large case.
    EXPECT_TRUE(d.entry("N.IND") == "file:" + written) << "the name lost the bytes written";
    EXPECT_EQ(after.st_ino == before.st_ino, c.kept);
    if (c.kept) {
      // The second of slack allows for the file system's clock running slightly behind `time()`. A
      // file left unmarked would still carry the aged time, far below this.
      EXPECT_GE(after.st_mtim.tv_sec, closing - 1);
    }
    EXPECT_EQ(after.st_uid, ::geteuid());
    // For the link case `before` describes the link, whose mode says nothing about the file that
    // replaces it.
    if (S_ISREG(before.st_mode)) {
      // The masks differ on purpose: 04644 before must become 0644 after, and the wider mask on
      // the new mode lets a surviving set-user-ID bit fail the test.
      EXPECT_EQ(after.st_mode & 07777, before.st_mode & 0777);
    }
    for (size_t i = 0; i < c.others.size(); ++i) {
      SCOPED_TRACE(c.others[i]);
      const struct stat now = statOf(d.path() + "/" + c.others[i]);
      EXPECT_EQ(d.entry(c.others[i]), othersEntry[i]);
      EXPECT_EQ(now.st_ino, othersBefore[i].st_ino);
      // For the folder fuori, an unchanged time also shows that no entry was added to it or taken
      // from it.
      EXPECT_EQ(now.st_mtim.tv_sec, othersBefore[i].st_mtim.tv_sec);
    }
    // Only names in the top folder are compared, so a path such as fuori/stesso is left out.
    std::vector<std::string> names = {"N.IND"};
    for (const std::string& o : c.others)
      if (o.find('/') == std::string::npos) names.push_back(o);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(d.names(), names);
  }
}

// A write that failed fails close() even when what did get written is
// what the name holds: that file stays as it was.
TEST(HostFiles, ReplaceWithAFailedWriteKeepsNothingItWrote) {
  TempDir d;
  const std::string at = d.write("N.IND", "abc");
  agePath(at);
  const struct stat before = statOf(at);
  InDir in(d.path());
  pc::HostFiles files;
  auto w = files.open("N.IND", pc::OpenMode::kReplace);
  ASSERT_TRUE(w);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Only the soft limit drops to 3 bytes. The hard one stays, so the old value can be restored
  // without privileges. "abc" just fits, and "def" would pass the limit.
  const rlimit three{3, old.rlim_max};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &three), 0);
  const bool first = w->write("abc", 3);
  const bool second = w->write("def", 3);
  // The limit holds for the whole process, so it is lifted before any result is checked: a failure
  // message sent to a file could be cut off too.
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  EXPECT_FALSE(w->close());
  const struct stat after = statOf(at);
  EXPECT_EQ(d.entry("N.IND"), "file:abc");
  EXPECT_EQ(after.st_ino, before.st_ino);
  // The aged time must survive as well, since a file kept for having equal bytes would have been
  // marked as just written.
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(d.names(), std::vector<std::string>{"N.IND"});
}

TEST(HostFiles, IdsTellNamesOfOneFile) {
  TempDir d;
  d.write("uno.txt", "1");
  d.write("due.txt", "2");
  ASSERT_EQ(::link((d.path() + "/uno.txt").c_str(), (d.path() + "/stesso.txt").c_str()), 0);
  symlinkAt(d, "uno.txt", "via.txt");
  InDir in(d.path());
  pc::HostFiles files;
  auto uno = files.open("UNO.TXT", pc::OpenMode::kRead);
  ASSERT_TRUE(uno);
  // Without this, two missing ids could compare equal and the checks below would pass for nothing.
  ASSERT_TRUE(uno->id());
  EXPECT_EQ(uno->id(), files.idOf("uno.txt"));
  EXPECT_EQ(uno->id(), files.idOf("STESSO.TXT"));
  EXPECT_EQ(uno->id(), files.idOf("via.txt"));  // a link leads to its target
  EXPECT_NE(uno->id(), files.idOf("due.txt"));
  EXPECT_FALSE(files.idOf("manca.txt"));
}

TEST(MemoryFiles, ReplaceTakesTheNameOnlyWhenClosed) {
  const std::string old = "vecchio";
  pc::MemoryFiles files;
  files.add("A", old);
  // With `close` false the writer is destroyed unclosed, and its bytes must be lost.
  auto replace = [&](std::string_view bytes, bool close) {
    auto w = files.open("A", pc::OpenMode::kReplace);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->write(bytes.data(), bytes.size()));
    if (close) {
      EXPECT_TRUE(w->close());
    }
  };
  replace("perso", false);
  EXPECT_EQ(files.bytes("A"), "vecchio");
  replace("nuovo", true);
  EXPECT_EQ(files.bytes("A"), "nuovo");
  // Opened between two replacements, so it must go on reading "nuovo" while the name already gives
  // "terzo".
  auto reader = files.open("A", pc::OpenMode::kRead);
  replace("terzo", true);
  EXPECT_EQ(files.bytes("A"), "terzo");
  char buf[8] = {};
  EXPECT_EQ(reader->readAt(0, buf, sizeof buf), 5);  // a reader open before keeps its bytes
  EXPECT_EQ(std::string(buf, 5), "nuovo");
  EXPECT_TRUE(files.remove("A"));
  // A removed name yields no value at all, which differs from an empty file.
  EXPECT_FALSE(files.bytes("A"));
  EXPECT_EQ(files.names(), std::vector<std::string>{});
}

}  // namespace
