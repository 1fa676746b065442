#include "framework/temp_files.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "win/kernel.h"
#include "win/path_map.h"

namespace {

// Tries before giving up: with 2^32 names a clash is rare, and a run of
// clashes means names are being planted faster than drawn.
constexpr int kAttempts = 64;

CString RandomDigits() {
  static std::random_device source;
  char number[16];
  std::snprintf(number, sizeof number, "%08X", static_cast<unsigned>(source()));
  return CString(number);
}

}  // namespace

CString GetTempDirectory() { return CString(win::PrivateTempWindowsDirectory()); }

CString TempDirectoryNote() {
  const std::vector<win::RefusedTempDirectory> refused = win::RefusedTempDirectories();
  if (refused.empty()) return CString();
  std::string note = "temporary files: ";
  for (size_t i = 0; i < refused.size(); ++i) {
    const win::RefusedTempDirectory& r = refused[i];
    note += (i > 0 ? ", " : "") + r.variable + " \"" + r.value + "\" cannot be used (" + r.reason + ")";
  }
  const std::string dir = win::PrivateTempWindowsDirectory();
  note += dir.empty() ? std::string("; no other folder serves") : "; they go to " + win::ShownPath(dir);
  return CString(note);
}

CString MakeTempName(const CString& prefix, const CString& suffix, bool make) {
  const CString dir = GetTempDirectory();
  if (dir.IsEmpty()) return CString();
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const CString base = dir + prefix + RandomDigits();
    const CString full = base + suffix;
    if (!make) {
      CString probe = full;
      probe.Remove('*');
      if (GetFileAttributes(base) == INVALID_FILE_ATTRIBUTES && GetFileAttributes(probe) == INVALID_FILE_ATTRIBUTES)
        return full;
      continue;
    }
    if (win::CreateNewPrivateFile(full.str())) return full;
    if (GetLastError() != ERROR_FILE_EXISTS) return CString();
  }
  return CString();
}

CString MakeTempFileName(const CString& extension) { return MakeTempName(CString(), "." + extension, true); }

namespace {

// The guards alive, newest last; one thread.
std::vector<TempFileGuard*>& Guards() {
  static auto* guards = new std::vector<TempFileGuard*>;  // used by the exit clean-up
  return *guards;
}

void DeleteIfThere(const CString& name) {
  if (!name.IsEmpty() && GetFileAttributes(name.c_str()) != INVALID_FILE_ATTRIBUTES) DeleteFile(name.c_str());
}

}  // namespace

TempFileGuard::TempFileGuard(const CString& name) : name_(name) { Guards().push_back(this); }

TempFileGuard::~TempFileGuard() {
  std::vector<TempFileGuard*>& guards = Guards();
  guards.erase(std::remove(guards.begin(), guards.end(), this), guards.end());
  deleteUnlessKept();
}

void TempFileGuard::keep() { kept_ = true; }

void TempFileGuard::deleteUnlessKept() {
  if (!kept_) DeleteIfThere(name_);
}

void DeleteGuardedTempFiles() {
  for (TempFileGuard* guard : Guards()) guard->deleteUnlessKept();
}
