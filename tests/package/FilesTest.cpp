/*
 * Exercises the platform file helpers, mostly inside a test::Sandbox folder. It covers how the
 * temporary, private and configuration folders are chosen from environment variables, how
 * backslashes in paths are read, how trees are deleted and files replaced atomically, bounded
 * reads through InputFile, handing a target to the desktop opener, and text made fit for display.
 * Several tests change environment variables that later assertions in the same test depend on, so
 * the order of steps inside a test matters.
 */
#include "platform/files/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/files/Encoding.h"
#include "tests/package/DisplayTextCases.h"
#include "tests/support/Sandbox.h"

namespace ls {
namespace {

namespace fs = std::filesystem;

// TMPDIR is tried first, with or without a trailing slash, and the result always ends in exactly
// one slash. XDG_RUNTIME_DIR is used only once TMPDIR is gone.
TEST(FilesTest, TemporaryFolderFollowsTheEnvironment) {
  test::Sandbox dir;
  setenv("TMPDIR", "/some/where", 1);
  EXPECT_EQ(GetTempFolder(), "/some/where/");
  setenv("TMPDIR", "/some/where/", 1);
  EXPECT_EQ(GetTempFolder(), "/some/where/");
  unsetenv("TMPDIR");
  setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
  EXPECT_EQ(GetTempFolder(), "/run/user/1000/");
  unsetenv("XDG_RUNTIME_DIR");
  // With neither variable set, the folder is a per-user one under /tmp. For user id 1000 that is
  // "/tmp/lanternslide-1000/".
  EXPECT_EQ(GetTempFolder(), "/tmp/lanternslide-" + std::to_string(getuid()) + "/");
}

// PrivateTempFolderIn creates "<parent>/lanternslide-<uid>/" with mode 0700 and throws FolderError
// rather than create a missing parent.
TEST(FilesTest, PrivateTemporaryFolderIsMadePrivateOrRefused) {
  test::Sandbox dir;
  const std::string name = "lanternslide-" + std::to_string(getuid());
  EXPECT_THROW(PrivateTempFolderIn(dir.Path("missing-parent")), FolderError);

  const std::string shared = dir.Path("shared");
  fs::create_directory(shared);
  EXPECT_EQ(PrivateTempFolderIn(shared), shared + "/" + name + "/");
  struct stat st {};
  ASSERT_EQ(stat((shared + "/" + name).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  chmod((shared + "/" + name).c_str(), 0755);  // loosened: made private again
  // A parent given with a trailing slash yields the same path, with no doubled separator.
  EXPECT_EQ(PrivateTempFolderIn(shared + "/"), shared + "/" + name + "/");
  ASSERT_EQ(stat((shared + "/" + name).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Prepared by someone else: a link to elsewhere, a plain file, another owner.
  const std::string linked = dir.Path("linked");
  fs::create_directories(linked);
  // The link points at a real folder, yet it is refused rather than followed.
  fs::create_directory_symlink(dir.Path("tmp"), linked + "/" + name);
  EXPECT_THROW(PrivateTempFolderIn(linked), FolderError);
  const std::string filed = dir.Path("filed");
  fs::create_directories(filed);
  test::WriteFile(filed + "/" + name, "x");
  EXPECT_THROW(PrivateTempFolderIn(filed), FolderError);
  // Only root can hand a folder to another owner, so this case runs only as root.
  if (getuid() == 0) {
    const std::string foreign = dir.Path("foreign");
    fs::create_directories(foreign + "/" + name);
    ASSERT_EQ(chown((foreign + "/" + name).c_str(), 4321, 4321), 0);
    EXPECT_THROW(PrivateTempFolderIn(foreign), FolderError);
  }
}

TEST(FilesTest, WindowsFolderIsCreatedOnDemand) {
  test::Sandbox dir;
  EXPECT_EQ(GetWindowsFolder(), dir.Path("config") + "/lanternslide");
  EXPECT_TRUE(fs::is_directory(dir.Path("config") + "/lanternslide"));
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", dir.Path("home").c_str(), 1);
  EXPECT_EQ(GetWindowsFolder(), dir.Path("home") + "/.config/lanternslide");
  EXPECT_TRUE(fs::is_directory(dir.Path("home") + "/.config/lanternslide"));
}

// The base name drops every folder, split at "/" or "\\", and only the last extension. A dot in a
// folder name does not count, and a name that starts with a dot yields "".
TEST(FilesTest, ProgramBaseNameAndNativePath) {
  const std::pair<const char*, const char*> names[] = {
      {"/opt/savers/Lakes.scr", "Lakes"}, {"Lakes.scr", "Lakes"},     {"/usr/bin/lanternslide", "lanternslide"},
      {"/a/b.c/noext", "noext"},          {"/x/archive.tar.gz", "archive.tar"}, {"C:\\Savers\\Sea.scr", "Sea"},
      {"/x/.hidden", ""}};
  for (const auto& [path, base] : names) EXPECT_EQ(ProgramBaseName(path), base) << path;
  // Nothing exists at this path, so every backslash is read as a slash.
  EXPECT_EQ(NativePath("C:\\tmp\\screensavertempdirectory\\screensaversetup.ini"),
            "C:/tmp/screensavertempdirectory/screensaversetup.ini");
  // ProgramFilePath names the running test binary.
  EXPECT_EQ(ProgramBaseName(ProgramFilePath()), "test_package");
}

// A POSIX name may hold a backslash: what exists as written is opened so,
// and only a path that names nothing is read with "\\" as "/".
TEST(FilesTest, ABackslashIsPartOfANameWhenSuchAFileExists) {
  test::Sandbox dir;
  // The file name itself holds a backslash, with no "pics" folder involved.
  const std::string literal = dir.WriteFile("pics\\lake.txt", std::string_view("as written"));
  ASSERT_TRUE(fs::exists(dir.Path() + "/pics\\lake.txt"));
  EXPECT_EQ(NativePath(literal), literal);
  // "as written" is 10 bytes, so the file was opened under its literal name.
  EXPECT_EQ(ReadWholeFile(literal).value_or(std::vector<uint8_t>{}).size(), 10u);
  dir.WriteFile("pics/sea.txt", std::string_view("folder"));
  // Only "pics/sea.txt" exists, so the backslash here is rewritten to reach it.
  const std::string mixed = dir.Path() + "/pics\\sea.txt";
  EXPECT_EQ(NativePath(mixed), dir.Path() + "/pics/sea.txt");
  EXPECT_TRUE(FileExists(mixed));
}

// Each call takes either separator. A folder made as "work\\pictures" is later reached through
// "/pictures".
TEST(FilesTest, MixedSeparatorsReachTheSameFile) {
  test::Sandbox dir;
  const std::string folder = dir.Path("work");
  EXPECT_TRUE(CreateFolder(folder));
  EXPECT_TRUE(CreateFolder(folder + "\\pictures"));
  EXPECT_TRUE(WriteFileAtomically(folder + "\\pictures/Picture0.jpg", "abc"));
  EXPECT_TRUE(FileExists(folder + "/pictures\\Picture0.jpg"));
  EXPECT_EQ(test::ReadFile(folder + "/pictures/Picture0.jpg"), "abc");
  EXPECT_TRUE(DeleteFile(folder + "\\pictures\\Picture0.jpg"));
  EXPECT_FALSE(FileExists(folder + "/pictures/Picture0.jpg"));
}

TEST(FilesTest, DeleteFolderTreeNeverFollowsLinks) {
  test::Sandbox dir;
  fs::create_directories(dir.Path("keep"));
  test::WriteFile(dir.Path("keep/precious"), "x");
  fs::create_directories(dir.Path("tree/sub"));
  test::WriteFile(dir.Path("tree/sub/file"), "y");
  // The link inside the tree points at "keep", whose contents must survive.
  fs::create_directory_symlink(dir.Path("keep"), dir.Path("tree/link"));
  DeleteFolderTree(dir.Path("tree"));
  EXPECT_FALSE(fs::exists(dir.Path("tree")));
  EXPECT_TRUE(fs::exists(dir.Path("keep/precious")));
  DeleteFolderTree(dir.Path("not-there"));  // errors are ignored
}

// The file starts at mode 0600, and the replacement must end with the same mode.
TEST(FilesTest, AtomicWriteKeepsPermissionsAndLeavesNoTemporaryFile) {
  test::Sandbox dir;
  const std::string path = dir.Path("f.ini");
  test::WriteFile(path, "old");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(WriteFileAtomically(path, "new"));
  EXPECT_EQ(test::ReadFile(path), "new");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  int entries = 0;
  // Counting entries shows that no temporary file was left beside f.ini.
  for ([[maybe_unused]] auto& e : fs::directory_iterator(dir.Path() + "/")) ++entries;
  EXPECT_EQ(entries, 3);  // f.ini, tmp, config
  // The write fails, rather than creating the missing parent folder.
  EXPECT_FALSE(WriteFileAtomically(dir.Path("missing/f.ini"), "x"));
  fs::create_directory(dir.Path("adir"));
  EXPECT_FALSE(WriteFileAtomically(dir.Path("adir"), "x"));  // a folder is not replaced
  EXPECT_TRUE(fs::is_directory(dir.Path("adir")));
}

// The file holds the 10 bytes "0123456789".
TEST(FilesTest, InputFileReadsOnlyWhatIsThere) {
  test::Sandbox dir;
  test::WriteFile(dir.Path("f"), "0123456789");
  auto in = InputFile::Open(dir.Path("f"));
  ASSERT_TRUE(in);
  EXPECT_EQ(in->Size(), 10);
  char buf[4] = {};
  EXPECT_TRUE(in->ReadAt(6, buf, 4));
  EXPECT_EQ(std::string(buf, 4), "6789");
  // Offset 7 plus 4 bytes would need byte 10, past the end, so the read fails instead of returning
  // 3 bytes.
  EXPECT_FALSE(in->ReadAt(7, buf, 4));
  EXPECT_FALSE(in->ReadAt(-1, buf, 1));
  EXPECT_FALSE(InputFile::Open(dir.Path("none")));
  EXPECT_FALSE(InputFile::Open(dir.Path() + "/"));  // a folder is no file
}

TEST(FilesTest, ShellOpenHandsTheTargetOverAsOneArgument) {
  test::Sandbox dir;
  // A stand-in for the desktop's opener that records what it was given.
  const std::string bin = dir.Path("bin");
  fs::create_directories(bin);
  const std::string record = dir.Path("opened");
  // The script records "$1|$#" into a ".part" file and renames it, so the record appears only when
  // complete.
  test::WriteFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$#\" > " + record + ".part && mv " +
                                         record + ".part " + record + "\n");
  fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
  const char* path = getenv("PATH");
  const std::string savedPath = path ? path : "";
  // The script's folder is put first on PATH so it is found before any real xdg-open. PATH is
  // restored right after ShellOpen.
  setenv("PATH", (bin + ":" + savedPath).c_str(), 1);
  // The target holds a space, a "$(...)" and backticks, which a shell would split or run.
  const std::string target = "http://example.org/a b?c=$(touch " + dir.Path("injected") + ")&d=`id`";
  ShellOpen(target);
  setenv("PATH", savedPath.c_str(), 1);
  // The opener runs detached; wait for its record (bounded, not a timing check).
  for (int i = 0; i < 500 && !fs::exists(record); ++i) usleep(10000);
  // "|1" proves a single argument arrived unchanged. The absence of "injected" proves no shell
  // expanded it.
  EXPECT_EQ(test::ReadFile(record), target + "|1");
  EXPECT_FALSE(fs::exists(dir.Path("injected")));
}

TEST(FilesTest, DisplayTextIsUtf8OrConvertedFromGb18030) {
  // Each case pairs raw bytes with the text expected after conversion.
  for (const auto& [raw, shown] : test::kDisplayTextCases) EXPECT_EQ(ToDisplayText(raw), shown) << raw;
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));          // overlong
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));      // surrogate
  EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x98\x80"));
}

}  // namespace
}  // namespace ls
