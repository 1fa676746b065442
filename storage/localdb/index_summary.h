// What opening a data set needs to know of all its record keys, kept beside
// its index so that an open does not read every key to learn it again: how
// far into the data the furthest record begins (a data file shorter than
// that was cut), whether any object carries the deletion mark, and which
// objects are deleted (their newest record value is the mark): a search
// leaves those out of its hits without looking each hit up.
//
// The summary names the state of the index it was taken from: the bytes of
// its first block (which hold the count of its changes), its length and the
// time of its last write, which also moves when a program that knows
// nothing of the summary (nor of the count) changes a block in place. Any
// later change, by this program or another, makes it stale, and a stale,
// missing, older or damaged summary is never used: the keys are read again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct IndexSummary {
  bool anyRecord = false;
  std::uint32_t furthestRecord = 0;
  bool deletions = false;
  // The deleted objects, ascending, when known: a summary written before
  // they were kept says only whether there are any.
  bool deletedKnown = false;
  std::vector<std::uint32_t> deleted;

  // The file beside the index that holds it.
  static std::string pathFor(const std::string& indexPath);
  // The summary of the index as the file is now; none when there is no
  // summary, it does not fit the file's state, or a change is in progress.
  static std::optional<IndexSummary> read(const std::string& indexPath);
  // Kept for the index's state now; false when it could not be written
  // whole (then none is left), or when the deleted objects are not known.
  // Only the program that writes the index writes its summary, after its
  // last change.
  [[nodiscard]] bool write(const std::string& indexPath) const;
  // Removes it (a new index, or state not known any more).
  static void remove(const std::string& indexPath);
};
