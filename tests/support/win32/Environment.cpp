// The sandbox on Windows: TMP and TEMP, which GetTempPathW reads. The user
// settings folder is a known folder of the system, not a variable.
#include <cstdlib>

#include "platform/files/Files.h"
#include "tests/support/Sandbox.h"

namespace ls::test::sandbox_env {

std::optional<std::string> Get(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::optional<std::string>(v) : std::nullopt;
}

void Set(const char* name, const std::optional<std::string>& value) {
  // An empty value removes the variable.
  _putenv_s(name, value ? value->c_str() : "");
}

char Separator() { return '\\'; }

std::vector<const char*> SavedVariables() { return {"TMP", "TEMP"}; }

void PointFoldersAt(const std::string& tempFolder, const std::string&) {
  _putenv_s("TMP", tempFolder.c_str());
  _putenv_s("TEMP", tempFolder.c_str());
}

std::string UserSettingsFolder(const std::string&) { return GetWindowsFolder(); }
bool UserSettingsOutsideTheSandbox() { return true; }

}  // namespace ls::test::sandbox_env
