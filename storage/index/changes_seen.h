// What a reader of an index file knows of another program's changes since
// the state whose blocks it holds: the blocks they wrote, gathered from the
// writer's change logs (ChangeLog) each time the reader looks at the file,
// while each log it finds goes on from the state it looked at before. A
// block read from the file that none of them wrote is as the held state has
// it, however far the file has moved on since; one they wrote belongs to a
// newer state. A look that finds a log that does not reach back so far (or
// none) leaves it unknown which blocks changed: then no block read from the
// file can be taken for the held state's.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "storage/index/change_log.h"
#include "win/types.h"

class ChangesSeen {
 public:
  // The blocks held are those of state `state`, and nothing is known to
  // have changed since.
  void hold(std::uint64_t state);
  std::uint64_t held() const { return held_; }
  // The newest state looked at.
  std::uint64_t seen() const { return seen_; }
  // The file was looked at whole in state `now`, holding `log` (none when
  // it holds no whole log).
  void see(std::uint64_t now, const std::optional<ChangeLog>& log);
  // The same, told by other means which blocks changed since the state
  // looked at last (ascending, each once); null when that is not known.
  void see(std::uint64_t now, const std::vector<WORD>* changed);
  // Whether it is known which blocks changed since the state held; they
  // are then `blocks()`, ascending.
  bool known() const { return known_; }
  const std::vector<WORD>& blocks() const { return blocks_; }
  // Whether none of `read` changed since the state held.
  bool untouched(const std::vector<WORD>& read) const;

  // Past so many blocks, reading every block again costs about as much.
  static constexpr size_t kMostBlocks = 8192;

 private:
  std::uint64_t held_ = 0;
  std::uint64_t seen_ = 0;
  bool known_ = true;
  std::vector<WORD> blocks_;
};
