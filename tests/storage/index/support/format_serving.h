// Whether this program serves an index file whole that the format's own
// writer left: it opens read-only; every live key is found by an exact
// look-up with its value (a key held live twice, where the format's own
// look-up missed its entry, with the value first in key order, then in the
// order of the leaf links); no key whose entries are all deleted is found;
// a walk gives every live entry once, in key order, twins of one key in
// link order; BTree::verify() passes; and no damage is told.
//
// A key of 256 bytes or more may come out 256 bytes short (a key of 512
// bytes empty) only where the format's own reader reads it so: last in its
// leaf, whose reading by the band table (format_reading.h) is well formed;
// there it may also be found by that shorter reading. Or last in a leaf
// whose reading by the band table is not what is read (a long key before
// it upsets it): another layout is read then, and nothing in the leaf
// tells whether its last key is the longer one. A key held live twice,
// whose first twin so reads short, may be found with another twin's value.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "format_writer.h"
#include "support/temp_dir.h"

namespace index_testing {

enum ServingFault : int {
  kRefused,      // the open failed
  kDamageTold,   // a look-up, the walk or the check told damage
  kKeyMissing,   // a live key not found, nothing told
  kOtherValue,   // a live key found with another value than its first
  kGoneFound,    // a key with no live entry found
  kWalkWrong,    // the walk out of key order, short, or with an entry twice
  kVerifyFails,  // BTree::verify() refused the tree
  // A key walked 256 bytes short where the format reads it otherwise: last
  // in a leaf whose reading by the band table is not well formed (a long
  // key before it), or not last in its leaf.
  kShortLast,
  kShortInside,
  kServingFaults
};

constexpr std::array<const char*, kServingFaults> kServingFaultNames = {
    "refused", "damage", "missing", "value", "gone found", "walk", "verify", "short last", "short in"};

struct Serving {
  std::array<bool, kServingFaults> faults{};
  size_t missingKeys = 0;
  size_t readShort = 0;  // keys walked 256 bytes short where the format reads them so
  // What the reader's directories of its regions held once every key was
  // looked up and walked.
  size_t directoryBytes = 0;
  bool whole() const;
  // The faults by name, for a message.
  std::string what() const;
};

// `bytes` is the file; `leaves` what its leaves hold, written as they are
// (the entries' values tell them apart: each one's own).
Serving serveFormatFile(const std::string& bytes, const FormatLeaves& leaves, const testing_support::TempDir& dir);

}  // namespace index_testing
