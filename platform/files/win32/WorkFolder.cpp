// Working folders and instance locks on Windows.
//
// Each player makes a folder of its own in the system's temporary folder and
// keeps the file ".lock" inside it open without sharing for its life. While
// the file is open nobody can delete it, so a start that can delete the lock
// file of a folder knows that its player is gone and removes the folder.
#include <windows.h>

#include <cctype>
#include <random>

#include "platform/files/Files.h"
#include "platform/files/win32/WideText.h"

namespace ls {
namespace {

constexpr char kPrefix[] = "lanternslide-";
constexpr char kLockName[] = ".lock";

void RemoveAbandoned(const std::string& base) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(Widen(base + kPrefix + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = Narrow(found.cFileName);
    if (name.size() != sizeof kPrefix - 1 + 6 || !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
      continue;
    // Deleting the lock file fails while its player keeps it open.
    if (DeleteFileW(Widen(base + name + "\\" + kLockName).c_str())) DeleteFolderTree(base + name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

class Win32WorkFolder : public WorkFolder {
 public:
  Win32WorkFolder(std::string path, HANDLE lock) : path_(std::move(path)), lock_(lock) {}
  ~Win32WorkFolder() override {
    CloseHandle(lock_);
    DeleteFolderTree(path_);
  }
  const std::string& Path() const override { return path_; }

 private:
  std::string path_;
  HANDLE lock_;
};

}  // namespace

std::unique_ptr<WorkFolder> WorkFolder::Create(uint64_t bytesNeeded) {
  const std::string base = GetTempFolder();
  RemoveAbandoned(base);
  ULARGE_INTEGER free{};
  if (!GetDiskFreeSpaceExW(Widen(base).c_str(), &free, nullptr, nullptr) ||
      free.QuadPart < bytesNeeded)
    throw FolderError("no temporary folder has room for " + std::to_string(bytesNeeded) +
                      " bytes of working files");
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string folder = base + kPrefix;
    for (int i = 0; i < 6; ++i) folder += kLetters[random() % (sizeof kLetters - 1)];
    if (!CreateDirectoryW(Widen(folder).c_str(), nullptr)) {
      if (GetLastError() == ERROR_ALREADY_EXISTS) continue;
      break;
    }
    folder += "\\";
    HANDLE lock = CreateFileW(Widen(folder + kLockName).c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (lock == INVALID_HANDLE_VALUE) {
      DeleteFolderTree(folder);
      break;
    }
    return std::make_unique<Win32WorkFolder>(folder, lock);
  }
  throw FolderError("cannot make a working folder in " + base);
}

namespace {

class Win32InstanceLock : public InstanceLock {
 public:
  explicit Win32InstanceLock(HANDLE mutex) : mutex_(mutex) {}
  ~Win32InstanceLock() override { CloseHandle(mutex_); }

 private:
  HANDLE mutex_;
};

}  // namespace

std::unique_ptr<InstanceLock> InstanceLock::TryTake(const std::string& name) {
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return nullptr;
  // A named object of the user's session: it exists while a process holds it.
  HANDLE mutex = CreateMutexW(nullptr, FALSE, Widen("Local\\lanternslide-" + name).c_str());
  if (!mutex) return nullptr;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return nullptr;
  }
  return std::make_unique<Win32InstanceLock>(mutex);
}

}  // namespace ls
