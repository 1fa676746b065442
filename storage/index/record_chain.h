// The values of a key that has more than one, kept in chain blocks of the
// index file beside the tree. A chain block (type 13):
//
//   0  u16 type 13     2  u16 slots used k
//   4 + 6 s  slot s (1..k): u8 flags, u8 high flags, u32 value
//
// Slot s exists only while its six bytes lie within the block (4 + 6 s + 6
// at most the block size). A chain is a run
// of slots in insertion order; a slot with the continuation flag sends the
// walk on to the slot its value names, the slot with the last flag ends it.
// A chain id is the block number in its low 16 bits, the slot in the high 16.
//
// A continuation only ever leads forward: to a later slot of its own block
// (the last value moved to the block's end) or to slot 1 of a later block
// (a new block, made after every block there is). A walk that would go
// anywhere else, or on for longer than the file has slots, meets damage; so
// does one that meets a slot whose flags no writer leaves (a continuation
// also marked deleted or last, or bit 3 set).
#pragma once

#include <cstdint>
#include <vector>

#include "storage/index/chain_ends.h"
#include "storage/index/index_entry.h"
#include "win/types.h"

class BlockPool;

class RecordChain {
 public:
  static constexpr WORD kType = 13;
  enum Offset : int { kTypeAt = 0, kCountAt = 2, kSlotBase = 4, kSlotSize = 6 };

  static DWORD makeId(WORD block, int slot) { return block | (static_cast<DWORD>(slot) << 16); }
  static int slotsPerBlock(int blockSize) { return (blockSize - kSlotBase) / kSlotSize - 1; }

  void bind(BlockPool* pool);

  // Appends a value. With `chainId` 0 a new chain is started (in the chain
  // block allocated last while it has room); otherwise the value goes after
  // the chain's last slot. `chainId` then holds the new slot's id (for a new
  // chain: the chain's id). 0, or -1 when a block cannot be read or written.
  int append(const IndexEntry& entry, DWORD& chainId);
  // The next live value: from the chain whose id `pair.value` holds, or on
  // from the current slot. -1 at the end.
  int next(IndexEntry& pair, bool fromCurrent);
  // Every live value of the chain `chainId` whose high flags are not
  // `skippedKind`, appended to `out` in chain order: the slots of a block
  // are read in one go, the block fetched once for each run of them. 0, or
  // -1 (with broken()) when the chain cannot be walked to its end; what was
  // appended before the break stays. The cursor of next() is left alone.
  int liveValues(DWORD chainId, BYTE skippedKind, std::vector<DWORD>& out);
  // The `limit` lowest of the chain's live values whose high flags are not
  // `skippedKind`, each once, appended to `out` ascending: for a reader that
  // keeps no more than `limit` of a key's values in order, without holding
  // them all. Every block of the chain is read all the same, as a value
  // filed last may be the lowest. 0, or -1 (with broken()) as liveValues.
  int lowestValues(DWORD chainId, BYTE skippedKind, size_t limit, std::vector<DWORD>& out);
  // Marks the current slot deleted.
  int remove();
  // The id of the current slot.
  DWORD currentId() const { return makeId(block_, slot_); }
  // The newest live value of the chain `chainId`; the current slot ends on it.
  int newest(DWORD chainId, IndexEntry& out);
  // A walk met a block that is not a chain block, a slot out of range, or
  // went on longer than the file has slots.
  bool broken() const { return broken_; }

 private:
  // Whether `buf` is a chain block (broken() when it is not).
  bool soundChainBlock(const BYTE* buf);
  BYTE* chainBlock(WORD block);
  // The same through BlockPool::peek(), valid until the next block read.
  const BYTE* passingChainBlock(WORD block);
  // Whether a continuation in slot `slot` of `block` may lead to `to`.
  static bool leadsForward(WORD block, int slot, DWORD to);
  int walk(WORD block, int slot, bool skipFirst);
  // Hands `visit` every live value of the chain whose high flags are not
  // `skippedKind`, in chain order; 0, or -1 (broken()) at damage.
  template <class Visit>
  int forEachLive(DWORD chainId, BYTE skippedKind, Visit visit);
  // The chain's last slot: as remembered, or found by a walk (remembered
  // then with `remember`).
  int lastSlot(DWORD chainId, WORD& block, int& slot, bool remember);
  // The chain's last slot as remembered, when that slot still ends a chain.
  bool rememberedEnd(DWORD chainId, WORD& block, int& slot);
  // Forgets every remembered end when the pool's blocks may no longer be the
  // ones they were remembered from.
  void checkEpoch();
  long walkLimit() const;
  int fail();

  // Values after which a list of them is a long one, given its room at once
  // (for up to kMostReserved values).
  static constexpr size_t kLongChain = 256;
  static constexpr size_t kMostReserved = 65536;

  BlockPool* pool_ = nullptr;
  WORD block_ = 0;
  int slot_ = 0;
  // Steps left for the walk through the chain begun last: the walks of one
  // chain share one bound, however the caller steps through it.
  long stepsLeft_ = 0;
  bool broken_ = false;
  // Where the chains this object appended to end, so that adding to a long
  // chain (a common word, a large collection's members) does not walk it
  // from its head each time: appending would slow down as the file grows.
  // Only ever appended after, never overwritten by another chain, a chain's
  // last slot stays its last until this object appends to it. A new binding
  // (another writer changed the file) or a change the pool gave up or read
  // again (its blocks may be taken back and handed out anew) forgets them.
  ChainEnds ends_;
  std::uint64_t epoch_ = 0;
};
