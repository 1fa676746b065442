#include "storage/index/index_journal.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "core/services/le_numbers.h"
#include "storage/index/block_io.h"
#include "storage/index/block_pool.h"
#include "storage/index/journal_check.h"
#include "win/kernel.h"

namespace {

// The first format: magic, block size, index length at the start, check;
// each record the block number, the old contents and a byte-wise check.
// The journal was emptied when a change completed.
constexpr BYTE kFirstMagic[4] = {'Z', 'X', 'J', '1'};
// The second: magic, block size, index length at the start, the change's
// number, check; each record the block number, the old contents and a check
// seeded with the change's number. A header of zeros holds no change.
constexpr BYTE kSecondMagic[4] = {'Z', 'X', 'J', '2'};
// This one is laid out as the second; its first record is always block 0,
// which holds the index's change sequence from before the change: the index
// holds that number still (the change wrote nothing) or the odd one after it.
constexpr BYTE kMagic[4] = {'Z', 'X', 'J', '3'};
enum JournalLayout : int {
  kFirstHeaderBytes = 16,
  kHeaderBytes = 20,
  kRecordExtra = 8,  // block number before the image, check after it
};

void removeFile(const std::string& path) {
  OFSTRUCT info;
  OpenFile(path.c_str(), &info, OF_DELETE);
}

// The change a journal's header describes.
struct Header {
  bool holds = false;      // a sound header of any format
  bool first = false;      // of the first format
  bool sequenced = false;  // of this format
  DWORD blockSize = 0;
  DWORD startLength = 0;
  DWORD change = 0;
  LONG bytes = 0;
};

Header readHeader(HFILE journal) {
  Header h;
  BYTE head[kHeaderBytes];
  if (!block_io::readAt(journal, 0, head, kFirstHeaderBytes)) return h;
  const BYTE* p = head + 4;
  h.blockSize = getLongLE(p);
  h.startLength = getLongLE(p);
  if (std::memcmp(head, kFirstMagic, 4) == 0) {
    h.first = true;
    h.bytes = kFirstHeaderBytes;
    h.holds = journal_check::bytewise(head, 12) == getLongLE(p);
    return h;
  }
  h.sequenced = std::memcmp(head, kMagic, 4) == 0;
  if ((!h.sequenced && std::memcmp(head, kSecondMagic, 4) != 0) ||
      !block_io::readAt(journal, kFirstHeaderBytes, head + kFirstHeaderBytes, kHeaderBytes - kFirstHeaderBytes))
    return h;
  h.change = getLongLE(p);
  h.bytes = kHeaderBytes;
  h.holds = journal_check::wordwise(head, 16, 0) == getLongLE(p);
  return h;
}

bool recordSound(const Header& h, const BYTE* record) {
  const size_t checked = h.blockSize + 4;
  const BYTE* check = record + checked;
  const DWORD want = getLongLE(check);
  return h.first ? journal_check::bytewise(record, checked) == want
                 : journal_check::wordwise(record, checked, h.change) == want;
}

}  // namespace

std::string IndexJournal::pathFor(const std::string& indexName) { return indexName + ".journal"; }

bool IndexJournal::holdsChange(const std::string& indexName) {
  HFILE journal = _lopen(pathFor(indexName).c_str(), OF_READ);
  if (journal == HFILE_ERROR) return false;
  const bool holds = readHeader(journal).holds;
  _lclose(journal);
  return holds;
}

namespace {

std::uint64_t sequenceAt(const BYTE* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

std::uint64_t sequenceIn(const BYTE* block0, DWORD blockSize) {
  return sequenceAt(block0 + BlockPool::sequenceOffset(static_cast<int>(blockSize)));
}

// The change sequence the index holds now. An index that ends before it
// has not counted yet: 0, as for its writers and readers.
bool sequenceOf(HFILE index, DWORD blockSize, LONG length, std::uint64_t& now) {
  const LONG at = BlockPool::sequenceOffset(static_cast<int>(blockSize));
  BYTE bytes[8];
  now = 0;
  if (length < at + static_cast<LONG>(sizeof bytes)) return true;
  if (!block_io::readAt(index, at, bytes, sizeof bytes)) return false;
  now = sequenceAt(bytes);
  return true;
}

// The whole records of the change, checked before any is used: how many
// there are, and where the one of block 0 lies (0 when none). Empty when a
// record names a block that was not in the index when the change began, or
// when the journal's block 0 does not describe an index of that length.
struct Records {
  bool sound = false;
  size_t count = 0;
  LONG blockZeroAt = 0;
  std::uint64_t blockZeroSequence = 0;
};

Records checkRecords(HFILE journal, const Header& h, BYTE* record, size_t recordBytes) {
  Records r;
  const DWORD oldBlocks = static_cast<DWORD>((h.startLength + h.blockSize - 1) / h.blockSize);
  for (LONG at = h.bytes;; at += static_cast<LONG>(recordBytes)) {
    // A record cut short was being written when the process died, and one
    // of another change was left from before: the blocks they describe had
    // not been overwritten by this change.
    if (!block_io::readAt(journal, at, record, static_cast<UINT>(recordBytes)) || !recordSound(h, record)) break;
    const BYTE* q = record;
    const DWORD block = getLongLE(q);
    if (block >= oldBlocks) return {};
    if (block == 0) {
      const IndexHeader old = IndexHeader::decode(q);
      if (old.blockSize != h.blockSize || old.root >= oldBlocks || old.firstLeaf >= oldBlocks ||
          old.chainBlock >= oldBlocks)
        return {};
      r.blockZeroAt = at;
      r.blockZeroSequence = sequenceIn(q, h.blockSize);
    } else if (h.sequenced && r.count == 0) {
      return {};  // block 0 comes first in this format
    }
    ++r.count;
  }
  r.sound = true;
  return r;
}

// Whether every block the journal holds is in the index as the journal
// keeps it, as far as the index reached when the change began.
bool indexHolds(HFILE journal, HFILE index, const Header& h, const Records& records, BYTE* record, size_t recordBytes) {
  std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[h.blockSize]);
  if (!block) return false;
  for (size_t i = 0; i < records.count; ++i) {
    const LONG at = h.bytes + static_cast<LONG>(i * recordBytes);
    if (!block_io::readAt(journal, at, record, static_cast<UINT>(recordBytes))) return false;
    const BYTE* image = record;
    const LONG offset = static_cast<LONG>(getLongLE(image) * h.blockSize);
    // Every block named lies at least partly within the old length.
    const LONG within = static_cast<LONG>(h.startLength) - offset;
    const UINT bytes = static_cast<UINT>(std::min<LONG>(within, static_cast<LONG>(h.blockSize)));
    if (!block_io::readAt(index, offset, block.get(), bytes) || std::memcmp(block.get(), image, bytes) != 0)
      return false;
  }
  return true;
}

}  // namespace

int IndexJournal::recover(const std::string& indexName, HFILE index) { return takeBack(indexName, index, true); }

int IndexJournal::leftIn(const std::string& indexName, HFILE index) { return takeBack(indexName, index, false); }

int IndexJournal::takeBack(const std::string& indexName, HFILE index, bool write) {
  std::string path = pathFor(indexName);
  HFILE journal = _lopen(path.c_str(), OF_READ);
  if (journal == HFILE_ERROR) return 0;
  const Header h = readHeader(journal);
  if (!h.holds) {
    // The change never reached the index (the journal is written first), or
    // it completed.
    _lclose(journal);
    if (write) removeFile(path);
    return 0;
  }
  // Everything is checked against the index before anything is written: a
  // journal that does not fit it is refused, and the index stays as it is.
  BYTE head[IndexHeader::kSize];
  const LONG length = block_io::lengthOf(index);
  bool fits = BlockPool::validBlockSize(static_cast<int>(h.blockSize)) && h.startLength <= 0x7FFFFFFFu &&
              length >= static_cast<LONG>(h.startLength) && block_io::readAt(index, 0, head, sizeof head) &&
              IndexHeader::decode(head).blockSize == h.blockSize;
  const size_t recordBytes = h.blockSize + kRecordExtra;
  std::unique_ptr<BYTE[]> record(new (std::nothrow) BYTE[recordBytes]);
  Records records;
  if (fits && record) records = checkRecords(journal, h, record.get(), recordBytes);
  fits = fits && records.sound;
  bool touched = true;
  if (fits && h.sequenced) {
    // The change made the index's sequence odd before its first write to
    // it; a journal of another state of the index meets another number.
    std::uint64_t now = 0;
    fits = sequenceOf(index, h.blockSize, length, now);
    const std::uint64_t before = records.blockZeroSequence;
    // Taking the change back puts block 0 back after every other block and
    // cuts the file after that. Stopped between the two, it left the number
    // from before the change and every block of the journal in place, in an
    // index still longer than the change found it: it is done again.
    const bool cutPending = records.count > 0 && now == before && length > static_cast<LONG>(h.startLength) &&
                            indexHolds(journal, index, h, records, record.get(), recordBytes);
    touched = records.count > 0 && (now == before + 1 || cutPending);
    const bool untouched = (records.count == 0 || now == before) && length == static_cast<LONG>(h.startLength);
    fits = fits && (before & 1) == 0 && (touched || untouched);
  }
  if (!fits || !record || !write) {
    _lclose(journal);
    return !fits || !record ? -1 : touched ? 1 : 0;
  }
  bool ok = true;
  if (touched) {
    // Block 0 goes back last: until then the index's sequence stays odd, and
    // a reader waits rather than taking the half restored file for whole.
    for (size_t i = 0; ok && i < records.count; ++i) {
      const LONG at = h.bytes + static_cast<LONG>(i * recordBytes);
      if (at == records.blockZeroAt) continue;
      const BYTE* q = record.get();
      ok = block_io::readAt(journal, at, record.get(), static_cast<UINT>(recordBytes));
      const DWORD block = getLongLE(q);
      ok = ok && block_io::writeAt(index, static_cast<LONG>(block * h.blockSize), q, h.blockSize);
    }
    if (ok && records.blockZeroAt != 0) {
      ok = block_io::readAt(journal, records.blockZeroAt, record.get(), static_cast<UINT>(recordBytes)) &&
           block_io::writeAt(index, 0, record.get() + 4, h.blockSize);
    }
    if (ok && length > static_cast<LONG>(h.startLength))
      ok = block_io::truncateTo(index, static_cast<LONG>(h.startLength));
  }
  _lclose(journal);
  if (!ok) return -1;
  removeFile(path);
  return 1;
}

void IndexJournal::attach(const std::string& indexName, HFILE index, int blockSize) {
  detach();
  indexName_ = indexName;
  path_ = pathFor(indexName);
  index_ = index;
  blockSize_ = blockSize;
}

void IndexJournal::detach() {
  if (file_ != HFILE_ERROR) {
    _lclose(file_);
    file_ = HFILE_ERROR;
    // A change that did not complete stays in the journal, so that the next
    // open takes it back.
    if (!(active_ && started_)) removeFile(path_);
  }
  index_ = HFILE_ERROR;
  active_ = started_ = false;
  marks_.clear();
  marked_.clear();
  kept_.clear();
  keptRecords_.clear();
  keptWritten_ = 0;
}

void IndexJournal::begin(LONG indexLength) {
  active_ = true;
  started_ = false;
  startLength_ = indexLength;
  journalLength_ = 0;
  ++change_;
  // Only the marks of the last change are cleared: a change costs what it
  // touches, not what the file holds.
  for (WORD block : marked_) marks_[block] = kNone;
  marked_.clear();
  kept_.clear();
  keptRecords_.clear();
  keptWritten_ = 0;
  oldBlocks_ = blockSize_ > 0 && indexLength > 0 ? static_cast<size_t>((indexLength - 1) / blockSize_) + 1 : 0;
  if (marks_.size() < oldBlocks_) marks_.resize(oldBlocks_, kNone);
}

void IndexJournal::keep(WORD block, const BYTE* contents) {
  if (!wants(block)) return;
  const size_t bytes = static_cast<size_t>(blockSize_);
  const size_t at = keptRecords_.size();
  keptRecords_.resize(at + recordBytes());
  BYTE* p = keptRecords_.data() + at;
  putLongLE(p, block);
  std::memcpy(p, contents, bytes);
  kept_.push_back(block);
  marks_[block] = static_cast<WORD>(kept_.size());
  marked_.push_back(block);
}

bool IndexJournal::open() {
  if (file_ != HFILE_ERROR) return true;
  OFSTRUCT info;
  file_ = OpenFile(path_.c_str(), &info, OF_CREATE | OF_READWRITE);
  return file_ != HFILE_ERROR;
}

void IndexJournal::appendHeader() {
  BYTE head[kHeaderBytes];
  BYTE* p = head;
  std::memcpy(p, kMagic, 4);
  p += 4;
  putLongLE(p, static_cast<DWORD>(blockSize_));
  putLongLE(p, static_cast<DWORD>(startLength_));
  putLongLE(p, change_);
  putLongLE(p, journal_check::wordwise(head, 16, 0));
  out_.insert(out_.end(), head, head + kHeaderBytes);
}

size_t IndexJournal::recordBytes() const { return static_cast<size_t>(blockSize_) + kRecordExtra; }

bool IndexJournal::appendRecord(WORD block) {
  const size_t bytes = static_cast<size_t>(blockSize_);
  const size_t at = out_.size();
  out_.resize(at + recordBytes());
  BYTE* p = out_.data() + at;
  putLongLE(p, block);
  // The part of the block that lies beyond the end of the file reads as
  // zeros; cutting the file back to its old length removes it anyway.
  std::memset(p, 0, bytes);
  const LONG offset = static_cast<LONG>(block) * blockSize_;
  const LONG have = startLength_ - offset;
  const UINT want = static_cast<UINT>(have < blockSize_ ? have : blockSize_);
  if (!block_io::readAt(index_, offset, p, want)) return false;
  marked_.push_back(block);
  p += bytes;
  putLongLE(p, journal_check::wordwise(out_.data() + at, bytes + 4, change_));
  marks_[block] = kSaved;
  return true;
}

void IndexJournal::checkKeptRecords() {
  const size_t bytes = static_cast<size_t>(blockSize_);
  for (size_t i = keptWritten_; i < kept_.size(); ++i) {
    BYTE* record = keptRecords_.data() + i * recordBytes();
    BYTE* check = record + 4 + bytes;
    putLongLE(check, journal_check::wordwise(record, bytes + 4, change_));
  }
}

void IndexJournal::appendKeptRecords(std::vector<BYTE>& out) {
  checkKeptRecords();
  out.insert(out.end(), keptRecords_.begin() + static_cast<std::ptrdiff_t>(keptWritten_ * recordBytes()),
             keptRecords_.end());
  keptWritten_ = kept_.size();
}

bool IndexJournal::writeKeptRecords() {
  const size_t from = keptWritten_ * recordBytes();
  checkKeptRecords();
  const UINT size = static_cast<UINT>(keptRecords_.size() - from);
  if (!open() || !block_io::writeAt(file_, journalLength_, keptRecords_.data() + from, size)) return false;
  journalLength_ += static_cast<LONG>(size);
  for (size_t i = keptWritten_; i < kept_.size(); ++i) marks_[kept_[i]] = kSaved;
  keptWritten_ = kept_.size();
  return true;
}

bool IndexJournal::beforeWrites(const WORD* blocks, size_t count) {
  if (!active_) return true;
  out_.clear();
  // The header goes first, before the first write of the change, even one
  // that only adds blocks: taking the change back cuts them off again.
  if (!started_) appendHeader();
  const size_t firstRecord = out_.size();
  bool ok = true;
  bool keptWanted = false;
  for (size_t i = 0; i < count && ok; ++i) {
    const WORD block = blocks[i];
    if (block >= oldBlocks_ || marks_[block] == kSaved) continue;
    if (marks_[block] == kNone)
      ok = appendRecord(block);
    else
      keptWanted = true;
  }
  // The kept copies follow the records read from the file in the same
  // write: a change costs one write of the journal, not two.
  const size_t keptFrom = keptWritten_;
  if (ok && keptWanted && !out_.empty()) {
    appendKeptRecords(out_);
    keptWanted = false;
  }
  if (ok && !out_.empty()) {
    const LONG at = started_ ? journalLength_ : 0;
    ok = open() && block_io::writeAt(file_, at, out_.data(), static_cast<UINT>(out_.size()));
    if (ok) {
      journalLength_ = at + static_cast<LONG>(out_.size());
      started_ = true;
      for (size_t i = keptFrom; i < keptWritten_; ++i) marks_[kept_[i]] = kSaved;
    } else {
      keptWritten_ = keptFrom;
    }
  }
  if (!ok) {
    // The blocks are not in the journal: they must not count as saved.
    for (size_t at = firstRecord; at + kRecordExtra <= out_.size(); at += recordBytes()) {
      const BYTE* p = out_.data() + at;
      const WORD block = static_cast<WORD>(getLongLE(p));
      if (marks_[block] == kSaved) marks_[block] = kNone;
    }
    return false;
  }
  // The kept copies follow as they lie, in the order they were kept (every
  // one not in the journal yet: saving a block that is not overwritten
  // after all takes nothing back that differs).
  return !keptWanted || writeKeptRecords();
}

bool IndexJournal::commit() {
  bool ok = true;
  if (started_) {
    // Cleared, not emptied: the file keeps its room for the next change.
    const BYTE zeros[kHeaderBytes] = {};
    ok = block_io::writeAt(file_, 0, zeros, kHeaderBytes);
  }
  active_ = started_ = false;
  return ok;
}
