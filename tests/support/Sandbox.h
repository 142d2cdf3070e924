#pragma once
// A private folder for one test. While it lives, the program's temporary
// folder and its user settings folder point inside it (TMPDIR and
// XDG_CONFIG_HOME; TMP and TEMP on Windows, whose user settings folder is the
// system's own and cannot be moved: the user settings files named through
// UserSettingsFile are removed at the end instead). At the end the variables
// are restored and the folder is removed.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/Bytes.h"

namespace ls::test {

class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  const std::string& Root() const { return root_; }
  // A path inside the folder ("/" in `name` stands for the system's
  // separator); the folder itself for an empty name.
  std::string Path(const std::string& name = "") const;
  // The temporary folder, ending with a separator as GetTempFolder() does.
  std::string TempFolder() const { return Path("tmp") + Separator(); }
  // Where XDG_CONFIG_HOME points (Linux).
  std::string ConfigFolder() const { return Path("config"); }
  // The working folders of the shows that run, or ran and were killed, in the
  // sandbox (each in a folder of its player's own: lanternslide-XXXXXX).
  std::vector<std::string> WorkingFolders() const;
  // A player's folder as a show that was killed leaves it: its working folder
  // with a picture in it, and its lock file, free. Returns the folder.
  std::string PlantAbandonedPlayerFolder(const std::string& name = "lanternslide-killed") const;
  // The user settings file of a screensaver whose base name is `baseName`.
  std::string UserSettingsFile(const std::string& baseName) const;

  // Writes a file below the folder (its folders made) and returns its path.
  std::string WriteFile(const std::string& name, std::string_view bytes) const;
  std::string WriteFile(const std::string& name, const Bytes& bytes) const;

 private:
  static char Separator();
  std::string root_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  mutable std::vector<std::string> outsideFiles_;
};

// The system's side of the sandbox (posix/ or win32/Environment.cpp).
namespace sandbox_env {
std::optional<std::string> Get(const char* name);
void Set(const char* name, const std::optional<std::string>& value);
// The variables a sandbox saves and restores (tests may change them).
std::vector<const char*> SavedVariables();
// The system's folder separator.
char Separator();
// Points the program's folders at the sandbox's.
void PointFoldersAt(const std::string& tempFolder, const std::string& configFolder);
// The folder of the user settings files, and whether it lies outside the
// sandbox (where it cannot be moved).
std::string UserSettingsFolder(const std::string& configFolder);
bool UserSettingsOutsideTheSandbox();
}  // namespace sandbox_env

}  // namespace ls::test
