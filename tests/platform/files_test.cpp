#include "platform/files.h"

#include <gtest/gtest.h>

#include "tests/support/tempdir.h"

namespace {

using testing_support::InDir;
using testing_support::TempDir;

TEST(HostPath, ExactNameFirstThenTheOneCaseInsensitiveMatch) {
  TempDir d;
  d.write("prova.txt", "x");
  d.write("Sub/Carte.TXT", "x");
  d.write("both/a.txt", "x");
  d.write("both/A.TXT", "x");
  d.write("both/a.TXT", "x");
  InDir in(d.path());
  struct Case {
    const char* dos;
    const char* host;
  } cases[] = {
      {"PROVA.TXT", "prova.txt"},
      {"prova.txt", "prova.txt"},
      {"SUB\\CARTE.TXT", "Sub/Carte.TXT"},
      {"sub/carte.txt", "Sub/Carte.TXT"},
      {"both\\a.TXT", "both/a.TXT"},  // exact wins over the others
      {"both\\A.txt", "both/A.txt"},  // three candidates: not unique, kept as given
      {"NUOVO.IND", "NUOVO.IND"},     // a new file gets the name as given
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
  d.write("perch\xC3\xA9.txt", "x");
  EXPECT_EQ(pc::hostPath("PERCH\x90.TXT"), "perch\xC3\xA9.txt");  // É (144) folds to é
}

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
  ASSERT_EQ(entries.size(), 2u);
  int dirs = 0;
  for (auto& e : entries) dirs += e.directory;
  EXPECT_EQ(dirs, 1);
  EXPECT_GT(files.freeBytes(), 0);
}

}  // namespace
