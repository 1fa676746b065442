#include "storage/index/index_file.h"

#include <cstdint>
#include <vector>

#include "storage/index/block_io.h"
#include "storage/index/change_counter.h"
#include "win/file_transfer.h"
#include "win/kernel.h"
#include "win/path_map.h"

namespace {

// The system's critical-error box stays away while a file is opened or
// closed: a missing medium is reported by the result, not by a dialog.
class QuietErrors {
 public:
  QuietErrors() : old_(SetErrorMode(SEM_FAILCRITICALERRORS)) {}
  ~QuietErrors() { SetErrorMode(old_); }

 private:
  UINT old_;
};

// The writer holds this byte (far beyond the blocks) for as long as it has
// the file open: a reader that finds the change sequence odd tells a change
// in progress from one whose writer died by it.
constexpr DWORD kWriterByteHigh = 0x7FFFFFFE;

HANDLE handleOf(HFILE file) { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(file)); }

bool lockWriterByte(HFILE file, DWORD flags) {
  OVERLAPPED at{};
  at.OffsetHigh = kWriterByteHigh;
  return LockFileEx(handleOf(file), flags, 0, 1, 0, &at) != FALSE;
}

void unlockWriterByte(HFILE file) {
  OVERLAPPED at{};
  at.OffsetHigh = kWriterByteHigh;
  UnlockFileEx(handleOf(file), 0, 1, 0, &at);
}

}  // namespace

int IndexFile::create(const char* name) {
  OFSTRUCT info;
  QuietErrors quiet;
  HFILE file = OpenFile(name, &info, OF_CREATE | OF_READWRITE);
  if (file == HFILE_ERROR) return -1;
  std::vector<BYTE> block(IndexHeader::kCreationBlockSize, 0);
  IndexHeader().encode(block.data());
  bool ok = block_io::writeAt(file, 0, block.data(), static_cast<UINT>(block.size()));
  ok = _lclose(file) == 0 && ok;
  // A journal left from an earlier file of this name does not belong to
  // the new one.
  OpenFile(IndexJournal::pathFor(name).c_str(), &info, OF_DELETE);
  return ok ? 0 : -1;
}

int IndexFile::fail(Refusal why) {
  refusal_ = why;
  if (file_ != HFILE_ERROR) {
    QuietErrors quiet;
    _lclose(file_);
  }
  file_ = HFILE_ERROR;
  journal_.detach();
  pool_.unbind();
  open_ = false;
  error_ = true;
  cursor_ = kNoCursor;
  return -1;
}

bool IndexFile::headerSound() const {
  const IndexHeader& h = pool_.header();
  WORD last = pool_.lastBlock();
  if (h.root > last || h.firstLeaf > last || h.chainBlock > last) return false;
  if ((h.root != 0) != (h.depth != 0) || h.depth > last) return false;
  if (h.firstLeaf == 0 && h.root != 0) return false;
  // A header marked 0 is never written: such a file can only be read.
  if (h.valid == 0 && mode_ == kReadWrite) return false;
  return true;
}

int IndexFile::open(const char* name, int mode, int poolBlocks, bool writeBack) {
  if (!name || !*name) return fail();
  if (mode == kReadOnlyAsked) mode = kReadOnly;
  if (mode != kReadWrite && mode != kReadOnly && mode != kCreateReadWrite) return fail();
  std::string full = win::FullWindowsPath(name);
  if (open_ && (mode == kCreateReadWrite || full != path_ || mode != mode_)) close();
  if (open_) return 0;
  index_changes::FileState* shared = index_changes::stateOf(name);
  // One writer at a time. Within this program a second object that asks to
  // write may read beside the writer instead (refused without a reason);
  // another program is refused by the system's share flags.
  if (mode != kReadOnly && shared->writers > 0) return fail();
  if (mode == kCreateReadWrite) {
    if (create(name) != 0) return fail(GetLastError() == ERROR_SHARING_VIOLATION ? kInUse : kNotRefused);
    mode = kReadWrite;
  }
  error_ = recovered_ = damaged_ = held_ = false;
  failure_ = Failure::kNone;
  refusal_ = kNotRefused;
  mode_ = mode;
  name_ = name;
  int recovery = 0;
  {
    QuietErrors quiet;
    OFSTRUCT info;
    UINT how = mode == kReadOnly ? OF_READ | OF_SHARE_DENY_NONE : OF_READWRITE | OF_SHARE_DENY_WRITE;
    file_ = OpenFile(name, &info, how);
    if (file_ == HFILE_ERROR) return fail(info.nErrCode == ERROR_SHARING_VIOLATION ? kInUse : kNotRefused);
    if (mode == kReadWrite) {
      // Held until the file is closed; a reader only ever holds it for a
      // look. Where the file system keeps no locks, readers cannot tell a
      // live writer from a dead one and trust the journal alone.
      (void)lockWriterByte(file_, LOCKFILE_EXCLUSIVE_LOCK);
      // Only the writer takes back a change left in the journal: the
      // journal of a writer that is alive is never another's to touch.
      recovery = IndexJournal::recover(name, file_);
      if (recovery < 0) return fail(IndexJournal::holdsChange(name) ? kJournalDoesNotFit : kNotRefused);
    }
  }
  recovered_ = recovery == 1;
  int slots = poolBlocks < 0 ? BlockPool::kDefaultSlots : poolBlocks;
  shared_ = shared;
  if (pool_.readHeader(file_) != 0 || pool_.init(file_, slots, pool_.header().blockSize, writeBack, false) != 0)
    return fail();
  pool_.setReadOnly(mode == kReadOnly);
  if (watchesOthers()) {
    // The header too is taken from the last complete change.
    pool_.expectSequence(kNoSequence);
    if (!settle()) return fail(refusal_);
    // A change left by a writer that died, in a journal of a program that
    // did not count its changes, is there whatever the number says.
    if (!otherWriterAlive() && IndexJournal::leftIn(name, file_) > 0) return fail(kBusy);
  }
  if (!headerSound()) return fail();
  if (mode == kReadWrite) {
    journal_.attach(name, file_, pool_.blockSize());
    pool_.setJournal(&journal_);
    if (!pool_.keepSequence()) return fail();
    ++shared->writers;
  }
  pool_.setChangeCounter(&shared->changes);
  tree_.bind(&pool_);
  open_ = true;
  path_ = full;
  cursor_ = kNoCursor;
  return 0;
}

bool IndexFile::watchesOthers() const { return mode_ == kReadOnly && shared_ && shared_->writers == 0; }

bool IndexFile::otherWriterAlive() {
  if (!lockWriterByte(file_, LOCKFILE_FAIL_IMMEDIATELY)) return GetLastError() == ERROR_LOCK_VIOLATION;
  unlockWriterByte(file_);
  return false;
}

DWORD IndexFile::readerTicks() { return clock_ ? clock_() : GetTickCount(); }

IndexFile::Clock IndexFile::setReaderClock(Clock clock) {
  const Clock previous = clock_;
  clock_ = clock;
  return previous;
}

bool IndexFile::settle() {
  if (!watchesOthers()) {
    // A writer in this program tells of its changes by the shared counter.
    pool_.trustReads();
    return true;
  }
  // Within a hold the reads go on in the state the first of them settled
  // in, however far the file moves on meanwhile.
  if (holding_ && held_) {
    glance();
    return true;
  }
  // The wait is measured by the clock from the first look that has to wait:
  // a loaded machine sleeps longer than it is asked to, and a count of sleeps
  // would wait longer than the patience. A file that is ready costs no look
  // at the clock.
  bool waiting = false;
  DWORD since = 0;
  auto patienceLeft = [&] {
    const DWORD ticks = readerTicks();
    if (!waiting) since = ticks;
    waiting = true;
    // The difference of tick counts survives their wrap.
    return ticks - since < patience_;
  };
  for (;;) {
    std::uint64_t now = 0;
    // A file shorter than its first block has no sequence yet.
    if (!pool_.readSequence(now)) now = 0;
    if ((now & 1) != 0 && otherWriterAlive()) {
      if (!patienceLeft()) {
        refusal_ = kBusy;
        return false;
      }
      Sleep(1);
      continue;
    }
    if ((now & 1) != 0 && IndexJournal::holdsChange(name_)) {
      // Its writer died in the middle of a change, which the next writer
      // takes back: until then the file is not whole.
      refusal_ = kBusy;
      return false;
    }
    // Odd with no writer and no change left: the writer died after its last
    // change was complete, and the next writer makes it even before it
    // writes anything else.
    if (now == pool_.expectedSequence()) {
      held_ = holding_;
      return true;
    }
    if (pool_.resync(now) != 0 || !headerSound()) return false;
    rebindTree();
    cursor_ = kNoCursor;
    std::uint64_t after = 0;
    if (!pool_.readSequence(after)) after = 0;
    if (after == now) {
      pool_.expectSequence(now);
      held_ = holding_;
      return true;
    }
    if (!patienceLeft()) {
      refusal_ = kBusy;
      return false;
    }
  }
}

bool IndexFile::raced() {
  if (!pool_.readFromFile()) return false;
  // The blocks read from the file are of the state held when no change
  // since wrote them, whatever else changed.
  const bool looked = lookAtWholeFile();
  if (looked && pool_.readsOfHeldState()) {
    pool_.readsChecked();
    return false;
  }
  // What the operation concluded from blocks of no one state, damage
  // included, is forgotten, and the next read moves on to the newest.
  pool_.dropNewer(!looked);
  held_ = false;
  tree_.rebind(&pool_);
  cursor_ = kSearchFailed;
  return true;
}

bool IndexFile::lookAtWholeFile() {
  bool waiting = false;
  DWORD since = 0;
  for (;;) {
    std::uint64_t now = 0;
    if (!pool_.readSequence(now)) return false;
    // A change in progress is waited for; one whose writer died is not
    // whole until a writer takes it back.
    if ((now & 1) != 0 && otherWriterAlive()) {
      const DWORD ticks = readerTicks();
      if (!waiting) since = ticks;
      waiting = true;
      if (ticks - since >= patience_) return false;
      Sleep(1);
      continue;
    }
    // Odd with no writer and no change left: the writer died after its
    // last change was complete, and that state is whole.
    if ((now & 1) != 0 && IndexJournal::holdsChange(name_)) return false;
    pool_.lookAt(now);
    return true;
  }
}

void IndexFile::glance() {
  // At most once a tick: enough that the writer's log still reaches back to
  // the state looked at before, when a read must be checked against it.
  const DWORD ticks = readerTicks();
  if (glanced_ && ticks == lastGlance_) return;
  glanced_ = true;
  lastGlance_ = ticks;
  std::uint64_t now = 0;
  if (pool_.readSequence(now) && (now & 1) == 0) pool_.lookAt(now);
}

void IndexFile::holdState(bool hold) {
  holding_ = hold;
  if (!hold) held_ = false;
}

bool IndexFile::readsWereOneState() { return !raced(); }

void IndexFile::rebindTree() {
  tree_.rebind(&pool_);
  // Damage met in the state before is not known of this one.
  damaged_ = false;
}

int IndexFile::failRead(Failure why) {
  failure_ = why;
  cursor_ = kSearchFailed;
  return -1;
}

int IndexFile::treeFailed() {
  // A walk that must begin again is told so, as one another program's
  // change cut short.
  if (tree_.lost()) return failRead(Failure::kChanged);
  if (!tree_.damaged()) return failRead(Failure::kNone);
  damaged_ = true;
  return failRead(Failure::kDamaged);
}

int IndexFile::close() {
  if (!open_) {
    path_.clear();
    return -1;
  }
  int result = 0;
  if (mode_ == kReadWrite && pool_.flush() != 0) result = -1;
  if (mode_ == kReadWrite) unlockWriterByte(file_);
  {
    QuietErrors quiet;
    if (_lclose(file_) != 0) result = -1;
  }
  file_ = HFILE_ERROR;
  journal_.detach();
  pool_.unbind();
  if (mode_ == kReadWrite && shared_) --shared_->writers;
  shared_ = nullptr;
  open_ = held_ = false;
  cursor_ = kNoCursor;
  return result;
}

bool IndexFile::refreshIfChanged() {
  if (!pool_.stale()) return true;
  if (pool_.resync() != 0 || !headerSound()) {
    cursor_ = kSearchFailed;
    return false;
  }
  rebindTree();
  return true;
}

int IndexFile::search(std::string_view key, int searchMode, bool newest) {
  failure_ = Failure::kNone;
  if (!open_) return -1;
  cursor_ = kSearchFailed;
  refusal_ = kNotRefused;
  // A file that changed so that it cannot be read any more is damaged.
  if (!refreshIfChanged()) return failRead(Failure::kDamaged);
  // A search that met a block of a newer change than the one it started
  // from is made again on the newer state.
  for (int attempt = 0; attempt < kSearchAttempts; ++attempt) {
    if (!settle()) return failRead(settleFailure());
    const int r = newest ? tree_.findNewest(key) : tree_.search(key, searchMode);
    // Within a hold the state read is given up: the read that needs the
    // newer one fails, and the next moves on to it.
    if (raced()) {
      if (holding_) return failRead(Failure::kChanged);
      continue;
    }
    if (r != 0 || tree_.damaged()) return treeFailed();
    cursor_ = kPositioned;
    return 0;
  }
  refusal_ = kBusy;
  return failRead(Failure::kBusy);
}

int IndexFile::find(std::string_view key, int searchMode) { return search(key, searchMode, false); }

int IndexFile::findNewest(std::string_view key) { return search(key, BTree::kExact, true); }

bool IndexFile::cursorStillHolds() {
  failure_ = Failure::kNone;
  if (!open_ || cursor_ != kPositioned) return false;
  // Another writer changed the file under the cursor: it has to be placed
  // again by a search.
  if (pool_.stale()) {
    const bool readable = refreshIfChanged();
    failRead(readable ? Failure::kChanged : Failure::kDamaged);
    return false;
  }
  if (!settle()) {
    failRead(settleFailure());
    return false;
  }
  if (cursor_ != kPositioned) {
    failRead(Failure::kChanged);
    return false;
  }
  return true;
}

int IndexFile::next(bool withinKey) {
  if (!cursorStillHolds()) return -1;
  const int r = tree_.next(withinKey);
  if (raced()) return failRead(Failure::kChanged);
  // Damage met on the way is a failure, wherever the step got to.
  if (r != 0 || tree_.damaged()) return treeFailed();
  return 0;
}

template <class Read>
int IndexFile::readValues(std::vector<DWORD>& out, Read read) {
  if (!cursorStillHolds()) return -1;
  const size_t had = out.size();
  const int r = read();
  if (raced()) {
    out.resize(had);
    return failRead(Failure::kChanged);
  }
  if (r != 0 || tree_.damaged()) {
    out.resize(had);
    return treeFailed();
  }
  return 0;
}

int IndexFile::keyValues(BYTE skippedKind, std::vector<DWORD>& out) {
  return readValues(out, [&] { return tree_.keyValues(skippedKind, out); });
}

int IndexFile::lowestValues(BYTE skippedKind, size_t limit, std::vector<DWORD>& out) {
  return readValues(out, [&] { return tree_.lowestValues(skippedKind, limit, out); });
}

int IndexFile::insert(std::string_view key, const IndexEntry& entry, bool replace) {
  if (!open_ || mode_ != kReadWrite) return -1;
  if (!refreshIfChanged()) return -1;
  cursor_ = kNoCursor;
  const int r = tree_.insert(key, entry, replace);
  damaged_ = damaged_ || tree_.damaged();
  return r;
}

int IndexFile::remove() {
  if (!open_ || mode_ != kReadWrite || cursor_ != kPositioned || pool_.stale()) return -1;
  const int r = tree_.remove();
  damaged_ = damaged_ || tree_.damaged();
  return r;
}
