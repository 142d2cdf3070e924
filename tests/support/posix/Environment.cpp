// The sandbox on Linux: TMPDIR and XDG_CONFIG_HOME, as the player reads them.
#include <stdlib.h>

#include <cstdlib>

#include "tests/support/Sandbox.h"

namespace ls::test::sandbox_env {

// An unset variable gives nullopt, which stays distinct from an empty value.
std::optional<std::string> Get(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::optional<std::string>(v) : std::nullopt;
}

// nullopt unsets the variable, so one that was absent before the sandbox is absent again
// afterwards.
void Set(const char* name, const std::optional<std::string>& value) {
  if (value) setenv(name, value->c_str(), 1);
  else unsetenv(name);
}

char Separator() { return '/'; }

std::vector<const char*> SavedVariables() {
  // XDG_RUNTIME_DIR and HOME are saved too, so a test that changes them gets them restored.
  return {"TMPDIR", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "HOME"};
}

void PointFoldersAt(const std::string& tempFolder, const std::string& configFolder) {
  setenv("TMPDIR", tempFolder.c_str(), 1);
  setenv("XDG_CONFIG_HOME", configFolder.c_str(), 1);
}

std::string UserSettingsFolder(const std::string& configFolder) { return configFolder + "/lanternslide"; }
// The settings folder is inside the sandbox's config folder, so UserSettingsFile records no files
// to remove.
bool UserSettingsOutsideTheSandbox() { return false; }

}  // namespace ls::test::sandbox_env
