// What one look at an index file tells of whether it changed: its length
// and the time of its last write, taken in one call. A writer of the
// format in another program keeps no change sequence, so a reader knows of
// its changes only by these.
//
// A file system stamps a write with the time of its clock tick (some 1-10
// ms; whole seconds on some), so two writes within one tick that leave
// the length alone leave the same stamp. A stamp is therefore trusted only
// once it is older than a tick (kGrain): any write after a look at such a
// stamp has a later time. Where the file system's ticks are coarser than
// kGrain, or the clock is set back, or a writer sets the file's time back
// itself, a change of the same length within one tick goes unseen.
#pragma once

#include <cstdint>

#include "win/types.h"

struct FileStamp {
  std::uint64_t length = 0;
  std::uint64_t written = 0;  // 100 ns units, as file times count them

  bool operator==(const FileStamp&) const = default;

  // 10 ms: the longest tick of a clock the file system stamps writes with.
  static constexpr std::uint64_t kGrain = 10 * 10000;

  // The stamp of `file` now; false when it cannot be taken.
  [[nodiscard]] static bool of(HFILE file, FileStamp& out);
  // The time now, in the stamp's units.
  static std::uint64_t now();
  // Whether a write may still come within the tick of the last one, at
  // `now`, and leave the same stamp.
  bool settlingAt(std::uint64_t now) const { return now < written + kGrain; }
};
