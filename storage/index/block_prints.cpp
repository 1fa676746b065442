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

bool BlockPrints::take(HFILE file, int blockSize, std::uint64_t length) {
  clear();
  if (blockSize <= 0 || static_cast<size_t>(blockSize) > kReadBytes) return false;
  const size_t size = static_cast<size_t>(blockSize);
  const std::uint64_t blocks = std::min<std::uint64_t>((length + size - 1) / size, kMostBlocks);
  prints_.reserve(static_cast<size_t>(blocks));
  std::vector<BYTE> buffer(kReadBytes / size * size);
  for (std::uint64_t b = 0; b < blocks;) {
    const std::uint64_t offset = b * size;
    const size_t want = static_cast<size_t>(std::min<std::uint64_t>(buffer.size(), length - offset));
    const long got = block_io::readSomeAt(file, static_cast<LONG>(offset), buffer.data(), static_cast<UINT>(want));
    // A file cut shorter meanwhile is not the state looked at.
    if (got != static_cast<long>(want)) {
      prints_.clear();
      return false;
    }
    for (size_t at = 0; at < want && b < blocks; at += size, ++b)
      prints_.push_back(of(buffer.data() + at, std::min(size, want - at)));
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
  if (block >= prints_.size()) prints_.resize(static_cast<size_t>(block) + 1, 0);
  const std::uint64_t print = of(bytes, length);
  const bool same = prints_[block] == print;
  prints_[block] = print;
  return same;
}

std::vector<WORD> BlockPrints::changedSince(const BlockPrints& before) const {
  std::vector<WORD> changed;
  const size_t most = std::max(prints_.size(), before.prints_.size());
  for (size_t b = 1; b < most; ++b) {
    const std::uint64_t was = b < before.prints_.size() ? before.prints_[b] : 0;
    // A block never read was not printed: nothing was made of it. One the
    // file did not have then is new.
    const bool named = was == 0 ? b >= before.blocks_ : b >= prints_.size() || prints_[b] != was;
    if (named) changed.push_back(static_cast<WORD>(b));
  }
  return changed;
}
