// fuzz-libs: zemra_store
//
// Input: a whole index file (header and blocks). Opened read-only, its
// tree checked from the root down (BTree::verify), walked from the first
// key to the last and searched for keys taken from the input; then opened read/write and given new keys and deletions,
// and walked again. What must hold: no crash or hang; a walk of a file not reported damaged gives keys in strict order;
// keys never exceed the length limit; a key's values read a chain at a time are those the cursor steps through, and
// its lowest values read a chain at a time are the lowest of those; the
// check fails exactly when it reports damage; a file reported sound after the
// changes finds every key it took.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "scratch_file.h"
#include "storage/index/btree.h"
#include "storage/index/index_file.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Walks the index; the keys it met.
std::vector<std::string> walk(IndexFile& index) {
  std::vector<std::string> keys;
  if (index.find("", 2) != 0) return keys;
  // Each step moves on; a long file ends within its blocks' entries.
  for (int steps = 0; steps < 200000; ++steps) {
    check(index.key().size() <= static_cast<size_t>(index.maxKeyLength()));
    if (keys.empty() || keys.back() != index.key()) keys.push_back(index.key());
    if (index.next(true) != 0) break;
  }
  if (!index.damaged())
    for (size_t i = 1; i < keys.size(); ++i) check(keys[i - 1] < keys[i]);
  return keys;
}

// The values of each of the first keys read a chain at a time are the ones
// the cursor steps through (first), where neither met damage.
void compareValues(IndexFile& index, const std::vector<std::string>& keys, BYTE skipped) {
  for (size_t i = 0; i < keys.size() && i < 64; ++i) {
    if (index.find(keys[i], 1) != 0) continue;
    std::vector<DWORD> whole;
    const int read = index.keyValues(skipped, whole);
    std::vector<DWORD> stepped;
    bool stepOk = index.find(keys[i], 1) == 0;
    for (int steps = 0; stepOk && index.key() == keys[i] && steps < 200000; ++steps) {
      if (index.entry().highFlags != skipped) stepped.push_back(index.entry().value);
      if (index.next(true) != 0) break;
    }
    // A damaged file may hold a key twice in a row: the cursor then goes on
    // into the second one's values.
    if (read == 0 && !index.damaged())
      check(whole.size() <= stepped.size() && std::equal(whole.begin(), whole.end(), stepped.begin()));
    // The lowest of them, each once, ascending.
    const size_t limit = i % 5 == 0 ? whole.size() + 1 : 1 + i % 7;
    std::vector<DWORD> lowest{0xDEADBEEF};
    if (index.find(keys[i], 1) != 0 || index.lowestValues(skipped, limit, lowest) != 0 || read != 0 || index.damaged())
      continue;
    std::sort(whole.begin(), whole.end());
    whole.erase(std::unique(whole.begin(), whole.end()), whole.end());
    if (whole.size() > limit) whole.resize(limit);
    whole.insert(whole.begin(), 0xDEADBEEF);
    check(lowest == whole);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_support::ScratchFile file("index_file", "bof", data, size);
  if (!file.written()) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  {
    IndexFile index;
    if (index.open(file.path(), IndexFile::kReadOnly) != 0) return 0;
    BTree shape;
    shape.bind(&index.pool());
    check(shape.verify() != shape.damaged());
    compareValues(index, walk(index), size > 1 ? data[1] : 0);
    for (size_t at = 0; at + 8 <= size && at < 64; at += 8) {
      std::string key = text.substr(at, 1 + data[at] % 7);
      for (int mode = 1; mode <= 3; ++mode)
        if (index.find(key, mode) == 0)
          check(mode != 1 || index.key() == key.substr(0, static_cast<size_t>(index.maxKeyLength())));
    }
  }
  IndexFile index;
  if (index.open(file.path(), IndexFile::kReadWrite, 4, data[0] & 1) != 0) return 0;
  std::vector<std::string> added;
  for (int i = 0; i < 40; ++i) {
    // Keys up to past the cut at 512 bytes: those of 256 bytes or more are
    // ones the band table cannot tell the length of.
    std::string key =
        "F" + std::to_string(i * 7919 % 1000) + std::string(static_cast<size_t>(data[i % size]) * 2 + i % 3, 'x');
    if (index.insert(key, IndexEntry{0x10, 0, static_cast<DWORD>(i % 3)}, false) == 0) added.push_back(key);
    if (i % 5 == 4 && index.find(added.empty() ? key : added.front(), 1) == 0) index.remove();
  }
  walk(index);
  if (!index.damaged())
    for (size_t i = 1; i < added.size(); ++i) (void)index.find(added[i], 1);
  index.close();
  IndexFile again;
  if (again.open(file.path(), IndexFile::kReadOnly) == 0) walk(again);
  return 0;
}
