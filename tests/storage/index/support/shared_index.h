// One index file that this program's writer (through IndexFile) and the
// format's own writer (FormatWriter, taking the file up from its bytes)
// take turns on, beside a model of what each of them reports it did: the
// live values of each key, in the order a walk gives them (a chain's in the
// order added, twins of a key the format left in link order).
//
// Each of this program's turns is checked as it opens the file, before it
// closes it, and opened again read-only after: every live key found by an exact look-up (whole, or
// where the format's own reader reads a long key 256 bytes short, by that
// reading) with its value; keys that read whole at the open, and keys this
// turn stored, still read whole; keys never stored, or whose entries are
// all deleted, and the neighbours of stored keys 256 bytes away, not found;
// the walk gives every live value once, in key order; the tree verifies;
// no damage is told.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "format_writer.h"
#include "win/types.h"

class IndexFile;

namespace index_testing {

enum TurnFault : int {
  kTurnRefused,      // this program's open failed
  kTurnDamage,       // a look-up, the walk or the check told damage
  kTurnMissing,      // a live key not found, whole or short, and nothing told
  kTurnValue,        // a live key found with another value
  kTurnNotWhole,     // read whole at the open (or stored in the turn), not whole at its end
  kTurnWalk,         // the walk out of key order, short, or with a value twice or unknown
  kTurnVerify,       // BTree::verify() refused the tree
  kTurnAbsentFound,  // an exact look-up of a key that is not there found something
  kTurnOpFailed,     // this program's insert or delete of a live key failed
  kTurnTakeUp,       // the format's writer found no layout of stored keys for a node
  kTurnFaults
};

constexpr std::array<const char*, kTurnFaults> kTurnFaultNames = {
    "refused", "damage", "missing", "value", "not whole", "walk", "verify", "absent", "op failed", "take up"};

struct TurnFaults {
  std::array<bool, kTurnFaults> faults{};
  size_t missingKeys = 0;
  // Of them, keys the format's own search does not find either in the file
  // as it stood (another writer left them where no descent leads).
  size_t strayKeys = 0;
  std::string first;  // what the first fault was, for a message
  bool whole() const;
  std::string what() const;
  void add(TurnFault fault, const std::string& about);
};

class SharedIndex {
 public:
  SharedIndex(std::string path, int blockSize, InsertReading reading, SpareField spare);
  ~SharedIndex();
  SharedIndex(const SharedIndex&) = delete;
  SharedIndex& operator=(const SharedIndex&) = delete;

  // Starts from a file the format's writer made (the model from its
  // leaves).
  void begin(const FormatWriter& writer);

  // This program's turn: opens the file read/write and checks it (false
  // when refused); then inserts and removes; then checks, closes, and
  // checks the file opened again.
  bool openOurs();
  // Inserts a value (a new key, a deleted key again, or a second value of a
  // live key, which joins its chain). The value stored; 0 when it failed.
  DWORD ourInsert(const std::string& key);
  // Deletes the first live value of a live key.
  void ourRemove(const std::string& key);
  void closeOurs();
  // Checks the file this program holds open, as at the end of a turn.
  void checkOurs();

  // The format's turn: takes the file up (false when it cannot: no layout
  // of stored keys reads a node; a long key it reads as a shorter stored
  // key is held as that one from then on), inserts and removes, and writes the file
  // back. A split that never makes room throws std::logic_error, as the
  // writer does.
  bool takeUpTheirs();
  void theirInsert(const std::string& key);
  void theirRemove(const std::string& key);
  void putBackTheirs();

  // The longest key each writer stores whole.
  size_t ourLongestKey() const;
  size_t theirLongestKey() const;

  // The model.
  const std::map<std::string, std::vector<DWORD>>& live() const { return live_; }
  bool chained(const std::string& key) const { return chained_.count(key) > 0; }
  const std::set<std::string>& stored() const { return stored_; }
  // The live keys, or the stored keys no live entry holds, that `fits`
  // takes, in key order: what a history picks its next key among.
  template <class Fits>
  std::vector<const std::string*> keysWhere(bool live, Fits fits) const {
    std::vector<const std::string*> keys;
    if (live) {
      for (const auto& held : live_)
        if (fits(held.first)) keys.push_back(&held.first);
    } else {
      for (const std::string& key : stored_)
        if (!live_.count(key) && fits(key)) keys.push_back(&key);
    }
    return keys;
  }
  const TurnFaults& faults() const { return faults_; }
  std::string bytes() const;

 private:
  // How each live key read: found by an exact look-up as its whole bytes,
  // and walked as them.
  struct Reading {
    std::set<std::string> found;
    std::set<std::string> walked;
  };
  // Checks the open file.
  Reading check(const char* when);
  void checkAbsent(const std::string& at);
  void checkWalk(const std::string& at, Reading& reading);
  bool told();
  // Whether `a` and `b` are two readings of one key: one 256 or 512 bytes
  // shorter than the other and beginning it (the format's reading of a long
  // key last in its node), the longer a key stored whole.
  bool readingsOfOneKey(const std::string& a, const std::string& b) const;
  // The value a look-up of a key with a chain finds first.
  DWORD chainFirstValue(const std::string& key, const std::vector<DWORD>& values) const;
  // Whether `key` is found with a value `fits` takes, among the entries
  // that read as it (twins the format's reading of long keys may make).
  template <class Fits>
  bool foundWith(const std::string& key, Fits fits);

  std::string path_;
  int blockSize_;
  InsertReading reading_;
  SpareField spare_;
  std::unique_ptr<IndexFile> ours_;
  std::string atOpen_;  // the file as this program's turn opened it
  std::unique_ptr<FormatWriter> theirs_;
  std::map<std::string, std::vector<DWORD>> live_;
  std::set<std::string> chained_;  // keys this program gave a chain
  // Every key either writer ever stored (among them long keys this program
  // wrote 256 or 512 bytes short, as it read them).
  std::set<std::string> stored_;
  // Keys that read whole at the open of this program's turn, or that it
  // stored: they read whole at its end.
  Reading mustBeWhole_;
  // Values of long keys this program's reader read short when it gave the
  // key another entry of its own (it reads them as another key).
  std::set<DWORD> readShort_;
  // Values of entries of their own that read as a key with a chain (a
  // longer key read short, as this program's reader or the format's writer
  // reads it): not the chain's.
  std::set<DWORD> besideChain_;
  // Keys whose chain this program began at another key's entry (a longer
  // reading of that key's), and the value of that entry.
  std::map<std::string, DWORD> chainBegunAt_;
  DWORD nextValue_ = 0x10000;
  TurnFaults faults_;
};

}  // namespace index_testing
