// The blocks of an index file cached in memory: slots each holding one
// block, reused by age (the slot with the lowest age goes first; the tree
// gives inner nodes a larger weight so they stay longer). Changed blocks are
// written at once, or kept until a flush when the pool writes back. A
// change touches blocks all over the file (the ends of many words' chains),
// so a writer that keeps writing copies blocks the file has already into a
// view of it rather than writing each by a system call.
//
// A slot and its buffer are made when the slot is first needed, so a pool
// of many slots over a small file holds no more than the file. Finding a
// block's slot takes one look-up, and finding the slot to reuse does not
// scan the slots: a pool of thousands of blocks costs no more per access
// than one of ten.
//
// Block numbers are 16 bits: the pool refuses to allocate beyond block
// 65535 rather than wrap onto the header. A locked slot is never reused:
// when every slot is locked the pool grows by a slot, up to kMaxSlots.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <queue>
#include <utility>
#include <vector>

#include "storage/index/block_prints.h"
#include "storage/index/change_log.h"
#include "storage/index/changes_seen.h"
#include "storage/index/file_stamp.h"
#include "storage/index/index_header.h"
#include "storage/index/passing_blocks.h"
#include "win/file_view.h"
#include "win/types.h"

class IndexJournal;

class BlockPool {
 public:
  enum : int {
    kMinBlockSize = 256,
    // Block 65535 of the largest block must still lie within a 32-bit offset.
    kMaxBlockSize = 32768,
    kMaxSlots = 16384,
    kMaxWeight = 1000,
    kDefaultSlots = 10,
    // Neighbouring changed blocks are written together up to this many bytes.
    kMaxRunBytes = 64 * 1024,
    // Writes of blocks a binding makes by calls before it opens the view. A
    // block first written through a view costs a page fault, on some
    // machines ten times a write call: a writer that stores a document or
    // two and goes would pay more than it saves.
    kViewAfterWrites = 1024,
  };
  static constexpr WORD kHighestBlock = 0xFFFF;
  static constexpr BYTE kFill = 0xA1;  // what a new block holds before it is written

  static bool validBlockSize(int size) { return size >= kMinBlockSize && size <= kMaxBlockSize; }

  BlockPool() = default;
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;
  ~BlockPool() { release(); }

  // Reads the header of `file`. -1 when the file is shorter than a header or
  // the header names a block size this pool cannot use.
  int readHeader(HFILE file);
  // Binds the pool to a file. When it is bound already only the write-back
  // flag and the handle change (and the slots are emptied with `rebind`).
  int init(HFILE file, int slotCount, int blockSize, bool writeBack, bool rebind);
  // Forgets the file: slots emptied (buffers kept), handle -1. Changed blocks
  // that were not flushed are dropped.
  void unbind();
  // Frees every buffer and the slot table; the handle becomes -1.
  void release();

  // The block's buffer, read from the file when it is not in a slot; null for
  // block 0, a block beyond the file, or when it cannot be read.
  BYTE* get(WORD block, int weight);
  // The block for one look, without a slot of its own: the slot's buffer
  // when the pool holds the block, else the block as it was read for an
  // earlier look, else read from the file into the blocks kept for such
  // looks (valid until the next peek). Those are a bounded few
  // (setPassingLimit; one, the block looked at last, unless asked), read
  // again only once the pool's blocks may have changed or the block was
  // written. For walks that read each block once, such as the whole chain
  // of a common word, or the first block of the chains of many words: a
  // slot made for each would grow the pool with blocks a question reads
  // once, and none kept would read them from the file at every question.
  // Null as for get().
  const BYTE* peek(WORD block);
  // A reader about to read many blocks once (ascending): those no slot
  // holds are read now, neighbours together, and get() takes them from
  // here rather than reading each from the file. Kept until the next call
  // or until the epoch moves or this pool writes; at most kAheadBytes, the
  // rest read as usual.
  void readAhead(const std::vector<WORD>& blocks);
  static constexpr size_t kAheadBytes = 1 << 20;
  // Blocks between two asked for are read with them up to so many.
  static constexpr WORD kAheadGap = 4;
  // How many blocks read for looks in passing are kept.
  void setPassingLimit(size_t blocks) { passing_.setLimit(blocks); }
  size_t passingHeld() const { return passing_.size(); }
  // The caller is about to change the block in its buffer (then `put` it):
  // during a change, while the buffer is still as the file holds it, the
  // journal keeps a copy of it, so that saving it need not read the file
  // back. Blocks that are only read are not copied.
  void aboutToChange(WORD block);
  // Stores `length` bytes (0: a whole block) at the start of the block's
  // buffer. Block 0 allocates the next block and returns its number there.
  int write(WORD& block, const BYTE* data, int length, int weight);
  int put(WORD block, const BYTE* data, int length, int weight, bool force);
  // Allocates a block holding only its 2-byte type; records it in the header
  // as the block allocated last (and, for type 13, as the chain block).
  int newNode(WORD type, WORD& block, int weight = 1);
  // 1 when the block is in a slot (and is now locked or unlocked), else 0.
  int lock(WORD block);
  int unlock(WORD block);
  // Writes every changed block in block order, then the header.
  int flush();
  int writeHeader();

  // Whether the block in its slot was checked by its reader since it was
  // read from the file (blocks written by this program count as checked).
  bool checked(WORD block) const;
  void setChecked(WORD block);

  // A change that writes several blocks: with a journal attached, the blocks
  // it overwrites are saved first, so that the change is whole or absent
  // after a crash. Changes nest; the outermost end completes it (writing any
  // changed blocks first when the change reached the file already).
  void beginChange();
  int endChange();
  // Gives up the change under way: nothing more is written, and the blocks
  // it changed in memory are dropped when the pool is unbound. What reached
  // the file already is in the journal, which the next open takes back.
  void abandonChange();
  // Whether a write failed, leaving the pool refusing writes until it is
  // bound again.
  bool broken() const { return broken_; }
  // Whether the file was found shorter than the blocks this pool wrote or
  // read: another program cut it beneath the writer. The pool is broken
  // then, and the failing call leaves ERROR_HANDLE_EOF as the last error.
  bool cutShort() const { return cutShort_; }
  // Whether a new block was refused because the block numbers ran out.
  bool full() const { return full_; }

  // Another object wrote the file since this pool last looked: the slots are
  // emptied and the header and length read again.
  bool stale() const;
  int resync();
  // The same for a reader that moves on from the state it expected to the
  // file's state `now`: when the writer's change log names every block
  // written since, only those are dropped, and the blocks it holds besides
  // are kept (what was derived from them is forgotten all the same: the
  // epoch moves).
  int resync(std::uint64_t now);

  // The change sequence of the file, in the last 8 bytes of block 0 (beyond
  // the header, where the file holds zeros until a writer counts): odd while
  // a writer is changing the file, even once the change is complete. A
  // reader in another process compares it to know whether the blocks it
  // holds are still the file's, and whether the file is whole to read.
  static LONG sequenceOffset(int blockSize) { return blockSize - 8; }
  // Reads it from the file; false when it cannot be read. A reader that
  // watches another program's writer (expectSequence) is given the state
  // the file is in: the sequence while it moves, and while it stands still
  // a number of its own for each change of the file's length or time of
  // its last write (a writer of the format in another program keeps no
  // sequence). Such a number is even, never one a sequence takes
  // (kForeignState set), and is given only once the file's stamp is older
  // than a tick of the file system's clock, waiting for that at most a few
  // ticks: a write within the same tick as a look could leave the stamp
  // as it was. One look at the file's stamp a call.
  [[nodiscard]] bool readSequence(std::uint64_t& out);
  static constexpr std::uint64_t kForeignState = std::uint64_t{1} << 62;
  // A writer keeps the sequence: odd before its first write of a change,
  // even after the change. False when the file could not be brought to an
  // even number to start from.
  [[nodiscard]] bool keepSequence();
  // A reader holds the blocks of state `expected` of a file another program
  // writes, and takes a block it reads from the file for one of that state
  // only once it knows that no change since wrote it.
  void expectSequence(std::uint64_t expected);
  void trustReads() { verifyReads_ = false; }
  std::uint64_t expectedSequence() const { return expected_; }
  // The file was looked at in state `now`, whole (even): the blocks changed
  // since the state held are known from the writer's log, when it reaches
  // back to the state looked at before, or else from the file's prints,
  // which count a block read since the last look as changed where its bytes
  // were not as printed before.
  void lookAt(std::uint64_t now);
  // Whether blocks were read from the file since the last check.
  bool readFromFile() const { return unverified_ && verifyReads_; }
  // Whether every block read from the file since the last check is as the
  // state held has it: no change looked at since wrote it.
  bool readsOfHeldState() const { return changesSeen_.untouched(fileReads_); }
  // They are: nothing more to check of them.
  void readsChecked();
  // They may not be: every block changed since the state held (every
  // block, when that is not known or asked) is dropped, those read among
  // them too, so that what the pool holds is of the held state still; the
  // reader moves on to the newest before it reads again.
  void dropNewer(bool everything = false);
  // Which blocks other programs' changes wrote since the owner last called
  // markChanges(), gathered as the pool moves from state to state with
  // their change logs: ascending, each once; null when that is not known
  // (a move without a log that covered it, a write of this pool's own, the
  // pool bound anew, or more than kMostChangesKept blocks).
  void markChanges();
  const std::vector<WORD>* changesSinceMark() const;
  static constexpr size_t kMostChangesKept = 8192;
  // Every block got or peeked while a list is given is appended to it.
  void recordReads(std::vector<WORD>* into) { reads_ = into; }
  std::vector<WORD>* readsRecorded() const { return reads_; }
  // The blocks dropped since epoch `since` because another writer changed
  // them, to `out` (ascending, each once), where the epoch has moved only
  // by such drops since; false when it moved otherwise, or too long ago.
  // What was derived from the other blocks still holds.
  [[nodiscard]] bool droppedSince(std::uint64_t since, std::vector<WORD>& out) const;
  // So many drops are told at most.
  static constexpr size_t kDropsKept = 32;
  // How often the pool dropped its blocks because another object wrote the
  // file: what its owner knows of the file from before may be out of date.
  std::uint64_t resyncs() const { return resyncs_; }
  // Moves whenever the blocks the pool holds may stop being the ones it
  // handed out: it was bound or unbound, its slots were emptied, or a change
  // was given up (and will be taken back). What a caller remembers of the
  // blocks from an earlier epoch may no longer hold.
  std::uint64_t epoch() const { return epoch_; }

  IndexHeader& header() { return header_; }
  const IndexHeader& header() const { return header_; }
  WORD lastBlock() const { return lastBlock_; }
  int blockSize() const { return blockSize_; }
  // The slots made so far.
  int slotCount() const { return static_cast<int>(slots_.size()); }
  bool writeBack() const { return writeBack_; }
  bool bound() const { return file_ != HFILE_ERROR; }
  HFILE file() const { return file_; }
  void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
  void setJournal(IndexJournal* journal) { journal_ = journal; }
  void setChangeCounter(std::uint64_t* counter);

 private:
  struct Slot {
    WORD block = 0;  // 0 = none
    DWORD age = 0;
    std::unique_ptr<BYTE[]> buffer;
    bool dirty = false;
    bool locked = false;
    bool checked = false;
    bool unusable = false;  // its buffer could not be had
  };

  int findSlot(WORD block) const;
  int chooseSlot();
  int addSlot();
  // The slot with the lowest age that is not locked, or -1.
  int oldestSlot();
  // Gives the slot a block (0: none), keeping the look-up by block.
  void assign(int slot, WORD block);
  // Every slot empty, clean and unlocked; buffers and ages kept.
  void emptySlots();
  void markDirty(int slot);
  void setLocked(Slot& slot, bool locked);
  // Rebuilds the queue of ages from the slots.
  void requeue();
  int load(WORD block, int weight);
  // The block as readAhead() read it, or null.
  const BYTE* readBefore(WORD block) const;
  void forgetAhead();
  void touch(Slot& slot, int weight);
  int writeSlot(Slot& slot);
  // Writes the changed slots `run`, whose blocks follow each other in the
  // file, in one write.
  int writeRun(const int* run, size_t count);
  // Writes every changed slot, in block order, neighbours together.
  int writeDirty();
  bool holdsChanges() const;
  // Whether the header has to be written: it changed, or the file is
  // shorter than its block.
  bool headerPending() const;
  [[nodiscard]] bool writeFileAt(WORD block, LONG offset, const BYTE* data, UINT bytes);
  // The bytes of blocks the file has already go through the view of the
  // file, where they cost no system call; the rest (block 0, whose write
  // also marks the file's time, and blocks that lengthen the file) are
  // written by a call.
  [[nodiscard]] bool writeBytes(LONG offset, const BYTE* data, UINT bytes);
  // Whether the file is still as long as this pool made it. Another program
  // may cut it at any time: a copy into the view past its new end is lost
  // without a word, and a write by call past it lengthens the file again
  // over a gap of zeros. So a change is complete only once the file was
  // seen at its length after its last write, and a write by call that
  // reaches the end looks first. False (the pool broken, cut short) when
  // it is shorter.
  [[nodiscard]] bool lengthHolds();
  // The same, once writes were made since the last look.
  [[nodiscard]] bool writesHeld() { return !wroteUnlooked_ || lengthHolds(); }
  // Whether the view reaches `end`: opened, once the writer has written
  // enough by calls, over the most the file's block numbers can reach.
  bool viewReaches(std::int64_t end);
  void closeView();
  // The same for bytes that cover the `count` blocks `blocks`.
  [[nodiscard]] bool writeFileAt(const WORD* blocks, size_t count, LONG offset, const BYTE* data, UINT bytes);
  void noteOwnWrite();
  void computeLastBlock();
  [[nodiscard]] bool readRawSequence(std::uint64_t& out) const;
  // The file's stamp, once it is older than a tick of the file system's
  // clock (or the waits for that ran out); false when it cannot be taken.
  [[nodiscard]] bool settledStamp(FileStamp& out);
  // The blocks another program's change wrote since the state looked at
  // last, by the prints of the file's blocks in both states; null when
  // that is not known. Prints the file in state `now`.
  const std::vector<WORD>* printChanges(std::uint64_t now, std::vector<WORD>& changed);
  // Forgets the states looked at by stamp and the prints of the file.
  void forgetLooks();
  [[nodiscard]] bool writeSequence(std::uint64_t value);
  // The log the file holds, when it is whole.
  std::optional<ChangeLog> readLog() const;
  // Reads the header and length again; drops `changed`, or every block
  // when it is null (or the file grew shorter).
  int reread(const std::vector<WORD>* changed);
  // A block read from the file: printed where the file's blocks are, and
  // checked once the operation is over.
  void noteFileRead(WORD block, const BYTE* bytes);
  void dropBlocks(const std::vector<WORD>& blocks);
  void noteChanges(const std::vector<WORD>& blocks);
  [[nodiscard]] bool startChanging();
  // The write that made the sequence odd is over: it becomes even again,
  // once no change is open.
  [[nodiscard]] bool finishChanging();

  std::vector<Slot> slots_;
  // The slots the pool makes before it reuses one (beyond it only while
  // every slot is locked).
  size_t capacity_ = 0;
  // The slot of each block (-1 none), by block number, in pages made as a
  // block of theirs is first taken in: a few blocks read far into a large
  // file fill no table for all the blocks before them.
  static constexpr size_t kSlotPage = 256;
  std::vector<std::unique_ptr<int[]>> slotOf_;
  // The slot of a block, -1 when none; the place of its slot number, its
  // page made when it is not there.
  int slotOfBlock(WORD block) const;
  int& slotEntry(WORD block);
  // Slots below this one have a buffer or cannot have one.
  size_t nextFresh_ = 0;
  // Ages queued lowest first, (age, slot). Each slot with a buffer has an
  // entry no higher than its age; an entry below it is queued again with
  // the slot's age when it comes up, one above it is left over from before
  // the age went down and is dropped.
  using Queued = std::pair<DWORD, int>;
  std::priority_queue<Queued, std::vector<Queued>, std::greater<Queued>> ages_;
  // Slots that were made dirty since the last write of them all.
  std::vector<int> dirty_;
  // Neighbouring blocks gathered for one write (at most kMaxRunBytes).
  std::vector<BYTE> run_;
  // Where peek() reads a block the pool does not hold: the blocks as they
  // were in epoch passingEpoch_.
  PassingBlocks passing_;
  std::uint64_t passingEpoch_ = 0;
  size_t locked_ = 0;    // slots locked
  size_t buffered_ = 0;  // slots with a buffer
  int blockSize_ = 0;
  bool writeBack_ = false;
  bool readOnly_ = false;
  bool broken_ = false;         // a change could not be completed: no more writes
  bool cutShort_ = false;       // the file was found shorter than this pool made it
  bool wroteUnlooked_ = false;  // written since the file's length was last looked at
  bool full_ = false;           // the last block number is taken
  DWORD ageCounter_ = 0;
  WORD lastBlock_ = 0;
  LONG fileLength_ = 0;
  HFILE file_ = HFILE_ERROR;
  // A writer's view of its file; not tried again once refused, until the
  // pool is bound anew.
  win::FileView view_;
  bool viewRefused_ = false;
  size_t writesByCall_ = 0;  // writes of blocks by calls since the pool was bound
  IndexHeader header_;
  IndexHeader written_;  // the header as the file holds it
  // The file holds a stamp's mark that no longer matches its header (another
  // program changed the tree): the first change this pool writes clears it,
  // so that no later header can come to match it again by chance.
  bool staleStamp_ = false;
  IndexJournal* journal_ = nullptr;
  int changeDepth_ = 0;
  std::uint64_t* changes_ = nullptr;
  std::uint64_t seen_ = 0;
  std::uint64_t resyncs_ = 0;
  std::uint64_t epoch_ = 0;
  bool sequenced_ = false;  // this pool keeps the file's sequence
  bool changing_ = false;   // the file's sequence is odd, set by this pool
  std::uint64_t sequence_ = 0;
  // What this writer's changes wrote: the change under way, and the log.
  std::vector<WORD> changedBlocks_;
  ChangeLog log_;
  std::vector<WORD> changesSinceMark_;
  bool changesKnown_ = false;
  std::vector<WORD>* reads_ = nullptr;
  // What readAhead() read in epoch aheadEpoch_: runs of blocks, each from
  // its first block on at its offset in ahead_.
  struct AheadRun {
    WORD first = 0;
    WORD count = 0;
    size_t at = 0;
  };
  std::vector<AheadRun> aheadRuns_;
  std::vector<BYTE> ahead_;
  std::uint64_t aheadEpoch_ = 0;
  // The last drops, each with the epoch it moved to, while the epoch moved
  // by drops alone since droppedFrom_.
  std::vector<std::pair<std::uint64_t, std::vector<WORD>>> drops_;
  std::uint64_t droppedFrom_ = 0;
  bool verifyReads_ = false;
  bool unverified_ = false;  // blocks were read from the file since the last look at its sequence
  std::uint64_t expected_ = 0;
  // Another program's changes since state expected_, as far as looked at,
  // and the blocks read from the file since the last check.
  ChangesSeen changesSeen_;
  std::vector<WORD> fileReads_;
  // Those of them whose bytes were not as the file's prints had them.
  std::vector<WORD> readsUnlikePrints_;
  // What the reader's last look at the file saw: the sequence, the file's
  // stamp, and the state it gave for them.
  bool looked_ = false;
  std::uint64_t lookedSequence_ = 0;
  FileStamp lookedStamp_;
  std::uint64_t lookedState_ = 0;
  std::uint64_t foreignStates_ = 0;  // states given for changes that moved no sequence
  // The prints of the file's blocks as of state printedState_, and of those
  // read from the file since (empty: none).
  BlockPrints prints_;
  std::uint64_t printedState_ = 0;
};
