#include "storage/index/block_prints.h"

#include <algorithm>
#include <cstring>

#include "storage/index/block_io.h"

std::uint64_t BlockPrints::of(const BYTE* bytes, size_t length) {
  // Four lanes of a multiply and shift over 8-byte words keep the
  // processor's multipliers busy: the whole file is printed at each change
  // another program makes, so this runs at the speed of memory.
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
  std::uint64_t lane[4] = {length ^ 0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                           0x082EFA98EC4E6C89ull};
  size_t at = 0;
  for (; at + 32 <= length; at += 32) {
    for (int i = 0; i < 4; ++i) {
      std::uint64_t w;
      std::memcpy(&w, bytes + at + 8 * static_cast<size_t>(i), 8);
      lane[i] = (lane[i] ^ w) * kMul;
      lane[i] ^= lane[i] >> 29;
    }
  }
  for (; at < length; ++at) lane[0] = (lane[0] ^ bytes[at]) * kMul;
  std::uint64_t h = 0;
  for (std::uint64_t l : lane) {
    h = (h ^ l) * kMul;
    h ^= h >> 32;
  }
  return h ? h : 1;
}

bool BlockPrints::makeRoom(size_t block) {
  if (block < room_) return true;
  const size_t room = std::max({block + 1, static_cast<size_t>(blocks_), room_ * 2});
  // calloc leaves a large table's pages to the system's zero pages until
  // they are written.
  std::unique_ptr<std::uint64_t[], Free> grown(static_cast<std::uint64_t*>(std::calloc(room, sizeof(std::uint64_t))));
  if (!grown) return false;
  if (count_) std::memcpy(grown.get(), prints_.get(), count_ * sizeof(std::uint64_t));
  prints_ = std::move(grown);
  room_ = room;
  return true;
}

bool BlockPrints::take(HFILE file, int blockSize, std::uint64_t length) {
  clear();
  if (blockSize <= 0 || static_cast<size_t>(blockSize) > kReadBytes) return false;
  const size_t size = static_cast<size_t>(blockSize);
  const std::uint64_t blocks = std::min<std::uint64_t>((length + size - 1) / size, kMostBlocks);
  if (blocks > 0 && !makeRoom(static_cast<size_t>(blocks) - 1)) return false;
  std::vector<BYTE> buffer(kReadBytes / size * size);
  for (std::uint64_t b = 0; b < blocks;) {
    const std::uint64_t offset = b * size;
    const size_t want = static_cast<size_t>(std::min<std::uint64_t>(buffer.size(), length - offset));
    const long got = block_io::readSomeAt(file, static_cast<LONG>(offset), buffer.data(), static_cast<UINT>(want));
    // A file cut shorter meanwhile is not the state looked at.
    if (got != static_cast<long>(want)) {
      clear();
      return false;
    }
    for (size_t at = 0; at < want && b < blocks; at += size, ++b)
      prints_[count_++] = of(buffer.data() + at, std::min(size, want - at));
  }
  blocks_ = blocks;
  started_ = true;
  return true;
}

void BlockPrints::startUnread(std::uint64_t blocks) {
  clear();
  blocks_ = std::min(blocks, kMostBlocks);
  started_ = true;
}

bool BlockPrints::note(WORD block, const BYTE* bytes, size_t length) {
  if (!started_) return false;
  const std::uint64_t print = of(bytes, length);
  // Without room for its print the prints tell nothing: the next look
  // names no blocks, and all that was read is read again.
  if (!makeRoom(block)) {
    clear();
    return false;
  }
  count_ = std::max(count_, static_cast<size_t>(block) + 1);
  const bool same = prints_[block] == print;
  prints_[block] = print;
  return same;
}

std::vector<WORD> BlockPrints::changedSince(const BlockPrints& before) const {
  std::vector<WORD> changed;
  const size_t most = std::max(count_, before.count_);
  for (size_t b = 1; b < most; ++b) {
    const std::uint64_t was = before.at(b);
    // A block never read was not printed: nothing was made of it. One the
    // file did not have then is new.
    const bool named = was == 0 ? b >= before.blocks_ : b >= count_ || prints_[b] != was;
    if (named) changed.push_back(static_cast<WORD>(b));
  }
  return changed;
}
