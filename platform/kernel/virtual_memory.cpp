// VirtualAlloc and VirtualFree on anonymous mappings. Windows frees a
// region by its base alone, so each region's length is kept here.
#include <sys/mman.h>

#include <cstdint>
#include <map>
#include <mutex>

#include "win/kernel.h"

namespace {

constexpr std::uintptr_t kLargePage = 2 * 1024 * 1024;

std::mutex g_mutex;
std::map<void*, std::size_t>& Regions() {
  static std::map<void*, std::size_t> regions;
  return regions;
}

// Committed pages are about to be written: they are faulted in at once,
// in one call rather than a fault for every 4 KiB page. In small pages, not
// large ones: a large page needs 2 MiB of free memory in one piece, which a
// virtual machine's host takes back while it lies free, and a first touch
// of such memory costs the host's faults as well (a 1 MB text's first open
// spent 40 % of its time zeroing large pages). Small pages come first from
// the pieces the guest keeps.
void Populate(void* p, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  // Only advice: an older kernel faults the pages in as they are touched.
  (void)madvise(p, bytes, MADV_POPULATE_WRITE);
#else
  (void)p;
  (void)bytes;
#endif
}

// `bytes` of fresh pages starting on a 2 MiB boundary: the mapping is made
// one large page longer and what lies outside the aligned room is returned.
void* MapAligned(std::size_t bytes) {
  void* raw = mmap(nullptr, bytes + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto at = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t start = (at + kLargePage - 1) & ~(kLargePage - 1);
  if (start > at) munmap(raw, start - at);
  if (const std::uintptr_t tail = at + kLargePage - start; tail > 0)
    munmap(reinterpret_cast<void*>(start + bytes), tail);
  return reinterpret_cast<void*>(start);
}

}  // namespace

LPVOID VirtualAlloc(LPVOID address, DWORD_PTR bytes, DWORD type, DWORD protect) {
  if (address || bytes == 0 || (type & (MEM_COMMIT | MEM_RESERVE)) != (MEM_COMMIT | MEM_RESERVE) ||
      protect != PAGE_READWRITE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  void* p = nullptr;
  if (bytes >= kLargePage) {
    p = MapAligned(bytes);
  } else {
    p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) p = nullptr;
  }
  if (!p) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  Populate(p, bytes);
  std::lock_guard<std::mutex> lock(g_mutex);
  Regions()[p] = bytes;
  return p;
}

BOOL VirtualFree(LPVOID address, DWORD_PTR bytes, DWORD freeType) {
  std::size_t length = 0;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = Regions().find(address);
    if (it == Regions().end() || bytes != 0 || freeType != MEM_RELEASE) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    length = it->second;
    Regions().erase(it);
  }
  return munmap(address, length) == 0;
}
