// The record keys of an index ("%O0X" and an object's id), each with
// whether its object is deleted (the newest value of the key is the
// deletion mark), how far into the data its records reach, and the blocks
// a walk of the keys read to reach it and its values. When another program
// changes the index, only the keys whose blocks the change wrote are read
// again: a key none of whose blocks changed is where it was, with the
// values it had, and no key can have come between two such keys without a
// block read between them changing. The blocks changed are those the
// writer's change logs name (BlockPool::changesSinceMark); when they are
// not known, every key is read again.
//
// A walk that another program's change cuts short keeps the keys it read
// whole; the next refresh goes on from them. So a walk of many keys beside
// a busy writer gets through in pieces, each fitting between two changes.
//
// A walk that meets damage goes on past it: the keys in the damaged part
// lie between the last key read before it and the first one that reads
// after it (found by looking up ids after the last one), and the ids
// between them are known to be unknown (unknown()), as are those of a key
// whose values cannot all be read. Every other key is known as it stands.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "win/types.h"

class IndexFile;

class RecordKeyMap {
 public:
  // Brings the keys up to the state of the index now: false when a read
  // failed (the index's failure() says why: the index changed meanwhile,
  // or a change stayed in progress past a reader's patience); what was
  // read whole is kept for the next refresh. Damage is no failure: it is
  // walked past, and what lies in it is unknown().
  [[nodiscard]] bool refresh(IndexFile& index);
  // The object id of a record key; false for another key.
  static bool idOf(std::string_view key, std::uint32_t& id);
  // The deleted objects, ascending, once refresh succeeded.
  std::vector<std::uint32_t> deleted() const;
  // Every object with a record key, ascending.
  std::vector<std::uint32_t> objects() const;
  // The ids whose record keys could not be read (first and last of each
  // stretch, ascending): whether they are objects, and deleted, is not
  // known.
  using IdRange = std::pair<std::uint32_t, std::uint32_t>;
  std::vector<IdRange> unknown() const;
  // Whether a walk met damage in the keys as they are held.
  bool damaged() const;
  // The furthest position a record key leads to, of the keys read whole;
  // false when none leads to a record.
  bool furthestRecord(std::uint32_t& out) const;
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
    // Its values were read whole; else the key's state is not known.
    bool known = true;
    // The record keys between the key before it and this one could not be
    // read.
    bool gapBefore = false;
    bool anyRecord = false;
    std::uint32_t furthest = 0;
    std::vector<WORD> blocks;
  };
  enum class Walked { kWhole, kCut, kLost };
  // Walks the keys after `after` (from the first record key when empty) up
  // to and with `through` (to the last record key when empty) into `out`.
  // kCut when the index changed on the way: `out` holds the keys read
  // whole before. kLost when the keys are not where they were, or a read
  // failed otherwise: nothing read is of use.
  Walked walk(IndexFile& index, const std::string* after, const std::string* through, std::vector<Key>& out);
  // Where the walk goes on past damage met after `last` (the first record
  // key when empty): the first key that reads, found by looking up ids
  // after it (32 look-ups). Keys between it and `last` are unknown.
  struct Resume {
    enum Kind { kAt, kEnd, kChanged, kFailed } kind = kFailed;
    std::string key;   // kAt: where to go on
    bool gap = false;  // record keys after `last` could not be read
  };
  Resume resumeAfter(IndexFile& index, const std::string& last);
  // Reads the values of `key` alone, without stepping on to the next key;
  // false when the index changed or stayed busy meanwhile.
  bool readAlone(IndexFile& index, Key& key);
  // Marks stale every key read from a block of `changed` (ascending).
  void markStale(const std::vector<WORD>& changed);
  void reset();

  std::vector<Key> keys_;  // in key order
  // The blocks read past the last key, to the end of the record keys; the
  // end is to be read (again) while stale.
  std::vector<WORD> endBlocks_;
  bool endStale_ = true;
  // The record keys after the last one held could not be read.
  bool endGap_ = false;
  size_t keysRead_ = 0;
  std::function<void(size_t)> keyRead_;
};
