// The index files of another program, for the benchmarks that read and
// write them: a data set's keys and the history its index went through,
// run through the format's own writer (the tests' FormatWriter, which
// inserts, splits and deletes by the format's rules alone), or through this
// program's writer.
//
// Keys are capital letters, as the keyed store keeps them, of 6-60 letters,
// most of them short (a length of 6 plus an exponential part, mean 12). A
// data set of n live keys went through n + n / 50 insertions, in a random
// order; some time after it came, one key in fifty was deleted for good,
// and one in 2,000 deleted and inserted again 2-600 times in a row, as a
// record saved again and again: the format's insert skips the deleted
// entry and adds another, so the file holds runs of twins, and its splits
// leave separators repeated and keys outside their parents' bounds (the
// format's own search then misses some keys: a deletion it cannot find is
// left out, as the other program fails it). Without twins the same keys
// came once, each with the value it ends with: the same live keys and
// values, no runs.
//
// Everything is drawn from the seed with the generator's own arithmetic,
// so another process of the same program makes the same history.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "storage/index/index_file.h"
#include "tests/storage/index/support/format_writer.h"

namespace foreign_index {

constexpr int kBlockSize = 1024;
constexpr BYTE kFlags = 0x10;  // the caller's half of the flags, as the keyed store sets it

// A number below `n` (n > 0).
inline std::uint64_t Below(std::mt19937_64& rng, std::uint64_t n) { return rng() % n; }

// A key of 6-60 capital letters, most of them short.
inline std::string RandomKey(std::mt19937_64& rng) {
  const double u = (static_cast<double>(rng() >> 11) + 0.5) * 0x1.0p-53;
  const size_t length = 6 + std::min<size_t>(54, static_cast<size_t>(-12.0 * std::log(u)));
  std::string key(length, 'A');
  for (char& c : key) c = static_cast<char>('A' + Below(rng, 26));
  return key;
}

// Keys none of `taken` holds, added to it as they are drawn.
class FreshKeys {
 public:
  FreshKeys(std::uint64_t seed, std::unordered_set<std::string> taken) : rng_(seed), taken_(std::move(taken)) {}
  std::string Next() {
    for (;;) {
      std::string key = RandomKey(rng_);
      if (taken_.insert(key).second) return key;
    }
  }

 private:
  std::mt19937_64 rng_;
  std::unordered_set<std::string> taken_;
};

enum class Kind { kTwins, kNoTwins };

struct Step {
  bool insert = true;  // else the key's live entry is deleted
  bool again = false;  // of a run of deletions and insertions again
  std::uint32_t key = 0;
  DWORD value = 0;
};

struct History {
  std::vector<std::string> keys;     // every key ever stored, each once, in the order they first came
  std::vector<Step> steps;           // with twins
  std::vector<DWORD> value;          // each key's value at the end; 0 for a key deleted for good
  std::vector<std::uint32_t> live;   // the live keys, in the order they first came
  std::vector<std::uint32_t> twins;  // the keys deleted and inserted again
  size_t readded = 0;                // insertions again, over all twins
  // Deletions the format's search did not find the key for: the key
  // stays, as it does in the other program.
  size_t deletionsMissed = 0;
  std::vector<std::uint32_t> gone;  // the keys deleted for good

  std::unordered_set<std::string> AllKeys() const { return {keys.begin(), keys.end()}; }
};

// Draws the history and runs it through `w`, a new writer of the format,
// as it goes: a deletion the format's search does not find (its look-up
// misses some keys that lie outside their parents' bounds) is left out,
// and a run of twins ends there. False when the writer refused an insert
// or its split never made room.
inline bool MakeHistory(size_t liveKeys, std::uint64_t seed, index_testing::FormatWriter& w, History& h) {
  std::mt19937_64 rng(seed);
  const size_t goneCount = liveKeys / 50, total = liveKeys + goneCount;
  FreshKeys fresh(rng(), {});
  h.keys.reserve(total);
  for (size_t i = 0; i < total; ++i) h.keys.push_back(fresh.Next());
  // What happens after key `at` came: `times` 0 deletes `key` for good,
  // more is a run of deletions and insertions again.
  struct Event {
    std::uint32_t at, key, times;
  };
  std::vector<Event> events;
  std::vector<char> taken(total, 0);
  auto pick = [&] {
    for (;;) {
      const auto k = static_cast<std::uint32_t>(Below(rng, total));
      if (!taken[k]) {
        taken[k] = 1;
        return k;
      }
    }
  };
  for (size_t i = 0; i < goneCount; ++i) {
    const std::uint32_t k = pick();
    events.push_back({k + static_cast<std::uint32_t>(Below(rng, total - k)), k, 0});
  }
  for (size_t i = 0; i < std::max<size_t>(1, liveKeys / 2000); ++i) {
    const std::uint32_t k = pick();
    h.twins.push_back(k);
    events.push_back(
        {k + static_cast<std::uint32_t>(Below(rng, total - k)), k, 2 + static_cast<std::uint32_t>(Below(rng, 599))});
  }
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
  h.value.assign(total, 0);
  DWORD again = 0x40000000;
  try {
    size_t e = 0;
    for (std::uint32_t k = 0; k < total; ++k) {
      if (!w.insert(h.keys[k], kFlags, k + 1)) return false;
      h.steps.push_back({true, false, k, k + 1});
      h.value[k] = k + 1;
      for (; e < events.size() && events[e].at == k; ++e) {
        const Event& ev = events[e];
        const std::string& key = h.keys[ev.key];
        if (ev.times == 0) {
          if (!w.remove(key)) {
            ++h.deletionsMissed;
            continue;
          }
          h.steps.push_back({false, false, ev.key, 0});
          h.value[ev.key] = 0;
          h.gone.push_back(ev.key);
        }
        for (std::uint32_t t = 0; t < ev.times; ++t) {
          if (!w.remove(key)) {
            ++h.deletionsMissed;
            break;
          }
          h.steps.push_back({false, true, ev.key, 0});
          if (!w.insert(key, kFlags, ++again)) return false;
          h.steps.push_back({true, true, ev.key, again});
          h.value[ev.key] = again;
          ++h.readded;
        }
      }
    }
  } catch (const std::logic_error&) {
    return false;
  }
  for (std::uint32_t k = 0; k < total; ++k)
    if (h.value[k] != 0) h.live.push_back(k);
  return true;
}

// The same history without its runs of twins, into `w`, a new writer:
// each key comes once with the value it ends with. False when a step
// failed.
inline bool ApplyWithoutTwins(const History& h, index_testing::FormatWriter& w) {
  try {
    for (const Step& s : h.steps) {
      if (s.again) continue;
      const std::string& key = h.keys[s.key];
      const DWORD value = h.value[s.key] != 0 ? h.value[s.key] : s.value;
      if (!(s.insert ? w.insert(key, kFlags, value) : w.remove(key))) return false;
    }
  } catch (const std::logic_error&) {
    return false;
  }
  return true;
}

// A data set of `liveKeys` live keys in the format's writer, which holds
// the file of its kind: with twins, some inner node holds two equal
// separators side by side; without, none does. Not ok() when the writer
// failed or the file is not of its kind.
class FormatDataSet {
 public:
  FormatDataSet(size_t liveKeys, Kind kind, std::uint64_t seed)
      : writer_(std::make_unique<index_testing::FormatWriter>(kBlockSize)) {
    ok_ = MakeHistory(liveKeys, seed, *writer_, history_);
    if (ok_ && kind == Kind::kNoTwins) {
      writer_ = std::make_unique<index_testing::FormatWriter>(kBlockSize);
      ok_ = ApplyWithoutTwins(history_, *writer_);
    }
    ok_ = ok_ && writer_->hasEqualSeparators() == (kind == Kind::kTwins);
  }
  bool ok() const { return ok_; }
  const History& history() const { return history_; }
  index_testing::FormatWriter& writer() { return *writer_; }

 private:
  History history_;
  std::unique_ptr<index_testing::FormatWriter> writer_;
  bool ok_ = false;
};

// Writes the bytes of an index file as a new file, a block at a time as
// the format's writer lays a file down (the block size from the header);
// false unless all of them were written. Written in one go, the kernel
// keeps the file's pages in large folios, and every later write of one
// block into them costs far more than into the pages a writer of blocks
// leaves (twice the insert's time on a 6.18 kernel): the file would then
// not be the one the other program leaves, nor like this program's own.
inline bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  const size_t block =
      bytes.size() >= 4
          ? static_cast<size_t>(static_cast<unsigned char>(bytes[2]) | static_cast<unsigned char>(bytes[3]) << 8)
          : 0;
  const size_t piece = block != 0 ? block : bytes.size();
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, std::min(piece, bytes.size() - done));
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return ::close(fd) == 0 && done == bytes.size();
}

// The same live keys and values in a new file of this program's writer,
// inserted in the order they first came.
inline bool MakeOwnFile(const std::string& path, const History& h) {
  IndexFile index;
  bool ok = index.open(path.c_str(), IndexFile::kCreateReadWrite) == 0;
  for (const std::uint32_t k : h.live)
    ok = ok && index.insert(h.keys[k], IndexEntry{kFlags, 0, h.value[k]}, false) == 0;
  return index.close() == 0 && ok;
}

// How many of the pairs an exact look-up does not answer with their value.
template <class Pairs>
size_t Unanswered(IndexFile& index, const Pairs& pairs) {
  size_t missing = 0;
  for (const auto& [key, value] : pairs)
    if (index.find(key, BTree::kExact) != 0 || index.entry().value != value) ++missing;
  return missing;
}

// Key counts as a list such as "50000,400000"; none when it is not one,
// or a count lies outside 1,000-800,000 (the largest file stays well
// within the 65,535 blocks an index may have).
inline std::vector<size_t> SizesFrom(const std::string& list) {
  std::vector<size_t> sizes;
  for (const char* p = list.c_str(); *p;) {
    char* end = nullptr;
    const unsigned long n = std::strtoul(p, &end, 10);
    if (end == p || n < 1000 || n > 800000 || (*end != ',' && *end != 0)) return {};
    sizes.push_back(n);
    p = *end == ',' ? end + 1 : end;
  }
  return sizes;
}

// The live keys with their values.
inline std::vector<std::pair<std::string, DWORD>> LivePairs(const History& h) {
  std::vector<std::pair<std::string, DWORD>> out;
  out.reserve(h.live.size());
  for (const std::uint32_t k : h.live) out.emplace_back(h.keys[k], h.value[k]);
  return out;
}

}  // namespace foreign_index
