// POSIX implementation of the file side of the platform.
#include "platform/files/Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

// Passed to posix_spawn in ShellOpen so that the shell and the opener it starts get this process's
// environment.
extern char** environ;

namespace ls {

namespace fs = std::filesystem;

namespace {

// Unset and set-but-empty both give an empty string, and every caller here treats an empty result
// as "not given".
std::string EnvOrEmpty(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// Adds exactly one slash when none ends the path: "/run/user/1000" becomes "/run/user/1000/",
// while "/tmp/" stays as it is.
std::string WithTrailingSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// Creates `path` and its missing parents with `mode`; true when a folder is there.
bool CreateFolders(const std::string& path, mode_t mode) {
  // Every prefix that ends before a slash or at the end is made in turn: "/a/b/c" tries "/a",
  // "/a/b", "/a/b/c". The loop starts at 1, so the root "/" alone is never passed to mkdir.
  std::string native = NativePath(path);
  if (native.empty()) return false;
  for (size_t i = 1; i <= native.size(); ++i) {
    if (i == native.size() || native[i] == '/') {
      std::string part = native.substr(0, i);
      // EEXIST is accepted at each level even when the existing entry is a file; the stat below
      // decides the result.
      if (::mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return false;
    }
  }
  struct stat st {};
  return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class PosixInputFile : public InputFile {
 public:
  PosixInputFile(int fd, int64_t size) : fd_(fd), size_(size) {}
  ~PosixInputFile() override { ::close(fd_); }
  int64_t Size() const override { return size_; }
  bool ReadAt(int64_t offset, void* buffer, size_t n) override {
    // The check is written as a subtraction so that offset + n cannot overflow. With size 100 and
    // offset 90, n = 20 fails because 20 > 10. The size is the one recorded when the file was
    // opened.
    if (offset < 0 || offset > size_ || static_cast<int64_t>(n) > size_ - offset) return false;
    auto* out = static_cast<char*>(buffer);
    // pread may return fewer bytes than asked, so the loop continues until n is read. EINTR is
    // retried, and 0 means the file has shrunk since it was opened.
    while (n > 0) {
      ssize_t got = ::pread(fd_, out, n, offset);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      out += got;
      offset += got;
      n -= static_cast<size_t>(got);
    }
    return true;
  }

 private:
  int fd_;
  int64_t size_;
};

class PosixOutputFile : public OutputFile {
 public:
  explicit PosixOutputFile(int fd) : fd_(fd) {}
  ~PosixOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  bool Write(const void* data, size_t n) override {
    if (fd_ < 0) return false;
    const auto* in = static_cast<const char*>(data);
    while (n > 0) {
      ssize_t put = ::write(fd_, in, n);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        // Remembered so that Close reports the failure even when the caller ignored the result of
        // Write.
        ok_ = false;
        return false;
      }
      in += put;
      n -= static_cast<size_t>(put);
    }
    return true;
  }
  // Close can be called more than once. After it, Write fails and the destructor does nothing. The
  // result combines every write with the close itself.
  bool Close() override {
    if (fd_ < 0) return ok_;
    if (::close(fd_) != 0) ok_ = false;
    fd_ = -1;
    return ok_;
  }

 private:
  int fd_;
  bool ok_ = true;
};

}  // namespace

std::string NativePath(const std::string& path) {
  // A name may hold a backslash on POSIX: what exists as written is taken so.
  if (path.find('\\') == std::string::npos) return path;
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) return path;
  std::string out = path;
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

// The order is TMPDIR, then XDG_RUNTIME_DIR, then a private folder in /tmp. The first two are not
// checked for existence; only the last can throw FolderError.
std::string GetTempFolder() {
  std::string tmp = EnvOrEmpty("TMPDIR");
  if (!tmp.empty()) return WithTrailingSlash(NativePath(tmp));
  std::string runtime = EnvOrEmpty("XDG_RUNTIME_DIR");
  if (!runtime.empty()) return WithTrailingSlash(NativePath(runtime));
  return PrivateTempFolderIn("/tmp");
}

std::string PrivateTempFolderIn(const std::string& parent) {
  // A folder of our own in a shared folder: made private, and refused when
  // someone else prepared it for us (a link or a folder of another user).
  const uid_t uid = ::getuid();
  // With uid 1000 and parent "/tmp/", the trailing slash is trimmed and the result is
  // "/tmp/lanternslide-1000/".
  std::string base = NativePath(parent);
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const std::string folder = base + "/lanternslide-" + std::to_string(uid);
  // An existing folder is accepted here, because the lstat checks below decide whether it may be
  // used.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    throw FolderError("cannot create temporary folder " + folder + ": " + std::strerror(errno));
  struct stat st {};
  // lstat reports a link as itself rather than as its target, so the S_ISLNK test can see it.
  if (::lstat(folder.c_str(), &st) != 0)
    throw FolderError("cannot use temporary folder " + folder + ": " + std::strerror(errno));
  if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode))
    throw FolderError("temporary folder " + folder + " is not a plain folder");
  if (st.st_uid != uid) throw FolderError("temporary folder " + folder + " belongs to another user");
  // chmod runs only when some group or other bit is set, and then removes them all.
  if ((st.st_mode & 0077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
    throw FolderError("cannot make temporary folder " + folder + " private");
  return folder + "/";
}

std::string HomeFolder() {
  // HOME wins over the password database whenever it is set. Trailing slashes are stripped, but a
  // lone "/" is kept.
  std::string home = EnvOrEmpty("HOME");
  if (home.empty()) {
    const struct passwd* pw = ::getpwuid(::getuid());
    if (pw && pw->pw_dir) home = pw->pw_dir;
  }
  if (home.empty()) throw FolderError("the user has no home folder");
  while (home.size() > 1 && home.back() == '/') home.pop_back();
  return home;
}

// Makes the settings folder "<XDG_CONFIG_HOME or ~/.config>/lanternslide", returned without a
// trailing slash. HomeFolder may throw FolderError when neither source is set.
std::string GetWindowsFolder() {
  std::string base = EnvOrEmpty("XDG_CONFIG_HOME");
  if (base.empty()) base = HomeFolder() + "/.config";
  std::string folder = NativePath(base);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  folder += "/lanternslide";
  CreateFolders(folder, 0700);  // a failure shows when the settings are written
  return folder;
}

std::string ProgramFilePath() {
  std::error_code ec;
  // Resolves the link /proc/self/exe, which exists only where a /proc file system is mounted.
  // Without it the result is an empty string.
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return p.string();
}

bool FileExists(const std::string& path) {
  struct stat st {};
  // lstat makes a dangling link count as existing, while in FolderExists a link to a folder does
  // not count as a folder.
  return ::lstat(NativePath(path).c_str(), &st) == 0;
}

bool FolderExists(const std::string& path) {
  struct stat st {};
  return ::lstat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateFolder(const std::string& path) {
  const std::string native = NativePath(path);
  // Mode 0777 is reduced by the umask. An existing folder also counts as success, but an existing
  // file at that name gives false.
  if (::mkdir(native.c_str(), 0777) == 0) return true;
  return errno == EEXIST && FolderExists(native);
}

bool DeleteFile(const std::string& path) { return ::unlink(NativePath(path).c_str()) == 0; }

void DeleteFolderTree(const std::string& path) {
  std::error_code ec;
  fs::remove_all(fs::path(NativePath(path)), ec);  // does not follow links
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path) {
  auto in = InputFile::Open(path);
  if (!in) return std::nullopt;
  // The size comes from when the file was opened: bytes added since then are not read, and a file
  // that shrank makes ReadAt fail. An empty file gives an empty vector, not nullopt.
  std::vector<uint8_t> bytes(static_cast<size_t>(in->Size()));
  if (!bytes.empty() && !in->ReadAt(0, bytes.data(), bytes.size())) return std::nullopt;
  return bytes;
}

namespace {
// Temporary files of earlier writes to `native` whose writer is gone (killed
// between creating and renaming): without this every such crash would leave
// one more file beside the user's settings.
void RemoveStaleTemporaries(const std::string& native) {
  const fs::path target(native);
  // Temporary names look like "settings.ini.tmp-4242-123456". strtol reads 4242 and stops at the
  // '-' that must follow it.
  const std::string prefix = target.filename().string() + ".tmp-";
  std::error_code ec;
  // A bare file name has no parent, so the current folder is scanned. A failed scan ends the loop
  // silently.
  fs::directory_iterator it(target.has_parent_path() ? target.parent_path() : fs::path("."), ec);
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    char* end = nullptr;
    const long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
    if (pid <= 0 || pid > INT_MAX || *end != '-') continue;
    // Signal 0 only probes whether the process exists. The file is removed only on ESRCH; EPERM,
    // meaning a live process of another user, keeps it.
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
  }
}
}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
  const std::string native = NativePath(path);
  RemoveStaleTemporaries(native);
  // The temporary file lies beside the target so that rename stays within one file system. The pid
  // plus a 24-bit random part keeps concurrent writers apart, and O_EXCL below refuses to reuse a
  // name that is already there.
  std::string temp = native + ".tmp-" + std::to_string(::getpid()) + "-" +
                     std::to_string(std::random_device{}() & 0xffffff);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // Keep the permissions of the file being replaced.
  struct stat st {};
  // stat follows links, so the mode copied is that of the link's target. When the target does not
  // exist yet, 0644 minus the umask stays.
  if (::stat(native.c_str(), &st) == 0) ::fchmod(fd, st.st_mode & 07777);
  PosixOutputFile out(fd);
  bool ok = out.Write(bytes.data(), bytes.size());
  // The data must be on disk before the rename makes it the target, or a crash could leave an
  // empty target.
  ok = ok && ::fsync(fd) == 0;
  // Close is written first so that it runs even after a failed write.
  ok = out.Close() && ok;
  if (ok && ::rename(temp.c_str(), native.c_str()) == 0) return true;
  ::unlink(temp.c_str());
  return false;
}

bool RenameFile(const std::string& from, const std::string& to) {
  return ::rename(NativePath(from).c_str(), NativePath(to).c_str()) == 0;
}

bool MakeExecutable(const std::string& path) {
  const std::string native = NativePath(path);
  struct stat st {};
  if (::stat(native.c_str(), &st) != 0) return false;
  mode_t mode = st.st_mode & 07777;
  // Adds execute for each class that may read: 0644 becomes 0755, and 0600 becomes 0700.
  if (mode & S_IRUSR) mode |= S_IXUSR;
  if (mode & S_IRGRP) mode |= S_IXGRP;
  if (mode & S_IROTH) mode |= S_IXOTH;
  return ::chmod(native.c_str(), mode) == 0;
}

std::unique_ptr<InputFile> InputFile::Open(const std::string& path) {
  int fd = ::open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  // fstat on the open descriptor checks the very file opened. Folders, pipes and devices are
  // refused, so Size is always a regular file's length.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<PosixInputFile>(fd, static_cast<int64_t>(st.st_size));
}

std::unique_ptr<OutputFile> OutputFile::Create(const std::string& path) {
  // An existing file is truncated, and a link is followed.
  int fd = ::open(NativePath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixOutputFile>(fd);
}

std::unique_ptr<OutputFile> OutputFile::CreateNew(const std::string& path) {
  // O_EXCL with O_NOFOLLOW fails when anything, including a link, already has the name. The new
  // file is readable by its owner only.
  int fd = ::open(NativePath(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0600);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixOutputFile>(fd);
}

void ShellOpen(const std::string& target) {
  if (target.empty()) return;
  // A short-lived shell starts the opener in the background and exits at
  // once, so the opener is not our child and never becomes a zombie. The
  // target travels as an argument, never as shell text.
  const char* argv[] = {"/bin/sh", "-c", "xdg-open \"$1\" </dev/null >/dev/null 2>&1 &", "sh",
                        target.c_str(), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    return;
  int status = 0;
  // Reaps the short-lived shell so it does not stay a zombie, retrying when a signal interrupts
  // the wait.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace ls
