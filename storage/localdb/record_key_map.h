// The record keys of an index ("%O0X" and an object's id), each with
// whether its object is deleted (the newest value of the key is the
// deletion mark) and the blocks a walk of the keys read to reach it and
// its values. When another program changes the index, only the keys whose
// blocks the change wrote are read again: a key none of whose blocks
// changed is where it was, with the values it had, and no key can have come
// between two such keys without a block read between them changing. The
// blocks changed are those the writer's change logs name (BlockPool::
// changesSinceMark); when they are not known, every key is read again.
//
// A walk that another program's change cuts short keeps the keys it read
// whole; the next refresh goes on from them. So a walk of many keys beside
// a busy writer gets through in pieces, each fitting between two changes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "win/types.h"

class IndexFile;

class RecordKeyMap {
 public:
  // Brings the keys up to the state of the index now: false when a read
  // failed (the index's failure() says why) or the index changed meanwhile;
  // what was read whole is kept for the next refresh.
  [[nodiscard]] bool refresh(IndexFile& index);
  // The object id of a record key; false for another key.
  static bool idOf(std::string_view key, std::uint32_t& id);
  // The deleted objects, ascending, once refresh succeeded.
  std::vector<std::uint32_t> deleted() const;
  bool complete() const { return !endStale_; }
  // How many keys the last refresh read (again).
  size_t keysRead() const { return keysRead_; }
  // Called with that count each time a key was read whole: a test makes
  // another program's change land in the middle of a walk.
  void setKeyRead(std::function<void(size_t)> keyRead) { keyRead_ = std::move(keyRead); }

 private:
  struct Key {
    std::string key;
    bool deleted = false;
    bool stale = false;  // a block it was read from changed since
    std::vector<WORD> blocks;
  };
  enum class Walked { kWhole, kCut, kLost };
  // Walks the keys after `after` (from the first record key when empty) up
  // to and with `through` (to the last record key when empty) into `out`.
  // kCut when the index changed on the way: `out` holds the keys read
  // whole before. kLost when the keys are not where they were, or the walk
  // met damage: nothing read is of use.
  Walked walk(IndexFile& index, const std::string* after, const std::string* through, std::vector<Key>& out);
  // Marks stale every key read from a block of `changed` (ascending).
  void markStale(const std::vector<WORD>& changed);
  void reset();

  std::vector<Key> keys_;  // in key order
  // The blocks read past the last key, to the end of the record keys; the
  // end is to be read (again) while stale.
  std::vector<WORD> endBlocks_;
  bool endStale_ = true;
  size_t keysRead_ = 0;
  std::function<void(size_t)> keyRead_;
};
