#include "text/atom/atom_pool.h"

#include <cstdint>
#include <cstdlib>

#include "win/kernel.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEMRA_POOL_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZEMRA_POOL_ASAN 1
#endif
#ifdef ZEMRA_POOL_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
// The leak checker looks for pointers in the heap, not in regions mapped
// by hand: without this, what a live document's atoms in a big block hold
// on the heap (a word's spans, a tab mark's name) would be called leaked.
#define POOL_WATCH(p, n) __lsan_register_root_region(p, n)
#define POOL_UNWATCH(p, n) __lsan_unregister_root_region(p, n)
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#define POOL_WATCH(p, n) ((void)(p), (void)(n))
#define POOL_UNWATCH(p, n) ((void)(p), (void)(n))
#endif

namespace {

// A small document takes a block of 64 KiB and perhaps one of 128 KiB; a
// bigger one goes on in blocks of 2 MiB. A first open touches every page
// of the blocks for the first time, and a fault for each 4 KiB page costs
// more than the building (512 for every 2 MiB): the big blocks are
// committed regions, whose pages the system brings in with one call each.
// Small blocks growing up to 1 MiB before the first big one cost a large
// document some 500 small faults.
constexpr std::size_t kFirstBlockBytes = 64 * 1024;
constexpr std::size_t kSmallBlocks = 2;
constexpr std::size_t kHugeBytes = 2 * 1024 * 1024;
// The objects hold pointers and 32-bit numbers at most: 8-byte steps
// waste less than the heap's 16.
constexpr std::size_t kGrain = 8;
constexpr std::size_t kClasses = AtomPool::kLargest / kGrain;
// Arrays above kLargest and up to kLargestPiece are cut from the blocks
// too, in powers of two from 2 KiB, each size with its own free list: a
// growing array leaves its old room for the next array to reach that
// size. From the heap, a large document's line records went into fresh
// small pages, a fault for every 4 KiB, at each doubling.
constexpr std::size_t kFirstPieceShift = 11;
constexpr std::size_t kLargestPiece = std::size_t{1} << 20;
constexpr std::size_t kPieceClasses = 20 - kFirstPieceShift + 1;
static_assert(AtomPool::kLargest < (std::size_t{1} << kFirstPieceShift));

struct FreeSlot {
  FreeSlot* next;
};

struct Block {
  Block* next;
  std::size_t bytes;
};

constexpr std::size_t kHeaderBytes = (sizeof(Block) + kGrain - 1) / kGrain * kGrain;

// Objects of every size are cut one after the other from the newest
// block, so that what is made together (a word, its span and its run) lies
// together; given back, an object waits on the free list of its size.
struct Pool {
  FreeSlot* free[kClasses] = {};
  FreeSlot* pieces[kPieceClasses] = {};
  char* bump = nullptr;  // the rest of the newest block, never handed out
  char* end = nullptr;
  Block* blocks = nullptr;
  std::size_t live = 0;
  std::size_t blockCount = 0;
};

Pool& ThePool() {
  // Never destroyed: objects may be freed by static destructors after this
  // file's statics are gone.
  static Pool* pool = new Pool;
  return *pool;
}

std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }
std::size_t SlotBytes(std::size_t sizeClass) { return (sizeClass + 1) * kGrain; }
// For kLargest < size <= kLargestPiece.
std::size_t PieceClassOf(std::size_t size) {
  std::size_t k = 0;
  while ((std::size_t{1} << (k + kFirstPieceShift)) < size) ++k;
  return k;
}
std::size_t PieceBytes(std::size_t pieceClass) { return std::size_t{1} << (pieceClass + kFirstPieceShift); }
// Above kLargestPiece an array has a region of its own, in whole blocks.
std::size_t RegionBytes(std::size_t size) { return (size + kHugeBytes - 1) / kHugeBytes * kHugeBytes; }

// The big blocks are the system's committed regions (brought in with one
// call per 2 MiB rather than 512 faults).
void* NewRoom(std::size_t bytes) {
  if (bytes < kHugeBytes) return std::malloc(bytes);
  void* room = VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (room) POOL_WATCH(room, bytes);
  return room;
}

void FreeRoom(void* p, std::size_t bytes) {
  if (bytes < kHugeBytes) {
    std::free(p);
    return;
  }
  POOL_UNWATCH(p, bytes);
  VirtualFree(p, 0, MEM_RELEASE);
}

// A block with room for at least `least` bytes.
bool NewBlock(Pool& pool, std::size_t least) {
  std::size_t bytes = pool.blockCount >= kSmallBlocks ? kHugeBytes : kFirstBlockBytes << pool.blockCount;
  if (bytes - kHeaderBytes < least) bytes = kHugeBytes;
  auto* b = static_cast<Block*>(NewRoom(bytes));
  if (!b) return false;
  b->bytes = bytes;
  b->next = pool.blocks;
  pool.blocks = b;
  ++pool.blockCount;
  pool.bump = reinterpret_cast<char*>(b) + kHeaderBytes;
  pool.end = reinterpret_cast<char*>(b) + bytes;
  POOL_POISON(pool.bump, static_cast<std::size_t>(pool.end - pool.bump));
  return true;
}

// Every object is back: all blocks go to the heap.
void ReleaseAll(Pool& pool) {
  while (Block* b = pool.blocks) {
    pool.blocks = b->next;
    const std::size_t bytes = b->bytes;
    POOL_UNPOISON(b, bytes);
    FreeRoom(b, bytes);
  }
  pool.blockCount = 0;
  pool.bump = pool.end = nullptr;
  for (FreeSlot*& f : pool.free) f = nullptr;
  for (FreeSlot*& f : pool.pieces) f = nullptr;
}

// `bytes` from the free list `slot` or else from the newest block (the
// rest of a block too small for it is left unused); null when no memory
// is left.
void* Take(Pool& pool, FreeSlot*& slot, std::size_t bytes) {
  void* p;
  if (FreeSlot* f = slot) {
    POOL_UNPOISON(f, bytes);
    slot = f->next;
    p = f;
  } else {
    if (static_cast<std::size_t>(pool.end - pool.bump) < bytes && !NewBlock(pool, bytes)) return nullptr;
    p = pool.bump;
    POOL_UNPOISON(p, bytes);
    pool.bump += bytes;
  }
  ++pool.live;
  return p;
}

void Give(Pool& pool, FreeSlot*& slot, void* p, std::size_t bytes) {
  auto* f = static_cast<FreeSlot*>(p);
  f->next = slot;
  slot = f;
  POOL_POISON(p, bytes);
  if (--pool.live == 0) ReleaseAll(pool);
}

}  // namespace

void* AtomPool::Allocate(std::size_t size) noexcept {
  if (size > kLargest) return ::operator new(size, std::nothrow);
  Pool& pool = ThePool();
  const std::size_t k = ClassOf(size);
  return Take(pool, pool.free[k], SlotBytes(k));
}

void AtomPool::Free(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (size > kLargest) {
    ::operator delete(p);
    return;
  }
  Pool& pool = ThePool();
  const std::size_t k = ClassOf(size);
  Give(pool, pool.free[k], p, SlotBytes(k));
}

// Most arrays stay small (the records of a paragraph's lines): those are
// cut from the blocks like atoms, so that growing one is a pointer swap on
// a free list rather than a trip through the heap, which in a fresh
// process also faults in the heap's pages one by one.
void* AtomPool::AllocateLarge(std::size_t bytes) noexcept {
  if (bytes <= kLargest) return Allocate(bytes);
  if (bytes > kLargestPiece) return bytes <= SIZE_MAX - kHugeBytes ? NewRoom(RegionBytes(bytes)) : nullptr;
  Pool& pool = ThePool();
  const std::size_t k = PieceClassOf(bytes);
  return Take(pool, pool.pieces[k], PieceBytes(k));
}
void AtomPool::FreeLarge(void* p, std::size_t bytes) noexcept {
  if (!p) return;
  if (bytes <= kLargest) {
    Free(p, bytes);
  } else if (bytes > kLargestPiece) {
    FreeRoom(p, RegionBytes(bytes));
  } else {
    Pool& pool = ThePool();
    const std::size_t k = PieceClassOf(bytes);
    Give(pool, pool.pieces[k], p, PieceBytes(k));
  }
}

std::size_t AtomPool::LiveObjects() noexcept { return ThePool().live; }
std::size_t AtomPool::Blocks() noexcept { return ThePool().blockCount; }
