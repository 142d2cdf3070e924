// The sandbox: the program's folders point inside it while it lives, and
// everything is as before once it is gone.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/Files.h"
#include "tests/support/Sandbox.h"

namespace ls::test {
namespace {

namespace fs = std::filesystem;

// A folder's path without its closing separator (which some systems' file
// calls refuse).
fs::path Folder(std::string path) {
  while (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return fs::u8path(path);
}

TEST(Sandbox, PointsTheTemporaryFolderInsideAndRestoresItAfter) {
  const std::string before = GetTempFolder();
  std::string root;
  {
    Sandbox box;
    root = box.Root();
    EXPECT_TRUE(fs::is_directory(fs::u8path(root)));
    EXPECT_TRUE(fs::equivalent(Folder(GetTempFolder()), Folder(box.TempFolder())));
    const std::string file = box.WriteFile("a/b/c.txt", std::string("abc"));
    EXPECT_EQ(ReadFile(file), "abc");
    // A second sandbox is a folder of its own, beside the first.
    Sandbox inner;
    EXPECT_NE(inner.Root(), root);
    EXPECT_FALSE(fs::equivalent(fs::u8path(inner.Root()).parent_path(), Folder(box.TempFolder())));
  }
  EXPECT_FALSE(fs::exists(fs::u8path(root)));
  EXPECT_EQ(GetTempFolder(), before);
}

TEST(Sandbox, UserSettingsFilesAreGoneAfterIt) {
  std::string file;
  {
    Sandbox box;
    file = box.UserSettingsFile("Lakes");
    EXPECT_EQ(fs::u8path(file).filename(), "screensaverusersettingLakes.ini");
    WriteFile(file, std::string("[UserSetting]\r\n"));
    EXPECT_TRUE(fs::exists(fs::u8path(file)));
  }
  EXPECT_FALSE(fs::exists(fs::u8path(file)));
}

}  // namespace
}  // namespace ls::test
