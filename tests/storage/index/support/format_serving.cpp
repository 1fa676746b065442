#include "format_serving.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "format_reading.h"
#include "index_walk.h"
#include "storage/index/btree.h"
#include "storage/index/index_file.h"

namespace index_testing {

namespace {

using Live = std::vector<std::pair<std::string, DWORD>>;

// How the format's own reader reads a long key.
struct LongKey {
  bool last = false;             // last in its leaf
  std::string asTheFormatReads;  // where it reads 256 bytes short: so
  // Last in a leaf whose reading by the band table is not well formed: a
  // reader takes another layout, and nothing in the leaf tells whether
  // the last key of that one is 256 bytes longer (what follows it may be
  // an old entry's text). Either reading is the leaf's.
  bool eitherReading = false;
};

std::map<DWORD, LongKey> longKeys(const FormatLeaves& leaves, const FormatTree& tree) {
  std::map<DWORD, LongKey> out;
  for (const auto& [leaf, entries] : leaves) {
    const FormatNode& read = tree.node(leaf);
    for (size_t i = 0; i < entries.size(); ++i) {
      const FormatEntry& e = entries[i];
      if (e.key.size() < 256) continue;
      LongKey& k = out[e.value];
      k.last = i + 1 == entries.size();
      const std::string cut = e.key.substr(0, e.key.size() - 256);
      if (k.last && read.wellFormed && read.entries.size() == entries.size() && read.entries.back().key == cut)
        k.asTheFormatReads = cut;
      k.eitherReading = k.last && k.asTheFormatReads.empty();
    }
  }
  return out;
}

}  // namespace

bool Serving::whole() const {
  return std::none_of(faults.begin(), faults.end(), [](bool f) { return f; });
}

std::string Serving::what() const {
  std::string out;
  for (size_t f = 0; f < kServingFaults; ++f)
    if (faults[f]) out += std::string(out.empty() ? "" : ", ") + kServingFaultNames[f];
  return out.empty() ? "served whole" : out;
}

Serving serveFormatFile(const std::string& bytes, const FormatLeaves& leaves, const testing_support::TempDir& dir) {
  Serving v;
  Live links;
  std::set<std::string> gone;
  for (const auto& [leaf, entries] : leaves)
    for (const FormatEntry& e : entries) {
      if (e.flags & 1)
        gone.insert(e.key);
      else
        links.emplace_back(e.key, e.value);
    }
  std::map<DWORD, std::string> whole;
  for (const auto& [key, value] : links) {
    whole[value] = key;
    gone.erase(key);
  }
  const std::map<DWORD, LongKey> longs = longKeys(leaves, FormatTree(bytes));

  const std::string path = dir.write("served.idx", bytes);
  IndexFile index;
  if (index.open(path.c_str(), IndexFile::kReadOnly) != 0) {
    v.faults[kRefused] = true;
    return v;
  }
  const auto heard = [&] {
    if (index.damaged() || index.failure() != IndexFile::Failure::kNone) v.faults[kDamageTold] = true;
  };

  // The walk first, before any look-up has read the tree, no further than
  // one entry past the live ones.
  Live walked;
  walkAll(index, walked, links.size() + 1);
  heard();
  std::map<DWORD, std::string> readAs;
  for (const auto& [key, value] : walked)
    if (!whole.count(value) || !readAs.emplace(value, key).second) v.faults[kWalkWrong] = true;
  for (const auto& [value, key] : readAs) {
    const std::string& was = whole.at(value);
    if (key == was) continue;
    const auto shortly = longs.find(value);
    // Short by 256 bytes, or by 512 where a key of 512 bytes reads empty.
    const size_t shortBy = was.size() - key.size();
    if (shortly == longs.end() || key.size() > was.size() || (shortBy != 256 && shortBy != 512) ||
        was.compare(0, key.size(), key) != 0)
      v.faults[kWalkWrong] = true;
    else if (shortly->second.asTheFormatReads == key || shortly->second.eitherReading)
      ++v.readShort;
    else
      v.faults[shortly->second.last ? kShortLast : kShortInside] = true;
  }
  // The live entries in link order, each as it was walked, sorted by key.
  Live expected;
  for (const auto& [key, value] : links) {
    const auto it = readAs.find(value);
    expected.emplace_back(it == readAs.end() ? key : it->second, value);
  }
  std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  if (walked != expected) v.faults[kWalkWrong] = true;

  // Each key with its value first in link order, and all its live values.
  std::map<std::string, DWORD> first;
  std::map<std::string, std::set<DWORD>> twins;
  for (const auto& [key, value] : links) {
    first.emplace(key, value);
    twins[key].insert(value);
  }
  // A twin of a long key last in its leaf may read 256 bytes short, another
  // key: the key is then first found with the value of a twin read whole.
  const auto readOtherwise = [&](DWORD value) {
    const auto it = longs.find(value);
    return it != longs.end() && (it->second.eitherReading || !it->second.asTheFormatReads.empty());
  };
  // A long key last in its leaf is found as its leaf reads it: 256 bytes
  // short where the format's own reader reads it so, or, where the leaf is
  // read in another layout, as that layout ends it.
  const auto shortReadings = [&](DWORD value) {
    std::vector<std::string> readings;
    const auto it = longs.find(value);
    const auto live = whole.find(value);  // a value no live entry holds has no readings
    if (it == longs.end() || live == whole.end()) return readings;
    if (!it->second.asTheFormatReads.empty()) readings.push_back(it->second.asTheFormatReads);
    const std::string& key = live->second;
    for (size_t cut = 256; it->second.eitherReading && cut <= key.size(); cut += 256)
      readings.push_back(key.substr(0, key.size() - cut));
    return readings;
  };
  for (const auto& [key, value] : first) {
    int rc = index.find(key, BTree::kExact);
    heard();
    std::optional<std::string> foundAs;  // the reading the key was found by, when not whole
    if (rc != 0 && index.failure() == IndexFile::Failure::kNone) {
      const std::vector<std::string> readings = shortReadings(value);
      for (size_t i = 0; rc != 0 && i < readings.size(); ++i) {
        rc = index.find(readings[i], BTree::kExact);
        heard();
        if (rc == 0) foundAs = readings[i];
      }
    }
    // Two long keys sharing their first bytes, each last in its leaf, may
    // both read short as the same key: a look-up of that reading then
    // finds either's value (the first in link order).
    const auto readsAsFound = [&](DWORD other) {
      const std::vector<std::string> readings = shortReadings(other);
      return foundAs && std::find(readings.begin(), readings.end(), *foundAs) != readings.end();
    };
    const DWORD got = rc == 0 ? index.entry().value : 0;
    if (rc == 0 && got != value && !(readOtherwise(value) && twins.at(key).count(got)) && !readsAsFound(got))
      v.faults[kOtherValue] = true;
    if (rc != 0 && index.failure() == IndexFile::Failure::kNone) {
      v.faults[kKeyMissing] = true;
      ++v.missingKeys;
    }
  }
  for (const std::string& key : gone) {
    if (index.find(key, BTree::kExact) == 0) v.faults[kGoneFound] = true;
    heard();
  }

  v.directoryBytes = index.tree().directoryBytes();
  BTree shape;
  shape.bind(&index.pool());
  if (!shape.verify()) v.faults[kVerifyFails] = true;
  heard();
  return v;
}

}  // namespace index_testing
