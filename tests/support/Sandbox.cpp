/*
 * Creates a uniquely named folder for each test under the real temporary folder and points the
 * program's temporary and settings folders into it through sandbox_env. The destructor undoes this
 * in reverse: it restores the saved variables, removes any recorded files outside the root, then
 * removes the root. The constructor saves the variables before redirecting them, so that restoring
 * is possible. Path maps slash-separated names onto the root, and WriteFile,
 * PlantAbandonedPlayerFolder and UserSettingsFile build their paths through it.
 */
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace ls::test {

namespace fs = std::filesystem;

namespace {
// Taken once: each sandbox points the temporary folder into itself, and the
// next one must not nest inside.
const fs::path& Base() {
  static const fs::path base = fs::temp_directory_path();
  return base;
}

std::string TestName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "-" + info->name() : "test";
  // Parameterised tests have '/' in their names, for example "BothOrders/ExifSegmentTest". Each
  // such character becomes '_' so that the name stays a single folder component.
  for (char& c : name)
    if (c == '/' || c == '\\' || c == ':') c = '_';
  return name;
}
}  // namespace

Sandbox::Sandbox() {
  std::random_device seed;
  std::mt19937 rng(seed());
  const std::string stem = "ls-test-" + TestName() + "-";
  // Up to 100 random suffixes are tried. create_directory returns false when the name already
  // exists, so a clash just moves on to the next number.
  for (int attempt = 0; attempt < 100 && root_.empty(); ++attempt) {
    const fs::path candidate = Base() / (stem + std::to_string(rng()));
    std::error_code ec;
    if (fs::create_directory(candidate, ec)) root_ = fs::path(candidate).make_preferred().string();
  }
  // The test is marked failed, but construction goes on with a fixed name so that the later calls
  // still have a root to use.
  if (root_.empty()) {
    ADD_FAILURE() << "cannot make a sandbox folder in " << Base();
    root_ = (Base() / (stem + "failed")).string();
  }
  fs::create_directories(fs::u8path(TempFolder()));
  fs::create_directories(fs::u8path(ConfigFolder()));
  // Each value is read before PointFoldersAt changes it. A variable that was unset is kept as
  // nullopt, so the destructor unsets it again rather than setting it to an empty string.
  for (const char* name : sandbox_env::SavedVariables())
    saved_.emplace_back(name, sandbox_env::Get(name));
  sandbox_env::PointFoldersAt(TempFolder(), ConfigFolder());
}

Sandbox::~Sandbox() {
  // Restoring runs in the reverse order of saving.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
    sandbox_env::Set(it->first.c_str(), it->second);
  std::error_code ec;
  // Errors go into `ec` and are ignored, so a file that is already gone does not disturb teardown.
  for (const std::string& file : outsideFiles_) fs::remove(fs::u8path(file), ec);
  fs::remove_all(fs::u8path(root_), ec);
}

char Sandbox::Separator() { return sandbox_env::Separator(); }

std::vector<std::string> Sandbox::WorkingFolders() const {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(TempFolder(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const fs::path working = it->path() / "screensavertempdirectory";
    // rfind(prefix, 0) only matches at position 0, so this is a prefix test.
    if (name.rfind("lanternslide-", 0) == 0 && fs::is_directory(working)) out.push_back(working.string());
  }
  return out;
}

std::string Sandbox::PlantAbandonedPlayerFolder(const std::string& name) const {
  const std::string folder = TempFolder() + name;
  // The name is relative to the root, so "tmp/" places it inside TempFolder(). The picture holds
  // only the two bytes "BM".
  WriteFile("tmp/" + name + "/screensavertempdirectory/pictures/Picture0.bmp", std::string_view("BM"));
  WriteFile("tmp/" + name + "/.lock", std::string_view(""));
  return folder;
}

std::string Sandbox::Path(const std::string& name) const {
  if (name.empty()) return root_;
  // On Windows, for example, "tmp/a" becomes root + "\tmp\a".
  std::string path = root_ + Separator() + name;
  for (char& c : path)
    if (c == '/') c = Separator();
  return path;
}

std::string Sandbox::UserSettingsFile(const std::string& baseName) const {
  const std::string file = sandbox_env::UserSettingsFolder(ConfigFolder()) + Separator() +
                           "screensaverusersetting" + baseName + ".ini";
  // outsideFiles_ is mutable, so even a const sandbox records the file for the destructor to
  // remove.
  if (sandbox_env::UserSettingsOutsideTheSandbox()) outsideFiles_.push_back(file);
  return file;
}

std::string Sandbox::WriteFile(const std::string& name, std::string_view bytes) const {
  const std::string path = Path(name);
  test::WriteFile(path, bytes);
  return path;
}

std::string Sandbox::WriteFile(const std::string& name, const Bytes& bytes) const {
  const std::string path = Path(name);
  test::WriteFile(path, bytes);
  return path;
}

}  // namespace ls::test
