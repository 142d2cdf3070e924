// Working folders and instance locks on POSIX.
//
// Several players run at once (one per monitor, one more for a preview), and
// the temporary folder may be shared with other users: each player makes a
// folder of its own with mkdtemp and holds a lock on the file ".lock" inside
// it for its life. The lock file appears only once it is locked (it is made
// under another name and renamed), so a start that can take the lock of a
// folder knows that its player is gone and removes the folder.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>

#include "platform/files/Files.h"

namespace ls {
namespace {

namespace fs = std::filesystem;

constexpr char kPrefix[] = "lanternslide-";
constexpr char kLockName[] = ".lock";
// A folder whose player died before its lock file was in place.
constexpr time_t kUnlockedFolderAge = 600;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? NativePath(v) : std::string();
}

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

std::optional<uint64_t> FreeBytes(const std::string& folder) {
  struct statvfs st {};
  if (::statvfs(folder.c_str(), &st) != 0) return std::nullopt;
  return static_cast<uint64_t>(st.f_bavail) * static_cast<uint64_t>(st.f_frsize);
}

// A folder we may use as a base: a real folder (not a link) that we can write.
bool UsableBase(const std::string& folder) {
  struct stat st {};
  return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// Where working folders may go, in order. The private folders under /var/tmp
// and /tmp are only made when they are reached.
struct Base {
  std::string folder;  // ends with '/'; for a private one, its parent
  bool privateIn = false;
};

std::vector<Base> Bases() {
  std::vector<Base> out;
  if (std::string t = Env("TMPDIR"); !t.empty()) out.push_back({WithSlash(t), false});
  if (std::string r = Env("XDG_RUNTIME_DIR"); !r.empty()) out.push_back({WithSlash(r), false});
  out.push_back({"/var/tmp", true});
  out.push_back({"/tmp", true});
  return out;
}

// The folder that holds working folders for `base`, if it exists (private
// folders are not made here).
std::optional<std::string> ExistingHome(const Base& base) {
  if (!base.privateIn) return UsableBase(base.folder) ? std::optional(base.folder) : std::nullopt;
  const std::string folder = base.folder + "/" + kPrefix + std::to_string(::getuid()) + "/";
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
    return std::nullopt;
  return folder;
}

// Opens and locks `path` without following a link; -1 when it cannot.
int LockFile(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Removes the working folders in `home` whose player is gone.
void RemoveAbandoned(const std::string& home) {
  std::error_code ec;
  for (fs::directory_iterator it(home, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != sizeof kPrefix - 1 + 6 || name.compare(0, sizeof kPrefix - 1, kPrefix) != 0)
      continue;
    const std::string folder = it->path().string();
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
      continue;
    const std::string lock = folder + "/" + kLockName;
    struct stat lockStat {};
    if (::lstat(lock.c_str(), &lockStat) != 0) {
      if (std::time(nullptr) - st.st_mtime > kUnlockedFolderAge) fs::remove_all(folder, ec);
      ec.clear();
      continue;
    }
    const int fd = LockFile(lock, 0);
    if (fd < 0) continue;  // its player runs
    fs::remove_all(folder, ec);
    ec.clear();
    ::close(fd);
  }
}

class PosixWorkFolder : public WorkFolder {
 public:
  PosixWorkFolder(std::string path, int lockFd, std::string privateHome)
      : path_(std::move(path)), lockFd_(lockFd), privateHome_(std::move(privateHome)) {}
  ~PosixWorkFolder() override {
    std::error_code ec;
    fs::remove_all(path_, ec);  // never follows links
    ::close(lockFd_);
    // The private folder goes too once nothing of ours is left in it.
    if (!privateHome_.empty()) ::rmdir(privateHome_.c_str());
  }
  const std::string& Path() const override { return path_; }

 private:
  std::string path_;
  int lockFd_;
  std::string privateHome_;
};

// Makes and locks a working folder in `home`; nullptr when it cannot.
std::unique_ptr<WorkFolder> MakeIn(const std::string& home, const std::string& privateHome) {
  std::string pattern = home + kPrefix + "XXXXXX";
  if (!::mkdtemp(pattern.data())) return nullptr;  // mode 0700
  const std::string folder = pattern + "/";
  const std::string pending = folder + kLockName + ".new";
  const int fd = LockFile(pending, O_CREAT | O_EXCL);
  if (fd < 0 || ::rename(pending.c_str(), (folder + kLockName).c_str()) != 0) {
    if (fd >= 0) ::close(fd);
    std::error_code ec;
    fs::remove_all(pattern, ec);
    return nullptr;
  }
  return std::make_unique<PosixWorkFolder>(folder, fd, privateHome);
}

}  // namespace

std::unique_ptr<WorkFolder> WorkFolder::Create(uint64_t bytesNeeded) {
  const std::vector<Base> bases = Bases();
  for (const Base& base : bases)
    if (std::optional<std::string> home = ExistingHome(base)) RemoveAbandoned(*home);

  for (const Base& base : bases) {
    if (!UsableBase(base.folder)) continue;
    const std::optional<uint64_t> free = FreeBytes(base.folder);
    if (!free || *free < bytesNeeded) continue;
    std::string home = base.folder;
    std::string privateHome;
    if (base.privateIn) {
      try {
        home = PrivateTempFolderIn(base.folder);
      } catch (const FolderError&) {
        continue;  // someone else's folder in the way: try the next base
      }
      privateHome = home;
    }
    if (std::unique_ptr<WorkFolder> folder = MakeIn(home, privateHome)) return folder;
    if (!privateHome.empty()) ::rmdir(privateHome.c_str());
  }
  throw FolderError("no temporary folder has room for " + std::to_string(bytesNeeded) +
                    " bytes of working files");
}

namespace {

class PosixInstanceLock : public InstanceLock {
 public:
  PosixInstanceLock(int fd, std::string path, std::string privateHome)
      : fd_(fd), path_(std::move(path)), privateHome_(std::move(privateHome)) {}
  ~PosixInstanceLock() override {
    // Removed while still held, so that no one locks a file that is gone.
    ::unlink(path_.c_str());
    ::close(fd_);
    if (!privateHome_.empty()) ::rmdir(privateHome_.c_str());  // only when empty
  }

 private:
  int fd_;
  std::string path_;
  std::string privateHome_;
};

}  // namespace

std::unique_ptr<InstanceLock> InstanceLock::TryTake(const std::string& name) {
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return nullptr;
  std::string folder = Env("XDG_RUNTIME_DIR");
  std::string privateHome;
  try {
    if (folder.empty() || !UsableBase(folder)) folder = privateHome = PrivateTempFolderIn("/tmp");
  } catch (const FolderError&) {
    return nullptr;
  }
  const std::string path = WithSlash(folder) + kPrefix + name + ".lock";
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int fd = LockFile(path, O_CREAT);
    if (fd < 0) return nullptr;
    // The holder before us may have removed the file between our open and
    // our lock: the lock counts only on the file that is there.
    struct stat held {}, there {};
    if (::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &there) == 0 &&
        held.st_dev == there.st_dev && held.st_ino == there.st_ino)
      return std::make_unique<PosixInstanceLock>(fd, path, privateHome);
    ::close(fd);
  }
  return nullptr;
}

}  // namespace ls
