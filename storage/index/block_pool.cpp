#include "storage/index/block_pool.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

#include "core/services/le_numbers.h"
#include "storage/index/block_io.h"
#include "storage/index/index_journal.h"
#include "win/file_transfer.h"
#include "win/kernel.h"

int BlockPool::readHeader(HFILE file) {
  BYTE bytes[IndexHeader::kStampedSize] = {};
  // One read for the header and the stamp after it; a file that ends with
  // its header has no stamp.
  const long got = block_io::readSomeAt(file, 0, bytes, IndexHeader::kStampedSize);
  if (got < IndexHeader::kSize) return -1;
  IndexHeader h = IndexHeader::decode(bytes);
  if (!validBlockSize(h.blockSize)) return -1;
  const bool stamped = got == IndexHeader::kStampedSize;
  const BYTE* stamp = bytes + IndexHeader::kStampAt;
  h.boundsKept = stamped && h.stampMatches(stamp);
  const BYTE* mark = stamp;
  const DWORD marked = getLongLE(mark);
  staleStamp_ = stamped && !h.boundsKept && (marked == IndexHeader::kStampMark || marked == IndexHeader::kBrokenMark);
  header_ = h;
  written_ = h;
  return 0;
}

int BlockPool::init(HFILE file, int slotCount, int blockSize, bool writeBack, bool rebind) {
  if (bound()) {
    writeBack_ = writeBack;
    if (file != file_) closeView();
    file_ = file;
    if (rebind) emptySlots();
    return 0;
  }
  if (slotCount < 1 || blockSize < 1 || file < 0 || !validBlockSize(blockSize)) return -1;
  ageCounter_ = 0;
  // Buffers of another block size cannot serve this file. Slots beyond
  // those already made are made as blocks come: a pool allowed thousands of
  // blocks over a small file holds a table the size of the file's use.
  if (blockSize != blockSize_) slots_.clear();
  capacity_ = static_cast<size_t>(std::min(slotCount, static_cast<int>(kMaxSlots)));
  if (slots_.size() > capacity_) slots_.resize(capacity_);
  slotOf_.clear();
  dirty_.clear();
  nextFresh_ = 0;
  locked_ = buffered_ = 0;
  for (Slot& s : slots_) {
    s.block = 0;
    s.age = 0;
    s.dirty = s.locked = s.checked = s.unusable = false;
    if (s.buffer) ++buffered_;
  }
  requeue();
  blockSize_ = blockSize;
  writeBack_ = writeBack;
  fileLength_ = block_io::lengthOf(file);
  if (fileLength_ < 0) return -1;
  closeView();
  file_ = file;
  broken_ = full_ = cutShort_ = wroteUnlooked_ = false;
  changeDepth_ = 0;
  ++epoch_;
  changesKnown_ = false;
  forgetLooks();
  computeLastBlock();
  return 0;
}

void BlockPool::computeLastBlock() {
  LONG blocks = fileLength_ / blockSize_;
  lastBlock_ = static_cast<WORD>(std::clamp<LONG>(blocks - 1, 0, kHighestBlock));
}

void BlockPool::unbind() {
  closeView();
  emptySlots();
  changesKnown_ = false;
  file_ = HFILE_ERROR;
  sequenced_ = changing_ = verifyReads_ = unverified_ = false;
  fileReads_.clear();
  readsUnlikePrints_.clear();
  forgetLooks();
  journal_ = nullptr;
  changes_ = nullptr;
  changeDepth_ = 0;
  broken_ = full_ = cutShort_ = wroteUnlooked_ = false;
}

void BlockPool::release() {
  closeView();
  slots_.clear();
  passing_.release();
  capacity_ = 0;
  slotOf_.clear();
  dirty_.clear();
  ages_ = {};
  nextFresh_ = 0;
  locked_ = buffered_ = 0;
  file_ = HFILE_ERROR;
  journal_ = nullptr;
  changes_ = nullptr;
}

void BlockPool::setChangeCounter(std::uint64_t* counter) {
  changes_ = counter;
  seen_ = counter ? *counter : 0;
}

int BlockPool::slotOfBlock(WORD block) const {
  const size_t page = block / kSlotPage;
  return page < slotOf_.size() && slotOf_[page] ? slotOf_[page][block % kSlotPage] : -1;
}

int& BlockPool::slotEntry(WORD block) {
  const size_t page = block / kSlotPage;
  if (page >= slotOf_.size()) slotOf_.resize(page + 1);
  std::unique_ptr<int[]>& entries = slotOf_[page];
  if (!entries) {
    entries.reset(new int[kSlotPage]);
    std::fill(entries.get(), entries.get() + kSlotPage, -1);
  }
  return entries[block % kSlotPage];
}

int BlockPool::findSlot(WORD block) const {
  const int i = block == 0 ? -1 : slotOfBlock(block);
  return i >= 0 && slots_[static_cast<size_t>(i)].buffer ? i : -1;
}

void BlockPool::assign(int slot, WORD block) {
  Slot& s = slots_[static_cast<size_t>(slot)];
  if (s.block != 0 && slotOfBlock(s.block) == slot) slotEntry(s.block) = -1;
  s.block = block;
  if (block != 0) slotEntry(block) = slot;
}

void BlockPool::emptySlots() {
  ++epoch_;
  for (Slot& s : slots_) s.block = 0, s.dirty = s.locked = s.checked = false;
  slotOf_.clear();
  locked_ = 0;
  dirty_.clear();
}

void BlockPool::markDirty(int slot) {
  Slot& s = slots_[static_cast<size_t>(slot)];
  if (s.dirty) return;
  s.dirty = true;
  if (staleStamp_) {
    // The header goes with this change, and the stamp it writes is blank.
    written_.boundsKept = true;
    staleStamp_ = false;
  }
  // Slots written one by one stay listed until the list is pruned.
  if (dirty_.size() > 2 * slots_.size() + 64)
    dirty_.erase(
        std::remove_if(dirty_.begin(), dirty_.end(), [this](int i) { return !slots_[static_cast<size_t>(i)].dirty; }),
        dirty_.end());
  dirty_.push_back(slot);
}

void BlockPool::requeue() {
  std::vector<Queued> entries;
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].buffer) entries.emplace_back(slots_[i].age, static_cast<int>(i));
  ages_ = decltype(ages_)(std::greater<Queued>(), std::move(entries));
}

int BlockPool::addSlot() {
  if (slots_.size() >= static_cast<size_t>(kMaxSlots)) return -1;
  Slot s;
  s.buffer.reset(new (std::nothrow) BYTE[static_cast<size_t>(blockSize_)]);
  if (!s.buffer) return -1;
  std::memset(s.buffer.get(), kFill, static_cast<size_t>(blockSize_));
  slots_.push_back(std::move(s));
  ++buffered_;
  const int i = static_cast<int>(slots_.size() - 1);
  ages_.emplace(slots_.back().age, i);
  return i;
}

int BlockPool::oldestSlot() {
  // With every slot locked there is none to find (and setting them all
  // aside would cost a sort of the queue each time the pool grows).
  if (locked_ >= buffered_) return -1;
  std::vector<Queued> lockedAside;
  int best = -1;
  while (!ages_.empty()) {
    const Queued q = ages_.top();
    ages_.pop();
    const Slot& s = slots_[static_cast<size_t>(q.second)];
    if (!s.buffer || q.first > s.age) continue;  // left over
    if (q.first < s.age) {
      ages_.emplace(s.age, q.second);  // used since it was queued
      continue;
    }
    if (s.locked) {
      lockedAside.push_back(q);
      continue;
    }
    best = q.second;
    ages_.push(q);  // it stays queued: its next use raises its age
    break;
  }
  for (const Queued& q : lockedAside) ages_.push(q);
  return best;
}

int BlockPool::chooseSlot() {
  for (; nextFresh_ < slots_.size(); ++nextFresh_) {
    Slot& s = slots_[nextFresh_];
    if (s.buffer || s.unusable) continue;
    s.buffer.reset(new (std::nothrow) BYTE[static_cast<size_t>(blockSize_)]);
    if (!s.buffer) {
      s.unusable = true;
      continue;
    }
    std::memset(s.buffer.get(), kFill, static_cast<size_t>(blockSize_));
    ++buffered_;
    ages_.emplace(s.age, static_cast<int>(nextFresh_));
    return static_cast<int>(nextFresh_++);
  }
  if (slots_.size() < capacity_) {
    const int added = addSlot();
    if (added >= 0) {
      nextFresh_ = slots_.size();
      return added;
    }
  }
  // Entries left over from ages that went down are dropped now and then.
  if (ages_.size() > 2 * slots_.size() + 64) requeue();
  const int best = oldestSlot();
  // A locked slot holds a block someone is working on: never take it.
  if (best < 0) return addSlot();
  // A changed block is never dropped unwritten.
  if (slots_[static_cast<size_t>(best)].dirty && flush() != 0) return -1;
  Slot& s = slots_[static_cast<size_t>(best)];
  std::memset(s.buffer.get(), kFill, static_cast<size_t>(blockSize_));
  assign(best, 0);
  s.checked = false;
  return best;
}

void BlockPool::touch(Slot& slot, int weight) {
  const DWORD age = weight < 0 ? 1 : ageCounter_ + static_cast<DWORD>(std::min(weight, static_cast<int>(kMaxWeight)));
  // An age that goes down is queued at once; one that goes up is queued
  // again only when its old entry comes up.
  if (age < slot.age) ages_.emplace(age, static_cast<int>(&slot - slots_.data()));
  slot.age = age;
  ++ageCounter_;
}

int BlockPool::load(WORD block, int weight) {
  int i = findSlot(block);
  if (i < 0) {
    i = chooseSlot();
    if (i < 0) return -1;
    Slot& s = slots_[static_cast<size_t>(i)];
    LONG offset = static_cast<LONG>(block) * blockSize_;
    if (const BYTE* before = readBefore(block)) {
      std::memcpy(s.buffer.get(), before, static_cast<size_t>(blockSize_));
    } else if (!block_io::readAt(file_, offset, s.buffer.get(), static_cast<UINT>(blockSize_))) {
      assign(i, 0);
      return -1;
    }
    // Whether another process changed it meanwhile (it may then be part
    // old, part new, or of a newer state) is asked once the operation that
    // reads it is over.
    noteFileRead(block, s.buffer.get());
    assign(i, block);
    setLocked(s, false);
    s.dirty = s.checked = false;
  }
  touch(slots_[static_cast<size_t>(i)], weight);
  return i;
}

void BlockPool::readAhead(const std::vector<WORD>& blocks) {
  forgetAhead();
  aheadEpoch_ = epoch_;
  if (!bound() || blocks.empty()) return;
  const size_t size = static_cast<size_t>(blockSize_);
  const size_t most = std::max<size_t>(1, kAheadBytes / size);
  const size_t runMost = std::max<size_t>(1, static_cast<size_t>(kMaxRunBytes) / size);
  // The runs to read: blocks no slot holds, with short gaps between them.
  std::vector<std::pair<WORD, WORD>> runs;
  size_t total = 0;
  for (WORD b : blocks) {
    if (b == 0 || b > lastBlock_ || findSlot(b) >= 0) continue;
    if (!runs.empty() && b > runs.back().first && b - (runs.back().first + runs.back().second) <= kAheadGap &&
        b - runs.back().first + 1u <= runMost) {
      const size_t grown = static_cast<size_t>(b - runs.back().first + 1) - runs.back().second;
      if (total + grown > most) break;
      total += grown;
      runs.back().second = static_cast<WORD>(b - runs.back().first + 1);
      continue;
    }
    if (!runs.empty() && b < runs.back().first + runs.back().second) continue;
    if (total + 1 > most) break;
    ++total;
    runs.emplace_back(b, 1);
  }
  ahead_.resize(total * size);
  size_t at = 0;
  for (const auto& [first, count] : runs) {
    const size_t bytes = static_cast<size_t>(count) * size;
    // A run the file no longer holds whole is read block by block later.
    if (!block_io::readAt(file_, static_cast<LONG>(first) * blockSize_, ahead_.data() + at, static_cast<UINT>(bytes)))
      continue;
    aheadRuns_.push_back(AheadRun{first, count, at});
    // Printed and checked as every block read from the file is.
    for (WORD b = first; b - first < count; ++b)
      noteFileRead(b, ahead_.data() + at + static_cast<size_t>(b - first) * size);
    at += bytes;
  }
}

void BlockPool::forgetAhead() {
  aheadRuns_.clear();
  ahead_.clear();
}

const BYTE* BlockPool::readBefore(WORD block) const {
  if (aheadRuns_.empty() || aheadEpoch_ != epoch_) return nullptr;
  const auto it = std::upper_bound(aheadRuns_.begin(), aheadRuns_.end(), block,
                                   [](WORD b, const AheadRun& r) { return b < r.first; });
  if (it == aheadRuns_.begin()) return nullptr;
  const AheadRun& r = *(it - 1);
  if (block >= r.first + r.count) return nullptr;
  return ahead_.data() + r.at + static_cast<size_t>(block - r.first) * static_cast<size_t>(blockSize_);
}

BYTE* BlockPool::get(WORD block, int weight) {
  if (block == 0 || !bound() || block > lastBlock_) return nullptr;
  if (reads_) reads_->push_back(block);
  int i = load(block, weight);
  if (i < 0) return nullptr;
  return slots_[static_cast<size_t>(i)].buffer.get();
}

const BYTE* BlockPool::peek(WORD block) {
  if (block == 0 || !bound() || block > lastBlock_) return nullptr;
  if (reads_) reads_->push_back(block);
  const int i = findSlot(block);
  if (i >= 0) {
    touch(slots_[static_cast<size_t>(i)], 1);
    return slots_[static_cast<size_t>(i)].buffer.get();
  }
  // What was read before the pool's blocks may have changed is not kept.
  passing_.setBlockSize(blockSize_);
  if (passingEpoch_ != epoch_) {
    passing_.clear();
    passingEpoch_ = epoch_;
  }
  if (const BYTE* held = passing_.find(block)) return held;
  BYTE* into = passing_.admit(block);
  if (!into) return nullptr;
  if (!block_io::readAt(file_, static_cast<LONG>(block) * blockSize_, into, static_cast<UINT>(blockSize_))) {
    passing_.drop(block);
    return nullptr;
  }
  // Checked against a writer in another process as a block read into a
  // slot is.
  noteFileRead(block, into);
  return into;
}

void BlockPool::aboutToChange(WORD block) {
  if (changeDepth_ == 0 || !journal_ || !journal_->wants(block)) return;
  const int i = findSlot(block);
  // A changed buffer is no longer what the file holds; that block is read
  // back from the file when the journal saves it.
  if (i >= 0 && !slots_[static_cast<size_t>(i)].dirty)
    journal_->keep(block, slots_[static_cast<size_t>(i)].buffer.get());
}

int BlockPool::write(WORD& block, const BYTE* data, int length, int weight) {
  if (length < 0 || length > blockSize_ || !bound() || readOnly_) return -1;
  if (block == 0) {
    // Block numbers are 16 bits; the next one after 65535 would be the header.
    if (lastBlock_ == kHighestBlock) {
      full_ = true;
      return -1;
    }
    block = static_cast<WORD>(lastBlock_ + 1);
    lastBlock_ = block;
  }
  return put(block, data, length == 0 ? blockSize_ : length, weight, false);
}

int BlockPool::put(WORD block, const BYTE* data, int length, int weight, bool force) {
  if (!bound() || readOnly_ || block == 0 || block > lastBlock_ || length < 0 || length > blockSize_) return -1;
  int i = findSlot(block);
  if (i < 0) {
    i = chooseSlot();
    if (i < 0) return -1;
    setLocked(slots_[static_cast<size_t>(i)], false);
  }
  Slot& s = slots_[static_cast<size_t>(i)];
  // A look at the block from before is out of date.
  passing_.drop(block);
  changesKnown_ = false;
  // The tree and the chains change blocks in their buffers and put them back.
  if (length > 0 && data && data != s.buffer.get()) std::memmove(s.buffer.get(), data, static_cast<size_t>(length));
  assign(i, block);
  markDirty(i);
  s.checked = true;
  touch(s, weight);
  // Within a journalled change a block reaches the file once, when the
  // change ends (or when its slot is needed), however often it changes.
  const bool deferred = changeDepth_ > 0 && journal_ && journal_->active();
  if ((writeBack_ || deferred) && !force) return 0;
  if (writeSlot(s) != 0) return -1;
  if (writeHeader() != 0) return -1;
  return changeDepth_ == 0 && (!writesHeld() || !finishChanging()) ? -1 : 0;
}

int BlockPool::newNode(WORD type, WORD& block, int weight) {
  BYTE bytes[2];
  BYTE* p = bytes;
  putShortLE(p, type);
  block = 0;
  if (write(block, bytes, 2, weight) != 0) return -1;
  header_.lastAllocated = lastBlock_;
  if (type == 13) header_.chainBlock = lastBlock_;
  return 0;
}

void BlockPool::setLocked(Slot& slot, bool locked) {
  if (slot.locked && !locked) --locked_;
  if (!slot.locked && locked) ++locked_;
  slot.locked = locked;
}

int BlockPool::lock(WORD block) {
  int i = findSlot(block);
  if (i < 0) return 0;
  setLocked(slots_[static_cast<size_t>(i)], true);
  return 1;
}

int BlockPool::unlock(WORD block) {
  int i = findSlot(block);
  if (i < 0) return 0;
  setLocked(slots_[static_cast<size_t>(i)], false);
  return 1;
}

bool BlockPool::checked(WORD block) const {
  int i = findSlot(block);
  return i >= 0 && slots_[static_cast<size_t>(i)].checked;
}

void BlockPool::setChecked(WORD block) {
  int i = findSlot(block);
  if (i >= 0) slots_[static_cast<size_t>(i)].checked = true;
}

void BlockPool::noteOwnWrite() {
  if (!changes_) return;
  ++*changes_;
  seen_ = *changes_;
}

bool BlockPool::writeFileAt(WORD block, LONG offset, const BYTE* data, UINT bytes) {
  return writeFileAt(&block, 1, offset, data, bytes);
}

bool BlockPool::writeFileAt(const WORD* blocks, size_t count, LONG offset, const BYTE* data, UINT bytes) {
  if (broken_ || readOnly_) return false;
  // What was read ahead may no longer be what the file holds.
  forgetAhead();
  if (!startChanging()) return false;
  if (journal_ && !journal_->beforeWrites(blocks, count)) return false;
  bool ok = writeBytes(offset, data, bytes);
  if (ok) fileLength_ = std::max(fileLength_, offset + static_cast<LONG>(bytes));
  if (sequenced_)
    for (size_t i = 0; i < count; ++i)
      if (blocks[i] != 0) changedBlocks_.push_back(blocks[i]);
  noteOwnWrite();
  // A block half written cannot be taken back without the journal: stop
  // writing, so the next open finds the last whole state.
  if (!ok) broken_ = true;
  return ok;
}

bool BlockPool::writeBytes(LONG offset, const BYTE* data, UINT bytes) {
  // Reckoned wide: the last block of the largest size ends at 2 GiB.
  const std::int64_t end = static_cast<std::int64_t>(offset) + bytes;
  if (offset >= blockSize_ && end <= fileLength_ && viewReaches(end)) {
    wroteUnlooked_ = true;
    if (view_.Write(static_cast<DWORD>(offset), data, bytes)) {
      block_io::noteWrite();
      return true;
    }
    // The file was cut beneath the view, or the disk has no room for the
    // page: a write by call tells which, unless the file is shorter now.
    if (!lengthHolds()) return false;
  }
  // Past the end as this pool made it, the write would lengthen a file cut
  // beneath it again over what it lost.
  if (end >= fileLength_ && !lengthHolds()) return false;
  wroteUnlooked_ = true;
  ++writesByCall_;
  return block_io::writeAt(file_, offset, data, bytes);
}

bool BlockPool::lengthHolds() {
  wroteUnlooked_ = false;
  const LONG now = block_io::lengthOf(file_);
  if (now >= fileLength_) return true;
  broken_ = true;
  if (now >= 0) {
    cutShort_ = true;
    SetLastError(ERROR_HANDLE_EOF);
  }
  return false;
}

bool BlockPool::viewReaches(std::int64_t end) {
  // Bound anew or unbound, the pool closes its view: an open one is of file_.
  if (view_.IsOpen()) return view_.Size() >= end;
  if (viewRefused_ || readOnly_ || writesByCall_ < kViewAfterWrites) return false;
  // As far as the file can ever reach, once: a view opened again as the
  // file grew would fault in every page the writer keeps writing anew, a
  // pause of a whole working set each time. Only what is written costs
  // memory; the rest is address space.
  const std::int64_t most = static_cast<std::int64_t>(kHighestBlock + 1) * blockSize_;
  if (most < end) return false;
  viewRefused_ = !view_.Open(file_, static_cast<DWORD>(most));
  return !viewRefused_;
}

void BlockPool::closeView() {
  view_.Close();
  viewRefused_ = false;
  writesByCall_ = 0;
}

int BlockPool::writeSlot(Slot& slot) {
  LONG offset = static_cast<LONG>(slot.block) * blockSize_;
  if (!writeFileAt(slot.block, offset, slot.buffer.get(), static_cast<UINT>(blockSize_))) return -1;
  slot.dirty = false;
  return 0;
}

int BlockPool::writeRun(const int* run, size_t count) {
  if (count == 1) return writeSlot(slots_[static_cast<size_t>(run[0])]);
  const size_t size = static_cast<size_t>(blockSize_);
  std::vector<WORD> blocks(count);
  run_.resize(count * size);
  for (size_t i = 0; i < count; ++i) {
    const Slot& s = slots_[static_cast<size_t>(run[i])];
    blocks[i] = s.block;
    std::memcpy(run_.data() + i * size, s.buffer.get(), size);
  }
  const LONG offset = static_cast<LONG>(blocks[0]) * blockSize_;
  if (!writeFileAt(blocks.data(), count, offset, run_.data(), static_cast<UINT>(run_.size()))) return -1;
  for (size_t i = 0; i < count; ++i) slots_[static_cast<size_t>(run[i])].dirty = false;
  return 0;
}

int BlockPool::writeHeader() {
  if (!bound() || readOnly_) return -1;
  if (!headerPending()) return 0;
  BYTE bytes[IndexHeader::kStampedSize];
  header_.encode(bytes);
  header_.encodeStamp(bytes + IndexHeader::kStampAt);
  if (!writeFileAt(0, 0, bytes, IndexHeader::kStampedSize)) return -1;
  written_ = header_;
  if (fileLength_ < blockSize_) {
    std::vector<BYTE> zeros(static_cast<size_t>(blockSize_ - fileLength_), 0);
    if (!writeFileAt(0, fileLength_, zeros.data(), static_cast<UINT>(zeros.size()))) return -1;
  }
  return 0;
}

bool BlockPool::headerPending() const {
  return header_.valid != 0 && (!(header_ == written_) || fileLength_ < blockSize_);
}

int BlockPool::writeDirty() {
  // In block order, each changed slot once.
  std::vector<int> order;
  for (int i : dirty_) {
    const Slot& s = slots_[static_cast<size_t>(i)];
    if (s.dirty && s.buffer) order.push_back(i);
  }
  std::sort(order.begin(), order.end(), [this](int a, int b) {
    return slots_[static_cast<size_t>(a)].block < slots_[static_cast<size_t>(b)].block;
  });
  order.erase(std::unique(order.begin(), order.end()), order.end());
  if (journal_ && journal_->active() && !order.empty()) {
    // The old contents of all of them go to the journal in one write.
    std::vector<WORD> blocks;
    blocks.reserve(order.size() + 1);
    if (headerPending() || (sequenced_ && !changing_)) blocks.push_back(0);
    for (int i : order) blocks.push_back(slots_[static_cast<size_t>(i)].block);
    if (!journal_->beforeWrites(blocks.data(), blocks.size())) return -1;
  }
  // Blocks that follow each other in the file go in one write: a system
  // call costs about as much as the bytes of a few blocks.
  const size_t longest = std::max<size_t>(1, kMaxRunBytes / static_cast<size_t>(blockSize_));
  auto blockAt = [this, &order](size_t i) { return slots_[static_cast<size_t>(order[i])].block; };
  // After the system wrote the file back, every page the change copies
  // into traps again: the view makes them all writable at once instead.
  view_.BeginWrites();
  for (size_t at = 0; at < order.size();) {
    size_t end = at + 1;
    while (end < order.size() && end - at < longest && blockAt(end) == blockAt(end - 1) + 1) ++end;
    // A place that cannot be reached fails the write at once.
    if (writeRun(order.data() + at, end - at) != 0) return -1;
    at = end;
  }
  view_.EndWrites(fileLength_ > 0 ? static_cast<DWORD>(fileLength_) : 0);
  dirty_.clear();
  return 0;
}

bool BlockPool::holdsChanges() const {
  return std::any_of(dirty_.begin(), dirty_.end(), [this](int i) {
    const Slot& s = slots_[static_cast<size_t>(i)];
    return s.dirty && s.buffer;
  });
}

int BlockPool::flush() {
  if (!bound()) return -1;
  if (readOnly_) return 0;
  // A broken pool writes nothing more, not even to the journal: what the
  // file and the journal hold is the last state to go back to.
  if (broken_) return -1;
  // Nothing to write (a file only read, as most are closed): no change is
  // begun, and the journal makes no room for one.
  if (!holdsChanges() && !headerPending() && !changing_) return 0;
  beginChange();
  int result = writeDirty();
  if (result == 0) result = writeHeader();
  if (result != 0) broken_ = true;
  int ended = endChange();
  return result == 0 ? ended : -1;
}

void BlockPool::beginChange() {
  if (changeDepth_++ == 0 && journal_ && !readOnly_ && !broken_) journal_->begin(fileLength_);
}

int BlockPool::endChange() {
  if (changeDepth_ == 0) return 0;
  if (--changeDepth_ > 0) return 0;
  if (!journal_ || !journal_->active()) return broken_ || !writesHeld() || !finishChanging() ? -1 : 0;
  int result = broken_ ? -1 : 0;
  if (result == 0 && (journal_->touched() || holdsChanges() || !(header_ == written_))) {
    // Part of the change is in the file: the blocks still held back go too,
    // or the file would hold half of it once the journal is emptied.
    ++changeDepth_;
    result = writeDirty();
    if (result == 0) result = writeHeader();
    --changeDepth_;
  }
  // A change the file lost part of beneath the writer is not complete.
  if (result == 0 && !writesHeld()) result = -1;
  if (result != 0) {
    // The journal keeps the change, so the next open takes it back.
    broken_ = true;
    return -1;
  }
  if (!journal_->commit() || !finishChanging()) {
    broken_ = true;
    return -1;
  }
  return 0;
}

void BlockPool::abandonChange() {
  ++epoch_;
  changesKnown_ = false;
  broken_ = true;
  changeDepth_ = 0;
}

bool BlockPool::stale() const { return changes_ && *changes_ != seen_; }

int BlockPool::resync() { return reread(nullptr); }

int BlockPool::resync(std::uint64_t now) {
  lookAt(now);
  fileReads_.clear();
  readsUnlikePrints_.clear();
  unverified_ = false;
  return reread(changesSeen_.known() ? &changesSeen_.blocks() : nullptr);
}

void BlockPool::expectSequence(std::uint64_t expected) {
  verifyReads_ = true;
  expected_ = expected;
  changesSeen_.hold(expected);
}

void BlockPool::noteFileRead(WORD block, const BYTE* bytes) {
  const bool asPrinted = prints_.note(block, bytes, static_cast<size_t>(blockSize_));
  if (!verifyReads_) return;
  unverified_ = true;
  fileReads_.push_back(block);
  if (!asPrinted) readsUnlikePrints_.push_back(block);
}

std::optional<ChangeLog> BlockPool::readLog() const {
  std::vector<BYTE> bytes(ChangeLog::bytes(blockSize_));
  if (bytes.empty() || !block_io::readAt(file_, ChangeLog::offset(), bytes.data(), static_cast<UINT>(bytes.size())))
    return std::nullopt;
  return ChangeLog::decode(bytes.data(), blockSize_);
}

void BlockPool::lookAt(std::uint64_t now) {
  if (now == changesSeen_.seen()) return;
  // Only a reader that watches another program's sequence knows from a
  // whole state to a later one what changed.
  const bool watching = bound() && readOnly_ && verifyReads_ && (now & 1) == 0;
  if (!watching) {
    changesSeen_.see(now, std::optional<ChangeLog>{});
    return;
  }
  if ((now & kForeignState) == 0) {
    const std::optional<ChangeLog> log = readLog();
    if (log && log->covers(changesSeen_.seen(), now)) {
      changesSeen_.see(now, log);
      return;
    }
    // A file a writer of this program counts is printed only once a
    // change without a log came (the first look at a file follows none):
    // its own changes' logs tell their blocks. A file no writer of ours
    // counted is printed from the first look, so that its writer's first
    // change is told block by block too.
    if (now != 0 && prints_.empty() && (changesSeen_.seen() & 1) != 0) {
      changesSeen_.see(now, std::optional<ChangeLog>{});
      return;
    }
  }
  // Another program's writer names no blocks: the file's prints tell them.
  // A block read since the last look was printed as it was read, so its
  // print cannot tell a read before the change from one after it: one whose
  // bytes were not those printed before is named too (a block of the newer
  // state read beside the held state's blocks would be taken for one of
  // theirs).
  std::vector<WORD> changed;
  const std::vector<WORD>* printed = printChanges(now, changed);
  if (printed && !readsUnlikePrints_.empty()) {
    changed.insert(changed.end(), readsUnlikePrints_.begin(), readsUnlikePrints_.end());
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  }
  changesSeen_.see(now, printed ? &changed : nullptr);
}

void BlockPool::readsChecked() {
  unverified_ = false;
  fileReads_.clear();
  readsUnlikePrints_.clear();
}

void BlockPool::dropNewer(bool everything) {
  if (everything || !changesSeen_.known()) {
    emptySlots();
    changesKnown_ = false;
  } else {
    // A block read from the file that no change since wrote holds what the
    // held state holds: it is kept, and so is what was made of it.
    dropBlocks(changesSeen_.blocks());
  }
  readsChecked();
}

int BlockPool::reread(const std::vector<WORD>* changed) {
  if (!bound()) return -1;
  if (!readOnly_ && holdsChanges() && flush() != 0) return -1;
  const WORD before = lastBlock_;
  ++resyncs_;
  int blockSize = blockSize_;
  fileLength_ = -1;
  if (readHeader(file_) == 0 && header_.blockSize == blockSize) fileLength_ = block_io::lengthOf(file_);
  if (fileLength_ < 0) {
    emptySlots();
    return -1;
  }
  computeLastBlock();
  // A file that grew shorter was taken back past blocks held.
  if (changed && lastBlock_ >= before) {
    dropBlocks(*changed);
    noteChanges(*changed);
  } else {
    emptySlots();
    changesKnown_ = false;
  }
  seen_ = changes_ ? *changes_ : 0;
  return 0;
}

void BlockPool::markChanges() {
  changesSinceMark_.clear();
  changesKnown_ = bound();
}

const std::vector<WORD>* BlockPool::changesSinceMark() const { return changesKnown_ ? &changesSinceMark_ : nullptr; }

void BlockPool::noteChanges(const std::vector<WORD>& blocks) {
  if (!changesKnown_) return;
  std::vector<WORD> joined;
  joined.reserve(changesSinceMark_.size() + blocks.size());
  std::set_union(changesSinceMark_.begin(), changesSinceMark_.end(), blocks.begin(), blocks.end(),
                 std::back_inserter(joined));
  changesSinceMark_ = std::move(joined);
  // Past so many, reading everything again costs about as much.
  if (changesSinceMark_.size() > kMostChangesKept) changesKnown_ = false;
}

bool BlockPool::droppedSince(std::uint64_t since, std::vector<WORD>& out) const {
  out.clear();
  if (drops_.empty() || drops_.back().first != epoch_ || since < droppedFrom_) return false;
  for (const auto& [after, blocks] : drops_)
    if (after > since) out.insert(out.end(), blocks.begin(), blocks.end());
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return true;
}

void BlockPool::dropBlocks(const std::vector<WORD>& blocks) {
  const bool passingHeld = passingEpoch_ == epoch_;
  // Drops that follow each other are told together, the last few.
  if (drops_.empty() || drops_.back().first != epoch_) {
    drops_.clear();
    droppedFrom_ = epoch_;
  }
  if (drops_.size() == kDropsKept) {
    droppedFrom_ = drops_.front().first;
    drops_.erase(drops_.begin());
  }
  ++epoch_;
  drops_.emplace_back(epoch_, blocks);
  for (WORD b : blocks) {
    const int i = findSlot(b);
    if (i >= 0) {
      Slot& s = slots_[static_cast<size_t>(i)];
      assign(i, 0);
      setLocked(s, false);
      s.dirty = false;
    }
    passing_.drop(b);
  }
  // The blocks kept are checked again as their readers first read them.
  for (Slot& s : slots_) s.checked = false;
  if (passingHeld) passingEpoch_ = epoch_;
}

bool BlockPool::readSequence(std::uint64_t& out) {
  if (!bound()) return false;
  // A writer, and a reader that a writer of this program tells of its
  // changes, go by the sequence alone.
  if (!readOnly_ || !verifyReads_) return readRawSequence(out);
  // The stamp first: a change that moves the sequence after it is seen by
  // the sequence.
  FileStamp stamp;
  if (!settledStamp(stamp)) return false;
  std::uint64_t sequence = 0;
  if (!readRawSequence(sequence)) {
    // A file that ends within its first block has not counted yet.
    if (stamp.length >= static_cast<std::uint64_t>(sequenceOffset(blockSize_) + 8)) return false;
    sequence = 0;
  }
  // Odd: a writer of this program is changing the file, which the caller
  // waits for.
  if ((sequence & 1) != 0) {
    out = sequence;
    return true;
  }
  if (!looked_ || (sequence > lookedSequence_ && sequence < kForeignState))
    lookedState_ = sequence;
  else if (sequence != lookedSequence_ || !(stamp == lookedStamp_))
    lookedState_ = kForeignState | (++foreignStates_ << 1);
  looked_ = true;
  lookedSequence_ = sequence;
  lookedStamp_ = stamp;
  out = lookedState_;
  return true;
}

bool BlockPool::settledStamp(FileStamp& out) {
  // A few ticks at most: a writer that writes without pause leaves no
  // settled stamp, and its reader goes on with the stamp it has.
  constexpr int kWaits = 5;
  for (int wait = 0;; ++wait) {
    if (!FileStamp::of(file_, out)) return false;
    // The stamp seen at the last look was settled then.
    if (looked_ && out == lookedStamp_) return true;
    const std::uint64_t now = FileStamp::now();
    if (!out.settlingAt(now) || wait == kWaits) return true;
    const std::uint64_t left = std::min(out.written + FileStamp::kGrain - now, FileStamp::kGrain);
    Sleep(static_cast<DWORD>(left / 10000 + 1));
  }
}

void BlockPool::forgetLooks() {
  looked_ = false;
  prints_.clear();
}

const std::vector<WORD>* BlockPool::printChanges(std::uint64_t now, std::vector<WORD>& changed) {
  if (!looked_ || lookedState_ != now) {
    prints_.clear();
    return nullptr;
  }
  // The first look names nothing, so nothing read before it is kept: the
  // blocks are printed as they are read from then on.
  if (prints_.empty()) {
    const auto size = static_cast<std::uint64_t>(blockSize_);
    prints_.startUnread((lookedStamp_.length + size - 1) / size);
    printedState_ = now;
    return nullptr;
  }
  BlockPrints fresh;
  // A block the writer changed while the prints were taken is printed
  // with that change or without it. With it, it is named now; without it,
  // the file's stamp has moved past the state looked at, so the next look
  // is another state, and names it then. Either way each block's print is
  // of bytes the file held, which is all a comparison needs: the prints
  // stand, and the next change is told block by block too. (Dropping them
  // forgot all that was read of the file twice over, for a writer that
  // wrote during the few milliseconds a large file takes to print.)
  const bool whole = fresh.take(file_, blockSize_, lookedStamp_.length);
  const bool compared = whole && printedState_ == changesSeen_.seen();
  if (compared) changed = fresh.changedSince(prints_);
  if (whole) {
    prints_ = std::move(fresh);
    printedState_ = now;
  } else {
    prints_.clear();
  }
  return compared ? &changed : nullptr;
}

bool BlockPool::readRawSequence(std::uint64_t& out) const {
  BYTE bytes[8];
  if (!bound() || !block_io::readAt(file_, sequenceOffset(blockSize_), bytes, sizeof bytes)) return false;
  out = 0;
  for (int i = 7; i >= 0; --i) out = (out << 8) | bytes[i];
  return true;
}

bool BlockPool::writeSequence(std::uint64_t value) {
  BYTE bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<BYTE>(value >> (8 * i));
  const LONG at = sequenceOffset(blockSize_);
  if (!block_io::writeAt(file_, at, bytes, sizeof bytes)) return false;
  fileLength_ = std::max(fileLength_, at + static_cast<LONG>(sizeof bytes));
  sequence_ = value;
  return true;
}

bool BlockPool::keepSequence() {
  sequenced_ = false;
  changing_ = false;
  if (!bound() || readOnly_) return false;
  // A file that ends within its first block has not counted yet.
  if (!readRawSequence(sequence_)) {
    if (fileLength_ >= sequenceOffset(blockSize_) + 8) return false;
    sequence_ = 0;
  }
  // A writer that died after its change was complete left the number odd.
  if ((sequence_ & 1) != 0 && !writeSequence(sequence_ + 1)) return false;
  sequenced_ = true;
  // The log of this writer covers its own changes only.
  changedBlocks_.clear();
  log_ = ChangeLog{sequence_, sequence_, {}};
  return true;
}

bool BlockPool::startChanging() {
  if (!sequenced_ || changing_) return true;
  // Block 0 goes to the journal first: taking the change back puts the even
  // number from before it back.
  if (journal_ && journal_->active() && !journal_->beforeWrite(0)) return false;
  if (!writeSequence(sequence_ + 1)) {
    broken_ = true;
    return false;
  }
  changing_ = true;
  return true;
}

bool BlockPool::finishChanging() {
  if (!changing_ || changeDepth_ > 0) return true;
  changing_ = false;
  // The blocks the change wrote join the change log, and the number turns
  // even, in one write: the log ends the block the number ends. A reader
  // that sees the number even with a log that is not the change's own (one
  // it read part old, part new) finds no whole log of that state in it,
  // and reads every block again.
  std::vector<WORD> changed = std::move(changedBlocks_);
  changedBlocks_.clear();
  std::sort(changed.begin(), changed.end());
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  log_.add(sequence_ - 1, sequence_ + 1, changed, blockSize_);
  const size_t room = ChangeLog::bytes(blockSize_);
  std::vector<BYTE> tail(room + 8, 0);
  if (room > 0) log_.encode(tail.data(), blockSize_);
  const std::uint64_t even = sequence_ + 1;
  for (int i = 0; i < 8; ++i) tail[room + static_cast<size_t>(i)] = static_cast<BYTE>(even >> (8 * i));
  const LONG at = sequenceOffset(blockSize_) - static_cast<LONG>(room);
  if (!block_io::writeAt(file_, at, tail.data(), static_cast<UINT>(tail.size()))) {
    broken_ = true;
    return false;
  }
  fileLength_ = std::max(fileLength_, at + static_cast<LONG>(tail.size()));
  sequence_ = even;
  return true;
}
