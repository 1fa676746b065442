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
  // Only advice: without large pages the region is served in small ones.
  (void)madvise(reinterpret_cast<void*>(start), bytes, MADV_HUGEPAGE);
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
