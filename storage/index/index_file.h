// An index file: its header, the pool of its blocks, and the B-tree (with its
// record chains) that lives in them. The keyed store of the local database
// opens one per data set, read-only for searches, read/write to add keys.
//
// A change that writes several blocks (a split, a new chain) is kept whole
// through a journal beside the file; opening a file whose journal still
// holds a change takes that change back first. A file whose header or tree
// is not well formed is refused on open, or, when the damage lies deeper,
// reported by damaged() and never read as data.
//
// One program writes a file at a time, across processes: a writer is refused
// on open while another program writes the file (refusal() kInUse). Only the writer takes a change back. A
// read-only file that another process writes reads the state of the last
// complete change: it waits a moment for a change in progress, drops what it
// held when the file changed, and reports busy (kBusy) rather than reading a
// change that was cut short and that no writer has taken back yet.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "storage/index/block_pool.h"
#include "storage/index/btree.h"
#include "storage/index/change_counter.h"
#include "storage/index/index_journal.h"

class IndexFile {
 public:
  enum Mode : int { kReadOnlyAsked = 0, kReadWrite = 1, kReadOnly = 2, kCreateReadWrite = 3 };
  enum CursorState : int { kNoCursor = 0, kPositioned = 1, kSearchFailed = 2 };
  // Why the last open or read failed, beyond the file being missing or
  // not well formed.
  enum Refusal : int {
    kNotRefused = 0,
    kInUse,              // another program writes the file (or keeps it from writers)
    kBusy,               // a change in progress, or one cut short, keeps it from being read
    kJournalDoesNotFit,  // the journal beside it is not one of this file: nothing was taken back
  };

  IndexFile() = default;
  IndexFile(const IndexFile&) = delete;
  IndexFile& operator=(const IndexFile&) = delete;
  ~IndexFile() { close(); }

  // A new file of one header block (blocks of 1024 bytes). 0, or -1 when it
  // cannot be created or written whole.
  static int create(const char* name);

  // Mode 0 is read-only (2), 1 read/write, 3 creates the file first. Fewer
  // than 0 pool blocks means 10. The same file open in the same mode is kept
  // as it is; another file or mode is closed first. -1 (with errorFlag())
  // when the file cannot be opened, its header is not sound, or a change
  // left in its journal cannot be taken back.
  int open(const char* name, int mode, int poolBlocks = -1, bool writeBack = false);
  // Flushes a read/write file and closes it; -1 when it was not open or the
  // flush failed (the file is closed all the same).
  int close();

  // Why the last find, next or read of a key's values failed, when it was
  // not for the keys ending or the key not being there: a walk that takes
  // such a failure for the end of the keys would answer short.
  enum class Failure : int {
    kNone = 0,
    kChanged,  // the file changed under the walk: it has to begin again with a search
    kBusy,     // a change in progress, past the reader's patience
    kDamaged,  // a block that is not what it should be, or that cannot be read
  };

  // Search modes of BTree: 1 exact, 2 and 3 at or after. 0, or -1 when the
  // key is not there or the read failed (failure()).
  [[nodiscard]] int find(std::string_view key, int searchMode);
  // The next value: within the key's chain first when asked, else the next
  // key. -1 at the end of the keys, or when the read failed (failure()).
  [[nodiscard]] int next(bool withinKey);
  // Every live value of the key under the cursor whose high flags are not
  // `skippedKind`, appended to `out`: a whole chain read at once, rather
  // than a value at a time through next(true). The cursor stays on the key.
  // -1 as next() fails (failure() kChanged when the file changed meanwhile); what
  // the failed read appended is taken off again.
  [[nodiscard]] int keyValues(BYTE skippedKind, std::vector<DWORD>& out);
  // The `limit` lowest of those values, each once, appended ascending; the
  // chain is read whole, but no more than `limit` of it is kept. Fails as
  // keyValues().
  [[nodiscard]] int lowestValues(BYTE skippedKind, size_t limit, std::vector<DWORD>& out);
  // Every value of every key from the first at or after `from` on, in the
  // order next(true) gives them, handed to `visit(key, entry)` until it
  // returns false: one state of the file, looked at once rather than at
  // each step. 0 at the end of the keys or when `visit` stopped; -1 as
  // next() fails (failure()).
  template <class Visit>
  [[nodiscard]] int walk(std::string_view from, Visit visit);
  // With `replace` the key's value is overwritten; without it a second value
  // joins the key's chain (or is ignored when it is the newest already).
  int insert(std::string_view key, const IndexEntry& entry, bool replace);
  // Marks the value under the cursor deleted.
  int remove();
  // The cursor on the newest live value of the key; fails as find().
  [[nodiscard]] int findNewest(std::string_view key);

  // After a successful find or next.
  const std::string& key() const { return tree_.key(); }
  const IndexEntry& entry() const { return tree_.current(); }

  bool isOpen() const { return open_; }
  int mode() const { return mode_; }
  int cursorState() const { return cursor_; }
  bool errorFlag() const { return error_; }
  // The tree met a block that is not what it should be since the file was
  // opened (or last read anew after another writer's change).
  bool damaged() const { return damaged_; }
  Failure failure() const { return failure_; }
  // Moves whenever the state of the file that reads see moves on to
  // another writer's change: reads made while it stays the same saw one
  // state of the file.
  std::uint64_t stateStamp() const { return pool_.resyncs(); }
  // The reads from now until asked to stop see one state of a file another
  // program changes: the one the first of them finds, whatever changes the
  // file meanwhile. A read that needs a block a change since wrote (and
  // that the pool no longer holds as it was) fails as kChanged, and the
  // next read moves on to the newest state. The blocks held are read
  // without a look at the file, so reads of many keys cost no more for
  // another program's writing.
  void holdState(bool hold);
  bool holdsState() const { return holding_; }
  // Whether the blocks read from the file since the last operation (or
  // this look) are of the state read: when not, they are dropped, the
  // next read moves on to the newest state, and what was concluded from
  // them must be forgotten.
  [[nodiscard]] bool readsWereOneState();
  // Whether opening the file took back a change cut short.
  bool recovered() const { return recovered_; }
  Refusal refusal() const { return refusal_; }
  // The last next() failed because the file changed under the cursor, not
  // because the keys ended: a walk has to begin again with a search.
  bool lostCursor() const { return failure_ == Failure::kChanged; }
  const std::string& path() const { return path_; }
  int maxKeyLength() const { return tree_.maxKeyLength(); }
  // The tree as the reads so far found it.
  const BTree& tree() const { return tree_; }
  BlockPool& pool() { return pool_; }

  // How long a reader waits for another program's change to end, in ms.
  static constexpr DWORD kDefaultPatience = 3000;
  static void setReaderPatience(DWORD ms) { patience_ = ms; }
  static DWORD readerPatience() { return patience_; }
  // The reader's clock now, in ms.
  static DWORD readerTicks();
  // The clock that wait is measured by: GetTickCount, unless a test puts in
  // a clock of its own. Null puts GetTickCount back; returns the clock in use
  // before (null for GetTickCount).
  using Clock = DWORD (*)();
  static Clock setReaderClock(Clock clock);
  static constexpr int kSearchAttempts = 100;
  static constexpr std::uint64_t kNoSequence = ~std::uint64_t{0};  // odd: never a whole state

 private:
  int fail(Refusal why = kNotRefused);
  int search(std::string_view key, int searchMode, bool newest);
  // Ends a read that failed for `why`: -1.
  int failRead(Failure why);
  // After the tree's operation failed: damage it met is kept.
  int treeFailed();
  // The failure of a settle() or refresh that did not succeed.
  Failure settleFailure() const { return refusal_ == kBusy ? Failure::kBusy : Failure::kDamaged; }
  void rebindTree();
  bool headerSound() const;
  bool refreshIfChanged();
  // Before a step of the cursor: whether it still stands where the last
  // search put it (failure() says why not).
  bool cursorStillHolds();
  // The values of the key under the cursor, appended to `out` by `read`;
  // none kept when the read failed or the file changed meanwhile.
  template <class Read>
  int readValues(std::vector<DWORD>& out, Read read);
  // Reads of a file another process may write.
  bool watchesOthers() const;
  // Brings what the pool holds up to the file's last complete change.
  bool settle();
  bool otherWriterAlive();
  // After an operation: whether it read from the file a block of a newer
  // change than the state it read; the tree forgets what it concluded from
  // them.
  bool raced();
  // Waits (as long as a reader does) for the file to be whole, and takes
  // its state and change log as looked at; false when it stays in a change
  // past the reader's patience, or a change was cut short.
  bool lookAtWholeFile();
  // Within a hold, now and then a look at the file, so that what changed
  // since the state held stays known.
  void glance();

  static inline DWORD patience_ = kDefaultPatience;
  static inline Clock clock_ = nullptr;

  HFILE file_ = HFILE_ERROR;
  bool open_ = false;
  int mode_ = 0;
  bool error_ = false;
  bool recovered_ = false;
  Refusal refusal_ = kNotRefused;
  bool damaged_ = false;
  Failure failure_ = Failure::kNone;
  int cursor_ = kNoCursor;
  // A hold was asked, and its state settled.
  bool holding_ = false;
  bool held_ = false;
  bool glanced_ = false;
  DWORD lastGlance_ = 0;
  std::string path_;
  std::string name_;  // as the opener gave it
  index_changes::FileState* shared_ = nullptr;
  BlockPool pool_;
  BTree tree_;
  IndexJournal journal_;
};

template <class Visit>
int IndexFile::walk(std::string_view from, Visit visit) {
  if (find(from, BTree::kAtOrAfter) != 0) return failure_ == Failure::kNone ? 0 : -1;
  for (;;) {
    if (!visit(tree_.key(), tree_.current())) return 0;
    // Blocks read from the file on the way are checked against a writer in
    // another process as each step reads them.
    const int r = tree_.next(true);
    if (raced()) return failRead(Failure::kChanged);
    if (r != 0 || tree_.damaged()) {
      const int failed = treeFailed();
      return failure_ == Failure::kNone ? 0 : failed;
    }
  }
}
