// The current directory, the temporary directory and temporary file names.
// Results are in Windows form; arguments may be in either form.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "copy_out.h"
#include "errno_map.h"
#include "win/kernel.h"
#include "win/path_map.h"

namespace {

// A temporary directory the user may name, in the order they are tried;
// /tmp when none of them can be used.
constexpr const char* kTempVariables[] = {"TMPDIR", "TMP", "TEMP"};
constexpr const char* kLastTempDirectory = "/tmp";

struct TempCandidate {
  const char* variable;  // null for the last resort
  std::string value;     // as the environment spells it
  std::string host;
};

std::vector<TempCandidate> TempCandidates() {
  std::vector<TempCandidate> out;
  for (const char* var : kTempVariables) {
    const char* v = std::getenv(var);
    if (v && *v) out.push_back({var, v, win::AbsoluteHostPath(win::HostPath(v))});
  }
  out.push_back({nullptr, kLastTempDirectory, kLastTempDirectory});
  return out;
}

// Why no file can be made in `hostPath`, or "" when one can.
std::string WhyUnusable(const std::string& hostPath) {
  struct stat st;
  if (::stat(hostPath.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? "no such folder" : std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return "not a folder";
  if (::access(hostPath.c_str(), W_OK | X_OK) != 0) return "no file can be made in it";
  return "";
}

std::string TempDirectoryHostPath() {
  for (const TempCandidate& c : TempCandidates())
    if (WhyUnusable(c.host).empty()) return c.host;
  return kLastTempDirectory;
}

bool IsDirectory(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A directory at `hostPath` itself (not a link to one), owned by the user
// and closed to everyone else; made when missing. A directory of ours that
// others could enter is closed first.
bool PrivateDirectoryAt(const std::string& hostPath) {
  // Looked at first: it is there on every use but the first.
  struct stat st;
  if (::lstat(hostPath.c_str(), &st) != 0) {
    if (errno != ENOENT || (::mkdir(hostPath.c_str(), 0700) != 0 && errno != EEXIST)) return false;
    if (::lstat(hostPath.c_str(), &st) != 0) return false;
  }
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  if ((st.st_mode & 077) != 0 && ::chmod(hostPath.c_str(), 0700) != 0) return false;
  return true;
}

// The user's own directory under `base` as a host path, or "" when none can
// be had there.
std::string PrivateDirectoryUnder(const std::string& base) {
  const std::string dir = base + "/zemra-" + std::to_string(::geteuid());
  if (PrivateDirectoryAt(dir)) return dir;
  // The usual name is someone else's: one directory of our own per
  // temporary path for the rest of this run.
  static std::map<std::string, std::string> own;
  std::string& made = own[base];
  if (made.empty() || !PrivateDirectoryAt(made)) {
    std::string pattern = dir + "-XXXXXX";
    made = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  return made;
}

// The first temporary directory that serves, and those passed over on the
// way to it.
struct TempChoice {
  std::string privateHost;  // "" when none serves
  std::vector<win::RefusedTempDirectory> refused;
};

TempChoice ChooseTempDirectory() {
  TempChoice choice;
  for (const TempCandidate& c : TempCandidates()) {
    std::string why = WhyUnusable(c.host);
    if (why.empty()) {
      choice.privateHost = PrivateDirectoryUnder(c.host);
      if (!choice.privateHost.empty()) return choice;
      why = "no file can be made in it";
    }
    if (c.variable) choice.refused.push_back({c.variable, c.value, why});
  }
  return choice;
}

}  // namespace

std::string win::PrivateTempWindowsDirectory() {
  const std::string dir = ChooseTempDirectory().privateHost;
  if (dir.empty()) return dir;
  std::string path = win::WindowsPath(dir);
  if (path.empty() || path.back() != '\\') path += '\\';
  return path;
}

std::vector<win::RefusedTempDirectory> win::RefusedTempDirectories() { return ChooseTempDirectory().refused; }

bool win::CreateNewPrivateFile(const std::string& name) {
  // Made as spelled: O_EXCL tells whether this spelling is free.
  const std::string host = win::HostPathOfNewName(name);
  if (host.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST || errno == ELOOP)
      SetLastError(ERROR_FILE_EXISTS);
    else
      win::detail::SetLastErrorFromErrno(errno, host);
    return false;
  }
  ::close(fd);
  return true;
}

std::string win::TempWindowsDirectory() {
  std::string path = win::WindowsPath(TempDirectoryHostPath());
  if (path.empty() || path.back() != '\\') path += '\\';
  return path;
}

std::string win::CurrentWindowsDirectory() {
  std::string cwd = win::CurrentHostDirectory();
  return cwd.empty() ? cwd : win::WindowsPath(cwd);
}

DWORD GetTempPath(DWORD size, LPSTR buffer) {
  return win::detail::CopyOutOrNeeded(win::TempWindowsDirectory(), buffer, size);
}

DWORD GetCurrentDirectory(DWORD size, LPSTR buffer) {
  std::string cwd = win::CurrentWindowsDirectory();
  if (cwd.empty()) {
    win::detail::SetLastErrorFromErrno(errno);
    return 0;
  }
  return win::detail::CopyOutOrNeeded(cwd, buffer, size);
}

BOOL SetCurrentDirectory(LPCSTR dir) {
  std::string host = win::HostPath(dir);
  if (host.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (::chdir(host.c_str()) != 0) {
    win::detail::SetLastErrorFromErrno(errno, host);
    return FALSE;
  }
  return TRUE;
}

// The name is the directory, up to three characters of the prefix, four
// hexadecimal digits and ".TMP". With unique 0 a free number is found and the
// file is created empty, so that the name stays reserved; otherwise the name
// is only composed. `out` holds MAX_PATH characters.
UINT GetTempFileName(LPCSTR dir, LPCSTR prefix, UINT unique, LPSTR out) {
  if (!dir || !out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string hostDir = win::HostPath(*dir ? dir : ".");
  if (!IsDirectory(hostDir)) {
    SetLastError(ERROR_DIRECTORY);
    return 0;
  }
  std::string winDir = win::WindowsPath(hostDir);
  if (winDir.back() != '\\') winDir += '\\';
  std::string pre = prefix ? std::string(prefix).substr(0, 3) : std::string();

  auto compose = [&](UINT number, std::string& fileName) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04X", number & 0xFFFFu);
    fileName = pre + digits + ".TMP";
    return winDir + fileName;
  };

  std::string fileName;
  if (unique != 0) {
    std::string full = compose(unique, fileName);
    if (full.size() >= MAX_PATH) {
      SetLastError(ERROR_BUFFER_OVERFLOW);
      return 0;
    }
    std::memcpy(out, full.c_str(), full.size() + 1);
    return unique & 0xFFFFu;
  }

  UINT start = (GetTickCount() ^ static_cast<UINT>(::getpid())) & 0xFFFFu;
  for (UINT i = 0; i < 0x10000u; ++i) {
    UINT number = (start + i) & 0xFFFFu;
    if (number == 0) continue;
    std::string full = compose(number, fileName);
    if (full.size() >= MAX_PATH) {
      SetLastError(ERROR_BUFFER_OVERFLOW);
      return 0;
    }
    std::string hostFile = hostDir + "/" + fileName;
    int fd = ::open(hostFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      std::memcpy(out, full.c_str(), full.size() + 1);
      return number;
    }
    if (errno != EEXIST) {
      win::detail::SetLastErrorFromErrno(errno, hostFile);
      return 0;
    }
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}
