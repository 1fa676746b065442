// Keeps a change that spans several blocks of an index file whole when the
// program is killed half-way. Before a block that existed when the change
// began is overwritten, its old contents are written to a journal beside the
// index ("<index>.journal"); the change is complete once the journal's
// header is cleared again. Opening an index whose journal still holds a
// change puts the old blocks back and cuts the file to its old length, so
// the change is either all there or not at all; a taking back that is
// itself cut short is done again by the next open. The index file itself
// keeps its layout.
//
// What a change costs: its header and the old contents of the blocks it
// overwrites go to the journal in one write before the first of them is
// overwritten (more only when the pool must give up a changed block before
// the change ends); completing it is one more small write. Old contents come
// from the pool's copy of a block when the change first reached for it
// (`keep`), and are read back from the file only when there was none. The
// journal file is reused, not emptied: each record's check is seeded with
// its change's number, so a record left by an earlier change never passes
// for one of the change in the header.
//
// The journal protects against the process dying, by a kill as much as by a
// fault: its writes reach the operating system before the index's, and the
// operating system keeps them when the process is gone. It does not protect
// against the machine losing power: nothing is forced to the disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win/types.h"

class IndexJournal {
 public:
  static std::string pathFor(const std::string& indexName);
  // Whether the journal of `indexName` holds a change that opening the index
  // would take back.
  static bool holdsChange(const std::string& indexName);
  // Undoes a change left in the journal of `indexName`, through `index`, a
  // handle that writes the index and keeps every other writer away (the
  // journal of a live writer is never touched): 0 when there was none (or
  // the journal ended before the index was touched), 1 when the index was
  // restored, -1 when it could not be or when the journal does not fit the
  // index (another block size, a block the index did not have when the change
  // began, an index shorter than the change began with, or, in this format,
  // another state of the index): then nothing is written and the journal
  // stays.
  static int recover(const std::string& indexName, HFILE index);
  // What recover would do, through a handle that only reads: 1 when a
  // change left in the journal reached the index (it is not whole until a
  // writer takes the change back), 0 when there is none to take back, -1
  // when the journal does not fit the index (the index is as its last
  // complete change left it). A journal of a format that does not count
  // the index's changes is taken to have reached it.
  static int leftIn(const std::string& indexName, HFILE index);

  IndexJournal() = default;
  IndexJournal(const IndexJournal&) = delete;
  IndexJournal& operator=(const IndexJournal&) = delete;
  ~IndexJournal() { detach(); }

  void attach(const std::string& indexName, HFILE index, int blockSize);
  // Closes the journal file and removes it, unless it holds a change that
  // did not complete.
  void detach();

  // A change begins at an index length; the journal file is written only
  // once the change writes to the index.
  void begin(LONG indexLength);
  bool active() const { return active_; }
  // Block `block` as the file holds it (the caller's copy is unchanged since
  // it was read or written): kept as the block's old contents, should the
  // change overwrite it. Only while the journal wants it (`wants`), and up
  // to kMaxKept blocks a change; the others are read back when saved.
  bool wants(WORD block) const {
    return active_ && block < oldBlocks_ && marks_[block] == kNone && kept_.size() < kMaxKept;
  }
  void keep(WORD block, const BYTE* contents);
  // Before block `block` of the index is written during a change. False when
  // the journal cannot take the old contents: the index must not be written.
  bool beforeWrite(WORD block) { return beforeWrites(&block, 1); }
  // The same for several blocks at once: their old contents go to the
  // journal in one write.
  bool beforeWrites(const WORD* blocks, size_t count);
  // The change is complete: the journal's header is cleared. False when it
  // could not be.
  [[nodiscard]] bool commit();
  // Whether the current change has written anything to the index yet.
  bool touched() const { return started_; }

 private:
  enum : WORD { kNone = 0, kSaved = 0xFFFF };  // a mark is otherwise 1 + the index of the kept copy
  static constexpr size_t kMaxKept = 256;

  static int takeBack(const std::string& indexName, HFILE index, bool write);
  [[nodiscard]] bool open();
  void appendHeader();
  // A record of a block that was not kept, read back from the index.
  [[nodiscard]] bool appendRecord(WORD block);
  // The bytes of a record: the block number, the block's image, its check.
  size_t recordBytes() const;
  // Writes the kept records not in the journal yet after what it holds.
  [[nodiscard]] bool writeKeptRecords();
  // The same appended to `out`, to be written with it; counted as written.
  void appendKeptRecords(std::vector<BYTE>& out);
  // Puts the checks into the kept records not in the journal yet.
  void checkKeptRecords();

  std::string indexName_;
  std::string path_;
  HFILE index_ = HFILE_ERROR;
  HFILE file_ = HFILE_ERROR;
  int blockSize_ = 0;
  bool active_ = false;
  bool started_ = false;
  LONG startLength_ = 0;
  LONG journalLength_ = 0;
  DWORD change_ = 0;          // the number of the current change, the seed of its checks
  size_t oldBlocks_ = 0;      // blocks that lay (partly) within the file when the change began
  std::vector<WORD> marks_;   // by block: none, saved, or where its kept copy is
  std::vector<WORD> marked_;  // the blocks marked in marks_
  std::vector<WORD> kept_;    // the blocks whose copies `keptRecords_` holds, in order
  // The kept copies, each already laid out as the journal record it becomes
  // (its check filled in when it is written), so that saving them copies
  // nothing more.
  std::vector<BYTE> keptRecords_;
  size_t keptWritten_ = 0;  // kept records in the journal already
  std::vector<BYTE> out_;   // what the next write to the journal takes
};
