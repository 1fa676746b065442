#include "storage/index/record_chain.h"

#include <algorithm>
#include <cstring>

#include "core/services/le_numbers.h"
#include "storage/index/block_bytes.h"
#include "storage/index/block_pool.h"

namespace {

constexpr BYTE kSpareFlag = 0x08;

BYTE* slotAt(BYTE* block, int slot) { return block + RecordChain::kSlotBase + RecordChain::kSlotSize * slot; }
const BYTE* slotAt(const BYTE* block, int slot) {
  return block + RecordChain::kSlotBase + RecordChain::kSlotSize * slot;
}

IndexEntry readSlot(const BYTE* block, int slot) {
  const BYTE* q = slotAt(block, slot);
  IndexEntry e;
  e.flags = getByte(q);
  e.highFlags = getByte(q);
  e.value = getLongLE(q);
  return e;
}

void writeSlot(BYTE* block, int slot, const IndexEntry& e) {
  BYTE* q = slotAt(block, slot);
  putByte(q, e.flags);
  putByte(q, e.highFlags);
  putLongLE(q, e.value);
}

int usedSlots(const BYTE* block) { return wordAt(block, RecordChain::kCountAt); }

// Sorts `out` from `start` on, each value once, and cuts it to the lowest
// `limit`.
void keepLowest(std::vector<DWORD>& out, size_t start, size_t limit) {
  const auto from = out.begin() + static_cast<std::ptrdiff_t>(start);
  std::sort(from, out.end());
  out.erase(std::unique(from, out.end()), out.end());
  if (out.size() - start > limit) out.resize(start + limit);
}

// Whether a slot's flags are ones a writer leaves: a value (live or
// deleted, the chain's last or not) or a continuation alone. A
// continuation also marked deleted or last, or the spare bit 3, is no slot
// a writer made: changed bytes.
bool writtenFlags(BYTE flags) {
  const BYTE bits = flags & IndexEntry::kIndexBits;
  return bits == IndexEntry::kChained || (bits & (IndexEntry::kChained | kSpareFlag)) == 0;
}

// What a reader sees of a slot: the caller's flag bits only.
IndexEntry presented(IndexEntry e) {
  e.flags &= static_cast<BYTE>(~(IndexEntry::kDeleted | IndexEntry::kChained | IndexEntry::kLast));
  return e;
}

}  // namespace

int RecordChain::fail() {
  broken_ = true;
  return -1;
}

bool RecordChain::leadsForward(WORD block, int slot, DWORD to) {
  const WORD toBlock = static_cast<WORD>(to & 0xFFFF);
  const int toSlot = static_cast<int>(to >> 16);
  return toBlock == block ? toSlot > slot : toBlock > block && toSlot == 1;
}

long RecordChain::walkLimit() const {
  return (static_cast<long>(pool_->lastBlock()) + 1) * slotsPerBlock(pool_->blockSize()) + 1;
}

bool RecordChain::soundChainBlock(const BYTE* buf) {
  if (!buf || wordAt(buf, kTypeAt) != kType || usedSlots(buf) > slotsPerBlock(pool_->blockSize())) {
    broken_ = true;
    return false;
  }
  return true;
}

BYTE* RecordChain::chainBlock(WORD block) {
  if (!pool_) return nullptr;
  BYTE* buf = pool_->get(block, 1);
  return soundChainBlock(buf) ? buf : nullptr;
}

const BYTE* RecordChain::passingChainBlock(WORD block) {
  if (!pool_) return nullptr;
  const BYTE* buf = pool_->peek(block);
  return soundChainBlock(buf) ? buf : nullptr;
}

int RecordChain::walk(WORD block, int slot, bool skipFirst) {
  // A reader steps through a chain a value at a time, or takes the first
  // value of the chains of many words: the blocks are looked at in passing.
  if (skipFirst) {
    const BYTE* buf = passingChainBlock(block);
    if (!buf || slot < 1 || slot > usedSlots(buf)) return fail();
    if (readSlot(buf, slot).flags & IndexEntry::kLast) return -1;
    ++slot;
  }
  for (;;) {
    if (stepsLeft_-- <= 0) return fail();
    const BYTE* buf = passingChainBlock(block);
    if (!buf || slot < 1 || slot > usedSlots(buf)) return fail();
    BYTE f = readSlot(buf, slot).flags;
    if (!writtenFlags(f)) return fail();
    if (f & IndexEntry::kLast) {
      if (f & IndexEntry::kDeleted) return -1;
    } else if (f & IndexEntry::kDeleted) {
      ++slot;
      continue;
    } else if (f & IndexEntry::kChained) {
      DWORD id = readSlot(buf, slot).value;
      if (!leadsForward(block, slot, id)) return fail();
      block = static_cast<WORD>(id & 0xFFFF);
      slot = static_cast<int>(id >> 16);
      continue;
    }
    block_ = block;
    slot_ = slot;
    return 0;
  }
}

int RecordChain::next(IndexEntry& pair, bool fromCurrent) {
  int r;
  if (fromCurrent) {
    r = walk(block_, slot_, true);
  } else {
    stepsLeft_ = walkLimit();
    broken_ = false;
    r = walk(static_cast<WORD>(pair.value & 0xFFFF), static_cast<int>(pair.value >> 16), false);
  }
  if (r != 0) return -1;
  const BYTE* buf = passingChainBlock(block_);
  if (!buf) return -1;
  pair = presented(readSlot(buf, slot_));
  return 0;
}

template <class Visit>
int RecordChain::forEachLive(DWORD chainId, BYTE skippedKind, Visit visit) {
  broken_ = false;
  long steps = walkLimit();
  WORD block = static_cast<WORD>(chainId & 0xFFFF);
  int slot = static_cast<int>(chainId >> 16);
  for (;;) {
    // Each block of a chain comes once in a walk of it (a chain only leads
    // forward): it need not stay in the pool.
    const BYTE* buf = passingChainBlock(block);
    if (!buf) return fail();
    const int used = usedSlots(buf);
    // The same steps as walk(), without a look-up of the block per slot.
    for (;;) {
      if (steps-- <= 0 || slot < 1 || slot > used) return fail();
      const BYTE* q = slotAt(buf, slot);
      const BYTE flags = q[0];
      if (!writtenFlags(flags)) return fail();
      const DWORD value = static_cast<DWORD>(q[2]) | static_cast<DWORD>(q[3]) << 8 | static_cast<DWORD>(q[4]) << 16 |
                          static_cast<DWORD>(q[5]) << 24;
      if (!(flags & IndexEntry::kLast) && !(flags & IndexEntry::kDeleted) && (flags & IndexEntry::kChained)) {
        if (!leadsForward(block, slot, value)) return fail();
        const WORD to = static_cast<WORD>(value & 0xFFFF);
        slot = static_cast<int>(value >> 16);
        if (to == block) continue;
        block = to;
        break;
      }
      if (!(flags & IndexEntry::kDeleted) && q[1] != skippedKind) visit(value);
      if (flags & IndexEntry::kLast) return 0;
      ++slot;
    }
  }
}

int RecordChain::liveValues(DWORD chainId, BYTE skippedKind, std::vector<DWORD>& out) {
  // The values go where `out` has room. When the chain holds more, the walk
  // has counted them: `out` takes its room at once and a second walk adds
  // the rest. A list grown as it is read would take up to twice its length
  // in new memory, each page of it a fault the first time it is written,
  // which costs more than reading the blocks again.
  const size_t room = out.capacity() - out.size();
  size_t live = 0;
  if (forEachLive(chainId, skippedKind, [&](DWORD value) {
        if (live++ < room) out.push_back(value);
      }) != 0)
    return -1;
  if (live <= room) return 0;
  // Lists that gather many chains (the words of a prefix) still grow by
  // doubling, not by each chain's length.
  out.reserve(std::max(out.size() + (live - room), 2 * out.capacity()));
  size_t seen = 0;
  return forEachLive(chainId, skippedKind, [&](DWORD value) {
    if (seen++ >= room) out.push_back(value);
  });
}

int RecordChain::lowestValues(DWORD chainId, BYTE skippedKind, size_t limit, std::vector<DWORD>& out) {
  if (limit == 0) return 0;
  const size_t start = out.size();
  // Values filed in order of their ids (as the words of new objects are)
  // come ascending: once `limit` are kept, a later value above them all is
  // passed over, and the list never holds more than it keeps. A value
  // below the last kept one ends that: values are gathered up to twice the
  // limit and cut back to the lowest, distinct, each time.
  bool ascending = true;
  size_t kept = 0;  // while ascending: the values kept, the last of them `last`
  DWORD last = 0;
  bool bounded = false;  // otherwise: `limit` distinct values are kept, none above `bound`
  DWORD bound = 0;
  const int r = forEachLive(chainId, skippedKind, [&](DWORD value) {
    if (ascending) {
      if (kept == 0 || value > last) {
        if (kept == limit) return;
        // A long chain takes the room for all it may keep at once, rather
        // than growing a step at a time (a list that gathers many chains,
        // the words of a prefix, at least doubles).
        if (kept == kLongChain && limit <= kMostReserved && out.capacity() < start + limit)
          out.reserve(std::max(start + limit, 2 * out.capacity()));
        out.push_back(value);
        last = value;
        ++kept;
        return;
      }
      if (value == last) return;
      ascending = false;
      bounded = kept == limit;
      bound = last;
    }
    if (bounded && value >= bound) return;
    out.push_back(value);
    if (out.size() - start >= 2 * limit) {
      keepLowest(out, start, limit);
      bounded = out.size() - start == limit;
      bound = out.back();
    }
  });
  if (!ascending) keepLowest(out, start, limit);
  return r;
}

int RecordChain::newest(DWORD chainId, IndexEntry& out) {
  WORD block;
  int slot;
  if (lastSlot(chainId, block, slot, false) != 0) return -1;
  BYTE* buf = chainBlock(block);
  if (!buf) return -1;
  // The last value is the newest when it is live.
  const IndexEntry e = readSlot(buf, slot);
  if (!(e.flags & (IndexEntry::kDeleted | IndexEntry::kChained))) {
    stepsLeft_ = walkLimit();
    block_ = block;
    slot_ = slot;
    out = presented(e);
    return 0;
  }
  IndexEntry pair;
  pair.value = chainId;
  if (next(pair, false) != 0) return -1;
  do out = pair;
  while (next(pair, true) == 0);
  return 0;
}

int RecordChain::remove() {
  BYTE* buf = chainBlock(block_);
  if (!buf || slot_ < 1 || slot_ > usedSlots(buf)) return -1;
  pool_->aboutToChange(block_);
  slotAt(buf, slot_)[0] |= IndexEntry::kDeleted;
  return pool_->put(block_, buf, pool_->blockSize(), 1, false);
}

void RecordChain::bind(BlockPool* pool) {
  pool_ = pool;
  block_ = 0;
  slot_ = 0;
  broken_ = false;
  ends_.clear();
  epoch_ = pool ? pool->epoch() : 0;
}

void RecordChain::checkEpoch() {
  if (pool_->epoch() == epoch_) return;
  ends_.clear();
  epoch_ = pool_->epoch();
}

bool RecordChain::rememberedEnd(DWORD chainId, WORD& block, int& slot) {
  checkEpoch();
  DWORD end = 0;
  if (!ends_.find(chainId, end)) return false;
  block = static_cast<WORD>(end & 0xFFFF);
  slot = static_cast<int>(end >> 16);
  BYTE* buf = chainBlock(block);
  broken_ = false;
  return buf && slot >= 1 && slot <= usedSlots(buf) && (readSlot(buf, slot).flags & IndexEntry::kLast);
}

int RecordChain::lastSlot(DWORD chainId, WORD& block, int& slot, bool remember) {
  if (rememberedEnd(chainId, block, slot)) return 0;
  broken_ = false;
  block = static_cast<WORD>(chainId & 0xFFFF);
  slot = static_cast<int>(chainId >> 16);
  for (long steps = walkLimit(); steps > 0; --steps) {
    BYTE* buf = chainBlock(block);
    if (!buf || slot < 1 || slot > usedSlots(buf)) return fail();
    IndexEntry e = readSlot(buf, slot);
    if (!writtenFlags(e.flags)) return fail();
    if (e.flags & IndexEntry::kLast) {
      if (remember) ends_.remember(chainId, makeId(block, slot));
      return 0;
    }
    if (!(e.flags & IndexEntry::kDeleted) && (e.flags & IndexEntry::kChained)) {
      if (!leadsForward(block, slot, e.value)) return fail();
      block = static_cast<WORD>(e.value & 0xFFFF);
      slot = static_cast<int>(e.value >> 16);
    } else {
      ++slot;
    }
  }
  return fail();
}

int RecordChain::append(const IndexEntry& entry, DWORD& chainId) {
  if (!pool_) return -1;
  IndexEntry fresh = entry;
  fresh.flags = static_cast<BYTE>((entry.flags & 0xF4) | IndexEntry::kLast);
  int capacity = slotsPerBlock(pool_->blockSize());

  if (chainId == 0) {
    WORD block = pool_->header().chainBlock;
    BYTE* buf = block ? chainBlock(block) : nullptr;
    bool fresh_block = !buf || usedSlots(buf) + 1 > capacity;
    if (fresh_block) {
      pool_->beginChange();
      if (pool_->newNode(kType, block) != 0 || !(buf = pool_->get(block, 1))) {
        pool_->endChange();
        return -1;
      }
      setWordAt(buf, kCountAt, 0);
    } else {
      pool_->aboutToChange(block);
    }
    int slot = usedSlots(buf) + 1;
    writeSlot(buf, slot, fresh);
    setWordAt(buf, kCountAt, static_cast<WORD>(slot));
    int r = pool_->put(block, buf, pool_->blockSize(), 1, false);
    if (fresh_block && pool_->endChange() != 0) r = -1;
    if (r != 0) return -1;
    chainId = makeId(block, slot);
    block_ = block;
    slot_ = slot;
    return 0;
  }

  const DWORD head = chainId;
  WORD block;
  int slot;
  if (lastSlot(chainId, block, slot, true) != 0) return -1;
  BYTE* buf = chainBlock(block);
  if (!buf) return -1;
  pool_->aboutToChange(block);
  int used = usedSlots(buf);

  if (slot == used && used + 1 <= capacity) {
    // Room right after the last value.
    slotAt(buf, slot)[0] &= static_cast<BYTE>(~IndexEntry::kLast);
    writeSlot(buf, used + 1, fresh);
    setWordAt(buf, kCountAt, static_cast<WORD>(used + 1));
    if (pool_->put(block, buf, pool_->blockSize(), 1, false) != 0) return -1;
    slot = used + 1;
  } else if (slot != used && used + 2 <= capacity) {
    // Another chain follows: the last value moves to the end of the block,
    // its old slot sends the walk there, and the new value follows it.
    IndexEntry moved = readSlot(buf, slot);
    moved.flags &= static_cast<BYTE>(~IndexEntry::kLast);
    writeSlot(buf, used + 1, moved);
    writeSlot(buf, slot, IndexEntry{IndexEntry::kChained, 0, makeId(block, used + 1)});
    writeSlot(buf, used + 2, fresh);
    setWordAt(buf, kCountAt, static_cast<WORD>(used + 2));
    if (pool_->put(block, buf, pool_->blockSize(), 1, false) != 0) return -1;
    slot = used + 2;
  } else {
    // The block is full: the last value and the new one go to a new block.
    pool_->beginChange();
    pool_->lock(block);
    WORD added;
    BYTE* next = nullptr;
    int r = pool_->newNode(kType, added);
    if (r == 0 && !(next = pool_->get(added, 1))) r = -1;
    if (r == 0) {
      IndexEntry moved = readSlot(buf, slot);
      moved.flags &= static_cast<BYTE>(~IndexEntry::kLast);
      writeSlot(next, 1, moved);
      writeSlot(next, 2, fresh);
      setWordAt(next, kCountAt, 2);
      r = pool_->put(added, next, pool_->blockSize(), 1, false);
    }
    if (r == 0) {
      writeSlot(buf, slot, IndexEntry{IndexEntry::kChained, 0, makeId(added, 1)});
      r = pool_->put(block, buf, pool_->blockSize(), 1, false);
    }
    pool_->unlock(block);
    if (pool_->endChange() != 0) r = -1;
    if (r != 0) return -1;
    block = added;
    slot = 2;
  }
  ends_.remember(head, makeId(block, slot));
  chainId = makeId(block, slot);
  block_ = block;
  slot_ = slot;
  return 0;
}
