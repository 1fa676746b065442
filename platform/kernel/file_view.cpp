#include "win/file_view.h"

#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "errno_map.h"
#include "open_files.h"
#include "win/kernel.h"

namespace {

// A copy into a view under way: a bus error at an address it writes ends
// the copy rather than the process.
struct Guard {
  sigjmp_buf resume;
  const unsigned char* from;
  const unsigned char* to;
};

// Each thread's own copy: a bus error is delivered to the thread whose
// access faulted, so the handler finds the copy it interrupted there,
// whatever another thread is copying meanwhile. Initial-exec, so that the
// handler's look at it allocates nothing.
__attribute__((tls_model("initial-exec"))) thread_local Guard* volatile tGuard = nullptr;
struct sigaction gBefore;

void OnBusError(int signal, siginfo_t* info, void* context) {
  Guard* guard = tGuard;
  const auto* at = static_cast<const unsigned char*>(info->si_addr);
  if (guard && at >= guard->from && at < guard->to) {
    tGuard = nullptr;
    siglongjmp(guard->resume, 1);
  }
  // Not a copy of ours: as the handler before would have had it. A fault
  // comes back when the handler returns, so one that was ignored or left to
  // the default ends the process as it would have.
  if ((gBefore.sa_flags & SA_SIGINFO) != 0 && gBefore.sa_sigaction) {
    gBefore.sa_sigaction(signal, info, context);
  } else if (gBefore.sa_handler != SIG_DFL && gBefore.sa_handler != SIG_IGN) {
    gBefore.sa_handler(signal);
  } else {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigaction(SIGBUS, &fallback, nullptr);
  }
}

bool InstallGuard() {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    // Not blocked while it runs: leaving it by a jump needs no mask put back.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGBUS, &action, &gBefore) == 0;
  }();
  return installed;
}

bool GuardedCopy(unsigned char* to, const void* from, size_t bytes) {
  Guard guard;
  guard.from = to;
  guard.to = to + bytes;
  if (sigsetjmp(guard.resume, 0) != 0) return false;
  tGuard = &guard;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(to, from, bytes);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  tGuard = nullptr;
  return true;
}

// Page faults this thread took so far, -1 when they cannot be counted.
long ThreadTraps() {
  rusage usage{};
  return ::getrusage(RUSAGE_THREAD, &usage) == 0 ? usage.ru_minflt + usage.ru_majflt : -1;
}

}  // namespace

namespace win {

BOOL FileView::Open(HFILE file, DWORD bytes) {
  Close();
  if (!detail::KnownFile(file)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  struct stat st;
  const int flags = ::fcntl(file, F_GETFL);
  if (bytes == 0 || flags < 0 || (flags & O_ACCMODE) != O_RDWR || ::fstat(file, &st) != 0 || !S_ISREG(st.st_mode)) {
    SetLastError(bytes == 0 ? ERROR_INVALID_PARAMETER : ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!InstallGuard()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  void* base = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
  if (base == MAP_FAILED) {
    detail::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  base_ = static_cast<unsigned char*>(base);
  size_ = bytes;
  return TRUE;
}

void FileView::Close() {
  if (base_) ::munmap(base_, size_);
  base_ = nullptr;
  size_ = 0;
  trapsBefore_ = -1;
}

void FileView::BeginWrites() { trapsBefore_ = base_ ? ThreadTraps() : -1; }

void FileView::EndWrites(DWORD bytes) {
  const long before = trapsBefore_;
  trapsBefore_ = -1;
  if (!base_ || before < 0 || bytes == 0) return;
  const long traps = ThreadTraps();
  if (traps < 0 || traps - before <= kTrapsBeforeRearming) return;
#ifdef MADV_POPULATE_WRITE
  // Past the file's end (another handle cut it) the call fails without a
  // signal, and the next copy there fails as it would have.
  (void)::madvise(base_, std::min(bytes, size_), MADV_POPULATE_WRITE);
#endif
}

BOOL FileView::Write(DWORD offset, const void* data, DWORD bytes) {
  if (!base_ || offset > size_ || bytes > size_ - offset || (bytes != 0 && !data)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (bytes != 0 && !GuardedCopy(base_ + offset, data, bytes)) {
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  return TRUE;
}

}  // namespace win
