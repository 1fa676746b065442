#include "storage/index/change_log.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "storage/index/block_pool.h"
#include "storage/index/journal_check.h"

namespace {

constexpr DWORD kLogMagic = 0x314C585A;  // "ZXL1"
// Magic, from, to, count; a check after the blocks.
constexpr size_t kLogHead = 4 + 8 + 8 + 2;
constexpr size_t kLogCheck = 4;

void putLogField(BYTE*& p, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) *p++ = static_cast<BYTE>(value >> (8 * i));
}

std::uint64_t getLogField(const BYTE*& p, int bytes) {
  std::uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
  p += bytes;
  return value;
}

}  // namespace

size_t ChangeLog::bytes(int blockSize) {
  const LONG end = BlockPool::sequenceOffset(blockSize);
  return end > offset() ? static_cast<size_t>(end - offset()) : 0;
}

size_t ChangeLog::capacity(int blockSize) {
  const size_t room = bytes(blockSize);
  return room > kLogHead + kLogCheck ? (room - kLogHead - kLogCheck) / 2 : 0;
}

void ChangeLog::add(std::uint64_t before, std::uint64_t after, const std::vector<WORD>& changed, int blockSize) {
  const size_t most = capacity(blockSize);
  if (to == before) {
    std::vector<WORD> joined;
    joined.reserve(blocks.size() + changed.size());
    std::set_union(blocks.begin(), blocks.end(), changed.begin(), changed.end(), std::back_inserter(joined));
    if (joined.size() <= most) {
      blocks = std::move(joined);
      to = after;
      return;
    }
  }
  from = changed.size() <= most ? before : after;
  to = after;
  blocks = changed.size() <= most ? changed : std::vector<WORD>{};
}

size_t ChangeLog::encode(BYTE* out, int blockSize) const {
  // A log too long to fit is left as none: its magic cleared.
  if (blocks.size() > capacity(blockSize)) {
    std::memset(out, 0, std::min<size_t>(4, bytes(blockSize)));
    return std::min<size_t>(4, bytes(blockSize));
  }
  BYTE* p = out;
  putLogField(p, kLogMagic, 4);
  putLogField(p, from, 8);
  putLogField(p, to, 8);
  putLogField(p, blocks.size(), 2);
  for (WORD b : blocks) putLogField(p, b, 2);
  putLogField(p, journal_check::bytewise(out, static_cast<size_t>(p - out)), 4);
  return static_cast<size_t>(p - out);
}

std::optional<ChangeLog> ChangeLog::decode(const BYTE* in, int blockSize) {
  const size_t room = bytes(blockSize);
  if (room < kLogHead + kLogCheck) return std::nullopt;
  const BYTE* p = in;
  if (getLogField(p, 4) != kLogMagic) return std::nullopt;
  ChangeLog log;
  log.from = getLogField(p, 8);
  log.to = getLogField(p, 8);
  const size_t count = static_cast<size_t>(getLogField(p, 2));
  if (count > capacity(blockSize)) return std::nullopt;
  const size_t checked = kLogHead + 2 * count;
  const BYTE* check = in + checked;
  if (getLogField(check, 4) != journal_check::bytewise(in, checked)) return std::nullopt;
  log.blocks.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const WORD b = static_cast<WORD>(getLogField(p, 2));
    // Ascending, each once, never the header: anything else is no log.
    if (b == 0 || (!log.blocks.empty() && b <= log.blocks.back())) return std::nullopt;
    log.blocks.push_back(b);
  }
  if (log.from > log.to) return std::nullopt;
  return log;
}
