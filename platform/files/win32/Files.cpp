// Win32 implementation of the file side of the platform. Paths are UTF-8 in
// the program and UTF-16 at the system's interfaces, so names in any script
// work whatever the ANSI code page of the machine.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "platform/files/Files.h"
#include "platform/files/win32/WideText.h"

namespace ls {

namespace {

// Both separators are accepted, since paths may arrive in either form before NativePath converts
// them.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Turns every '/' into '\\' first, then converts the UTF-8 path to UTF-16 for the wide API.
std::wstring W(const std::string& path) { return Widen(NativePath(path)); }

std::string WithTrailingSeparator(std::string path) {
  if (path.empty() || !IsSeparator(path.back())) path += '\\';
  return path;
}

// Returns INVALID_FILE_ATTRIBUTES when the path cannot be queried; every caller tests for that
// value.
DWORD Attributes(const std::string& path) { return GetFileAttributesW(W(path).c_str()); }

// Creates `path` and its missing parents; true when a folder is there.
bool CreateFolders(const std::string& path) {
  // For "C:\\a\\b" the parts are "C:" (skipped as a drive), "C:\\a" and "C:\\a\\b". Errors from
  // CreateDirectoryW are ignored; the final FolderExists decides the result.
  const std::string native = NativePath(path);
  for (size_t i = 1; i <= native.size(); ++i) {
    if (i == native.size() || native[i] == '\\') {
      const std::string part = native.substr(0, i);
      if (part.size() == 2 && part[1] == ':') continue;  // a drive
      CreateDirectoryW(Widen(part).c_str(), nullptr);
    }
  }
  return FolderExists(native);
}

class Win32InputFile : public InputFile {
 public:
  Win32InputFile(HANDLE file, int64_t size) : file_(file), size_(size) {}
  ~Win32InputFile() override { CloseHandle(file_); }
  int64_t Size() const override { return size_; }
  bool ReadAt(int64_t offset, void* buffer, size_t n) override {
    if (offset < 0 || offset > size_ || static_cast<int64_t>(n) > size_ - offset) return false;
    auto* out = static_cast<char*>(buffer);
    while (n > 0) {
      OVERLAPPED at{};
      // The 64-bit offset is split into two 32-bit halves: 0x100000010 gives OffsetHigh 1 and
      // Offset 0x10. The handle was opened without overlapped mode, so ReadFile waits for the
      // data.
      at.Offset = static_cast<DWORD>(static_cast<uint64_t>(offset) & 0xFFFFFFFFu);
      at.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
      // Each ReadFile takes a DWORD count, so the request is cut into chunks of at most 1 GiB. A
      // result of 0 bytes means the file ended early.
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(n, 1u << 30));
      DWORD got = 0;
      if (!ReadFile(file_, out, chunk, &got, &at) || got == 0) return false;
      out += got;
      offset += got;
      n -= got;
    }
    return true;
  }

 private:
  HANDLE file_;
  int64_t size_;
};

class Win32OutputFile : public OutputFile {
 public:
  explicit Win32OutputFile(HANDLE file) : file_(file) {}
  ~Win32OutputFile() override {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }
  bool Write(const void* data, size_t n) override {
    if (file_ == INVALID_HANDLE_VALUE) return false;
    const auto* in = static_cast<const char*>(data);
    while (n > 0) {
      // Writes go at the current position in chunks of at most 1 GiB, for the same DWORD limit as
      // ReadAt. A failure is remembered in ok_ so that Close reports it.
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(n, 1u << 30));
      DWORD put = 0;
      if (!WriteFile(file_, in, chunk, &put, nullptr) || put == 0) {
        ok_ = false;
        return false;
      }
      in += put;
      n -= put;
    }
    return true;
  }
  // Used by WriteFileAtomically to get the data to disk before the move replaces the target.
  bool Flush() { return file_ != INVALID_HANDLE_VALUE && FlushFileBuffers(file_); }
  bool Close() override {
    if (file_ == INVALID_HANDLE_VALUE) return ok_;
    if (!CloseHandle(file_)) ok_ = false;
    file_ = INVALID_HANDLE_VALUE;
    return ok_;
  }

 private:
  HANDLE file_;
  bool ok_ = true;
};

HANDLE CreateForWriting(const std::string& path, DWORD disposition) {
  // A share mode of 0 keeps every other open of the file out while this handle is held.
  return CreateFileW(W(path).c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

bool ProcessAlive(DWORD pid) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
  // An access-denied error means the process exists but belongs to someone else, so its file is
  // kept. Any other failure counts as a process that has ended.
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;  // someone else's: leave it
  // With a zero timeout, WAIT_TIMEOUT means the process handle is not signalled yet, that is, the
  // process still runs.
  const bool alive = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return alive;
}

// Temporary files of earlier writes to `native` whose writer is gone (killed
// between creating and renaming): without this every such crash would leave
// one more file beside the user's settings.
void RemoveStaleTemporaries(const std::string& native) {
  // Only '\\' is searched for, because the caller passes a path that has already been through
  // NativePath.
  const size_t slash = native.find_last_of('\\');
  const std::string folder = slash == std::string::npos ? std::string() : native.substr(0, slash + 1);
  const std::string prefix =
      (slash == std::string::npos ? native : native.substr(slash + 1)) + ".tmp-";
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(Widen(folder + prefix + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = Narrow(found.cFileName);
    // The prefix is checked again on each found name before its pid is read from it.
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    char* end = nullptr;
    const unsigned long pid = std::strtoul(name.c_str() + prefix.size(), &end, 10);
    // The expected form is "<name>.tmp-<pid>-<random>"; a zero pid or a missing '-' after the
    // digits skips the entry.
    if (pid == 0 || *end != '-') continue;
    if (!ProcessAlive(static_cast<DWORD>(pid))) DeleteFileW(Widen(folder + name).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace

std::string NativePath(const std::string& path) {
  std::string out = path;
  // Unlike the POSIX side, the conversion is unconditional: every '/' becomes '\\'.
  std::replace(out.begin(), out.end(), '/', '\\');
  return out;
}

std::string GetTempFolder() {
  wchar_t buffer[MAX_PATH + 2];
  // GetTempPathW returns the length without the terminator, or the size it needs when the buffer
  // is too small. A result above MAX_PATH + 1 therefore means the path did not fit.
  const DWORD n = GetTempPathW(MAX_PATH + 1, buffer);
  if (n == 0 || n > MAX_PATH + 1) throw FolderError("the system names no temporary folder");
  const std::string folder = WithTrailingSeparator(Narrow(std::wstring_view(buffer, n)));
  // The folder is created when it is missing; FolderError is thrown when no folder can be had
  // there.
  if (!CreateFolders(folder)) throw FolderError("cannot use temporary folder " + folder);
  return folder;
}

std::string PrivateTempFolderIn(const std::string& parent) {
  // The per-user temporary folder of Windows is private already; this is the
  // same private sub-folder the POSIX side makes in a shared folder.
  std::string base = NativePath(parent);
  while (base.size() > 1 && IsSeparator(base.back())) base.pop_back();
  // "C:\\Temp\\" is trimmed to "C:\\Temp", which gives "C:\\Temp\\lanternslide\\". A junction or
  // link at that name is refused by the attribute test below.
  const std::string folder = base + "\\lanternslide";
  if (!CreateFolder(folder)) throw FolderError("cannot create temporary folder " + folder);
  if (Attributes(folder) & FILE_ATTRIBUTE_REPARSE_POINT)
    throw FolderError("temporary folder " + folder + " is not a plain folder");
  return folder + "\\";
}

std::string HomeFolder() {
  std::string home;
  PWSTR known = nullptr;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Profile, 0, nullptr, &known))) home = Narrow(known);
  // CoTaskMemFree accepts a null pointer, so it is safe to call whether or not
  // SHGetKnownFolderPath succeeded.
  CoTaskMemFree(known);
  if (home.empty()) {
    const char* profile = std::getenv("USERPROFILE");
    if (profile) home = profile;
  }
  if (home.empty()) throw FolderError("the user has no home folder");
  home = NativePath(home);
  while (home.size() > 3 && IsSeparator(home.back())) home.pop_back();
  return home;
}

std::string GetWindowsFolder() {
  // The Windows folder itself is not writable for a normal user; the user
  // settings files live in the user's roaming application data instead.
  std::string base;
  PWSTR known = nullptr;
  // KF_FLAG_CREATE has the shell create the roaming folder when it is missing. The APPDATA
  // variable is only a fallback.
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_CREATE, nullptr, &known)))
    base = Narrow(known);
  CoTaskMemFree(known);
  if (base.empty()) {
    const char* appData = std::getenv("APPDATA");
    if (appData) base = appData;
  }
  if (base.empty()) throw FolderError("the user has no application data folder for settings");
  std::string folder = NativePath(base);
  while (folder.size() > 1 && IsSeparator(folder.back())) folder.pop_back();
  folder += "\\lanternslide";
  CreateFolders(folder);  // a failure shows when the settings are written
  return folder;
}

std::string ProgramFilePath() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    // When the name does not fit, the return value equals the buffer size, so the buffer doubles
    // (260, 520, and so on) and the call is tried again.
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return Narrow(std::wstring_view(buffer.data(), n));
    buffer.resize(buffer.size() * 2);
  }
}

bool FileExists(const std::string& path) { return Attributes(path) != INVALID_FILE_ATTRIBUTES; }

bool FolderExists(const std::string& path) {
  const DWORD a = Attributes(path);
  // Any folder attribute counts, including one on a junction.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateFolder(const std::string& path) {
  if (CreateDirectoryW(W(path).c_str(), nullptr)) return true;
  // An existing folder also counts as success, while an existing file at that name gives false.
  return GetLastError() == ERROR_ALREADY_EXISTS && FolderExists(path);
}

bool DeleteFile(const std::string& path) { return DeleteFileW(W(path).c_str()); }

void DeleteFolderTree(const std::string& path) {
  std::string native = NativePath(path);
  while (native.size() > 3 && IsSeparator(native.back())) native.pop_back();
  if (native.empty() || !FolderExists(native)) return;
  // The shell's delete takes a list ended by an empty name.
  std::wstring from = Widen(native);
  // The wstring's own terminator plus this added one make the double-null end that the shell
  // expects.
  from.push_back(L'\0');
  SHFILEOPSTRUCTW op{};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  // FOF_NO_UI shows no confirmation, progress or error dialogs.
  op.fFlags = FOF_NO_UI;
  SHFileOperationW(&op);  // errors ignored: what is left stays
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path) {
  auto in = InputFile::Open(path);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes(static_cast<size_t>(in->Size()));
  if (!bytes.empty() && !in->ReadAt(0, bytes.data(), bytes.size())) return std::nullopt;
  return bytes;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
  const std::string native = NativePath(path);
  RemoveStaleTemporaries(native);
  const std::string temp = native + ".tmp-" + std::to_string(GetCurrentProcessId()) + "-" +
                           std::to_string(std::random_device{}() & 0xffffff);
  // CREATE_NEW fails rather than reusing a temporary name that already exists.
  HANDLE file = CreateForWriting(temp, CREATE_NEW);
  if (file == INVALID_HANDLE_VALUE) return false;
  Win32OutputFile out(file);
  bool ok = out.Write(bytes.data(), bytes.size());
  // Flush is skipped after a failed write, but Close below always runs and its result is combined.
  ok = ok && out.Flush();
  ok = out.Close() && ok;
  // The move replaces an existing target, and write-through makes it return only after the move
  // has reached the disk. On failure the temporary file is deleted and the target stays untouched.
  if (ok && MoveFileExW(Widen(temp).c_str(), Widen(native).c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  DeleteFileW(Widen(temp).c_str());
  return false;
}

bool RenameFile(const std::string& from, const std::string& to) {
  // Unlike a plain move, this replaces a file that already exists at the destination.
  return MoveFileExW(W(from).c_str(), W(to).c_str(), MOVEFILE_REPLACE_EXISTING);
}

bool MakeExecutable(const std::string& path) {
  // Windows runs a program by its name; nothing to add.
  return FileExists(path);
}

std::unique_ptr<InputFile> InputFile::Open(const std::string& path) {
  // Others may read, write or delete meanwhile: the running program file is
  // opened so.
  HANDLE file = CreateFileW(W(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER size{};
  // Pipes and consoles are refused by the file type test, and folders by the attribute test. The
  // size is read once here and used by every later ReadAt.
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size) ||
      (GetFileAttributesW(W(path).c_str()) & FILE_ATTRIBUTE_DIRECTORY)) {
    CloseHandle(file);
    return nullptr;
  }
  return std::make_unique<Win32InputFile>(file, static_cast<int64_t>(size.QuadPart));
}

std::unique_ptr<OutputFile> OutputFile::Create(const std::string& path) {
  // CREATE_ALWAYS truncates an existing file; CreateNew below uses CREATE_NEW, which fails when
  // the name already exists.
  HANDLE file = CreateForWriting(path, CREATE_ALWAYS);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<Win32OutputFile>(file);
}

std::unique_ptr<OutputFile> OutputFile::CreateNew(const std::string& path) {
  HANDLE file = CreateForWriting(path, CREATE_NEW);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<Win32OutputFile>(file);
}

void ShellOpen(const std::string& target) {
  if (target.empty()) return;
  // The result is ignored; the "open" verb uses whatever the system associates with the target.
  ShellExecuteW(nullptr, L"open", Widen(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace ls
