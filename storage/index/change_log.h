// Which blocks the last changes of an index file wrote, kept by its writer
// in block 0 between the header and the change sequence: a reader in
// another program that held the file's state at sequence `from` or later
// (and before `to`) drops only those blocks when it moves on to state
// `to`, and keeps the others it holds, which no change since touched.
//
// The writer gathers the blocks of consecutive changes while they fit; a
// change that does not fit starts the log again from its own state, and one
// that alone does not fit leaves a log that covers no earlier state. A
// writer that does not keep the log leaves it behind the sequence, and a
// log that does not pass its check is none: either way a reader reads the
// whole file again, as it would without a log.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "win/types.h"

struct ChangeLog {
  std::uint64_t from = 0;
  std::uint64_t to = 0;
  std::vector<WORD> blocks;  // ascending, each once, never block 0

  // Where it lies in block 0, and how many blocks it can name there.
  static int offset() { return 64; }
  static size_t capacity(int blockSize);
  // The bytes from offset() on, up to the change sequence.
  static size_t bytes(int blockSize);

  // Whether the blocks named are every block written between state `held`
  // and state `now`.
  bool covers(std::uint64_t held, std::uint64_t now) const { return from <= held && held < to && to == now; }
  // A change from state `before` to state `after` that wrote `changed`
  // (ascending, each once): joined to the log when it follows it and fits.
  void add(std::uint64_t before, std::uint64_t after, const std::vector<WORD>& changed, int blockSize);

  // Laid out at `out`, which has room for bytes(blockSize); the bytes used
  // (what follows them is no part of it).
  size_t encode(BYTE* out, int blockSize) const;
  // None when the bytes hold no whole log.
  static std::optional<ChangeLog> decode(const BYTE* in, int blockSize);
};
