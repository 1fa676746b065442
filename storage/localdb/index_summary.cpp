#include "storage/localdb/index_summary.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "storage/index/block_io.h"
#include "storage/index/block_pool.h"
#include "storage/index/index_header.h"
#include "win/file_transfer.h"
#include "win/kernel.h"

namespace {

// "ZXS3", the state (a hash of the first block, the file's length, the
// time of its last write), the summary, the count of deleted objects and
// their ids, and a check of all of it. "ZXS2" (the same without the time)
// and "ZXS1" (nor count nor ids) are older summaries: a program that knows
// nothing of the summary may have changed a block of the index since
// without touching its first block or its length, so they are not taken.
constexpr char kSummaryMagic[4] = {'Z', 'X', 'S', '3'};
constexpr size_t kBytes = 4 + 8 + 4 + 8 + 4 + 1 + 4 + 4;  // without ids
// More deleted objects than the data space holds records cannot be.
constexpr std::uint32_t kMaxDeleted = 0x2FFFFF00u / 16;
constexpr std::uint8_t kAnyRecord = 1;
constexpr std::uint8_t kDeletions = 2;

std::uint64_t fnv64(const std::uint8_t* p, size_t n, std::uint64_t h = 14695981039346656037ull) {
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

void putLE(std::uint8_t*& p, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) *p++ = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint64_t getLE(const std::uint8_t*& p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  p += bytes;
  return v;
}

std::uint64_t ticksOf(const FILETIME& t) { return (std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime; }

// When the file was last written, in 100 ns units; 0 when not known.
std::uint64_t writtenAt(HFILE file) {
  FILETIME t{};
  return GetFileTime(reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(file)), nullptr, nullptr, &t) ? ticksOf(t) : 0;
}

struct State {
  std::uint64_t firstBlock = 0;
  std::uint32_t length = 0;
  std::uint64_t written = 0;
};

// The index's state as its file holds it now; none while a change is in
// progress (its count odd) or when the file cannot be read.
std::optional<State> stateOf(const std::string& indexPath) {
  const HFILE file = _lopen(indexPath.c_str(), OF_READ | OF_SHARE_DENY_NONE);
  if (file == HFILE_ERROR) return std::nullopt;
  std::optional<State> out;
  BYTE head[IndexHeader::kSize];
  if (block_io::readAt(file, 0, head, sizeof head)) {
    const int blockSize = IndexHeader::decode(head).blockSize;
    const LONG length = block_io::lengthOf(file);
    const std::uint64_t written = writtenAt(file);
    std::vector<std::uint8_t> block(BlockPool::validBlockSize(blockSize) ? static_cast<size_t>(blockSize) : 0);
    if (!block.empty() && length >= blockSize && written != 0 &&
        block_io::readAt(file, 0, block.data(), static_cast<UINT>(block.size())) &&
        (block[static_cast<size_t>(BlockPool::sequenceOffset(blockSize))] & 1) == 0)
      out = State{fnv64(block.data(), block.size()), static_cast<std::uint32_t>(length), written};
  }
  _lclose(file);
  return out;
}

// Writes the bytes as the summary file; when that was written, in 100 ns
// units (0 when it could not be written whole; then none is left).
std::uint64_t writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  const HFILE file = _lcreat(path.c_str(), 0);
  if (file == HFILE_ERROR) return 0;
  const bool ok =
      _lwrite(file, reinterpret_cast<const char*>(bytes.data()), static_cast<UINT>(bytes.size())) == bytes.size();
  const std::uint64_t written = ok ? writtenAt(file) : 0;
  if (_lclose(file) == HFILE_ERROR || written == 0) {
    (void)DeleteFile(path.c_str());
    return 0;
  }
  return written;
}

// A summary is taken only when it was written later than the index, as
// the file system tells times: a write into the index in the same tick of
// its clock as the summary would leave the index's time as it was.
constexpr int kLaterWriteTries = 50;

}  // namespace

std::string IndexSummary::pathFor(const std::string& indexPath) { return indexPath + ".summary"; }

std::optional<IndexSummary> IndexSummary::read(const std::string& indexPath) {
  const std::optional<State> now = stateOf(indexPath);
  if (!now) return std::nullopt;
  const HFILE file = _lopen(pathFor(indexPath).c_str(), OF_READ | OF_SHARE_DENY_NONE);
  if (file == HFILE_ERROR) return std::nullopt;
  const LONG length = block_io::lengthOf(file);
  const std::uint64_t summaryWritten = writtenAt(file);
  std::vector<std::uint8_t> bytes;
  // The length is checked before the room for it is taken.
  const bool fits =
      length >= static_cast<LONG>(kBytes) && static_cast<std::uint64_t>(length) <= kBytes + 4ull * kMaxDeleted;
  if (fits) bytes.resize(static_cast<size_t>(length));
  const bool whole = fits && block_io::readAt(file, 0, bytes.data(), static_cast<UINT>(bytes.size()));
  _lclose(file);
  if (!whole) return std::nullopt;
  if (std::memcmp(bytes.data(), kSummaryMagic, 4) != 0) return std::nullopt;
  const std::uint8_t* p = bytes.data() + 4;
  const std::uint64_t firstBlock = getLE(p, 8);
  const std::uint64_t fileLength = getLE(p, 4);
  const std::uint64_t indexWritten = getLE(p, 8);
  IndexSummary s;
  s.furthestRecord = static_cast<std::uint32_t>(getLE(p, 4));
  const std::uint8_t flags = *p++;
  const std::uint64_t count = getLE(p, 4);
  if (bytes.size() != kBytes + 4 * count) return std::nullopt;
  s.deleted.reserve(static_cast<size_t>(count));
  for (std::uint64_t i = 0; i < count; ++i) s.deleted.push_back(static_cast<std::uint32_t>(getLE(p, 4)));
  s.deletedKnown = true;
  const std::uint64_t check = getLE(p, 4);
  if (check != (fnv64(bytes.data(), bytes.size() - 4) & 0xFFFFFFFFu) || firstBlock != now->firstBlock ||
      fileLength != now->length || indexWritten != now->written || summaryWritten <= indexWritten ||
      (flags & ~(kAnyRecord | kDeletions)) != 0 || !std::is_sorted(s.deleted.begin(), s.deleted.end()))
    return std::nullopt;
  s.anyRecord = (flags & kAnyRecord) != 0;
  s.deletions = (flags & kDeletions) != 0;
  // Deleted objects are marked ones.
  if (!s.deletions && !s.deleted.empty()) return std::nullopt;
  return s;
}

bool IndexSummary::write(const std::string& indexPath) const {
  const std::optional<State> now = stateOf(indexPath);
  // Only a summary that names every deleted object is written.
  if (!now || !deletedKnown || deleted.size() > kMaxDeleted) return false;
  std::vector<std::uint8_t> bytes(kBytes + 4 * deleted.size());
  std::memcpy(bytes.data(), kSummaryMagic, 4);
  std::uint8_t* p = bytes.data() + 4;
  putLE(p, now->firstBlock, 8);
  putLE(p, now->length, 4);
  putLE(p, now->written, 8);
  putLE(p, furthestRecord, 4);
  *p++ = static_cast<std::uint8_t>((anyRecord ? kAnyRecord : 0) | (deletions ? kDeletions : 0));
  putLE(p, deleted.size(), 4);
  for (std::uint32_t id : deleted) putLE(p, id, 4);
  putLE(p, fnv64(bytes.data(), bytes.size() - 4) & 0xFFFFFFFFu, 4);
  const std::string path = pathFor(indexPath);
  // Written in the same tick as the index, it is written again once the
  // clock moved on (a moment; on a file system whose times are coarser,
  // it is left for the next open to find not taken).
  for (int tries = 1;; ++tries) {
    const std::uint64_t written = writeFile(path, bytes);
    if (written == 0) return false;
    if (written > now->written || tries == kLaterWriteTries) return true;
    Sleep(1);
  }
}

void IndexSummary::remove(const std::string& indexPath) { (void)DeleteFile(pathFor(indexPath).c_str()); }
