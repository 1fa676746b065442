// fuzz-libs: zemra_store
//
// Input: the first byte picks a block size, the rest is the change log a
// reader finds in block 0 of an index between the header and the change
// sequence. What must hold: no crash or hang; a log read is ascending,
// without block 0, within its room; written again it reads back the same,
// and so does a change joined to it.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "storage/index/change_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const int kSizes[] = {256, 512, 1024, 4096};
  const int blockSize = kSizes[data[0] % 4];
  std::vector<BYTE> room(ChangeLog::bytes(blockSize), 0);
  for (size_t i = 1; i < size && i - 1 < room.size(); ++i) room[i - 1] = data[i];
  const auto log = ChangeLog::decode(room.data(), blockSize);
  if (!log) return 0;
  check(log->from <= log->to && log->blocks.size() <= ChangeLog::capacity(blockSize));
  for (size_t i = 0; i < log->blocks.size(); ++i)
    check(log->blocks[i] != 0 && (i == 0 || log->blocks[i - 1] < log->blocks[i]));
  std::vector<BYTE> again(room.size(), 0);
  log->encode(again.data(), blockSize);
  const auto back = ChangeLog::decode(again.data(), blockSize);
  check(back && back->from == log->from && back->to == log->to && back->blocks == log->blocks);
  // A change of the blocks the input names in its last bytes, joined.
  ChangeLog joined = *log;
  std::vector<WORD> changed;
  for (size_t i = size > 8 ? size - 8 : 1; i < size; ++i)
    if (data[i] != 0) changed.push_back(static_cast<WORD>(data[i] * 97));
  std::sort(changed.begin(), changed.end());
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  joined.add(log->to, log->to + 2, changed, blockSize);
  check(joined.to == log->to + 2 && joined.blocks.size() <= ChangeLog::capacity(blockSize));
  joined.encode(again.data(), blockSize);
  const auto read = ChangeLog::decode(again.data(), blockSize);
  check(read && read->blocks == joined.blocks && read->from == joined.from);
  return 0;
}
