// What the file systems of both platforms share about paths.
#include "platform/files/Files.h"

namespace ls {

// Both separators count on every system: a program path in a settings file
// may have been written on the other one.
std::string ProgramBaseName(const std::string& programPath) {
  const size_t slash = programPath.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? programPath : programPath.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace ls
