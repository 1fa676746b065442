#include "shared_index.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <utility>

#include "format_trials.h"
#include "index_walk.h"
#include "storage/index/btree.h"
#include "storage/index/btree_node.h"
#include "storage/index/index_file.h"

namespace index_testing {

namespace {

// Read in one piece: a character at a time took a tenth of the taking-turns
// trials' time under the sanitizers.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
  std::string bytes(size > 0 ? static_cast<size_t>(size) : 0, '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
    bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The keys of the leaves that differ between two images of a file, as this
// program reads them.
std::set<std::string> keysOfChangedLeaves(const std::string& before, const std::string& after, int blockSize) {
  std::set<std::string> keys;
  const size_t size = static_cast<size_t>(blockSize);
  if (after.size() < 2 * size) return keys;
  const WORD lastBlock = static_cast<WORD>(std::min<size_t>(after.size() / size - 1, 0xFFFF));
  for (size_t at = size; at + size <= after.size(); at += size) {
    if (at + size <= before.size() && before.compare(at, size, after, at, size) == 0) continue;
    std::vector<BYTE> block(after.begin() + static_cast<std::ptrdiff_t>(at),
                            after.begin() + static_cast<std::ptrdiff_t>(at + size));
    BTreeNode::KeyEnds ends;
    if (block[0] != BTreeNode::kLeaf || block[1] != 0 || !BTreeNode::decode(block.data(), blockSize, ends, lastBlock))
      continue;
    const BTreeNode node(block.data(), blockSize, &ends);
    for (int i = 1; i <= node.count(); ++i) keys.emplace(node.key(i));
  }
  return keys;
}

std::string shown(const std::string& key) {
  return key.size() <= 24 ? key : key.substr(0, 12) + "..(" + std::to_string(key.size()) + ")";
}

}  // namespace

bool TurnFaults::whole() const {
  return std::none_of(faults.begin(), faults.end(), [](bool f) { return f; });
}

std::string TurnFaults::what() const {
  std::string out;
  for (size_t f = 0; f < kTurnFaults; ++f)
    if (faults[f]) out += std::string(out.empty() ? "" : ", ") + kTurnFaultNames[f];
  return out.empty() ? "whole" : out + " (first: " + first + ")";
}

void TurnFaults::add(TurnFault fault, const std::string& about) {
  if (whole()) first = std::string(kTurnFaultNames[fault]) + ": " + about;
  faults[fault] = true;
}

SharedIndex::SharedIndex(std::string path, int blockSize, InsertReading reading, SpareField spare)
    : path_(std::move(path)), blockSize_(blockSize), reading_(reading), spare_(spare) {}

SharedIndex::~SharedIndex() = default;

void SharedIndex::begin(const FormatWriter& writer) {
  theirs_ = std::make_unique<FormatWriter>(writer);
  theirs_->setSpareField(spare_);
  live_.clear();
  for (const auto& [key, value] : writer.liveEntries()) live_[key].push_back(value);
  for (const auto& [leaf, entries] : writer.leaves())
    for (const FormatEntry& e : entries) stored_.insert(e.key);
  writeFile(path_, writer.bytes());
}

std::string SharedIndex::bytes() const { return readFile(path_); }

size_t SharedIndex::ourLongestKey() const {
  return static_cast<size_t>(std::min(512, blockSize_ - 16 - (blockSize_ / 256 + 1)));
}

size_t SharedIndex::theirLongestKey() const { return longestKeyFor(blockSize_); }

template <class Fits>
bool SharedIndex::foundWith(const std::string& key, Fits fits) {
  for (int rc = ours_->find(key, BTree::kExact); rc == 0 && ours_->key() == key; rc = ours_->next(true))
    if (fits(ours_->entry().value)) return true;
  return false;
}

bool SharedIndex::readingsOfOneKey(const std::string& a, const std::string& b) const {
  const std::string& shorter = a.size() < b.size() ? a : b;
  const std::string& longer = a.size() < b.size() ? b : a;
  const size_t by = longer.size() - shorter.size();
  if ((by != 256 && by != 512) || longer.compare(0, shorter.size(), shorter) != 0) return false;
  // The longer one must be a key some writer stored whole, or a reading of
  // one 256 bytes short: a long key last in its node, which the format
  // reads with no letters, reads so to this program.
  if (longer == a || stored_.count(longer) > 0) return true;
  for (auto it = stored_.lower_bound(longer); it != stored_.end() && it->compare(0, longer.size(), longer) == 0; ++it)
    if (it->size() == longer.size() + 256 && it->size() - shorter.size() <= 512) return true;
  return false;
}

bool SharedIndex::told() { return ours_->damaged() || ours_->failure() != IndexFile::Failure::kNone; }

bool SharedIndex::openOurs() {
  atOpen_ = readFile(path_);
  ours_ = std::make_unique<IndexFile>();
  if (ours_->open(path_.c_str(), IndexFile::kReadWrite) != 0) {
    faults_.add(kTurnRefused, "open");
    ours_.reset();
    return false;
  }
  mustBeWhole_ = Reading{};
  mustBeWhole_ = check("at the open");
  return true;
}

DWORD SharedIndex::ourInsert(const std::string& fullKey) {
  const std::string key = fullKey.substr(0, ourLongestKey());
  const DWORD value = nextValue_++;
  // A live key this program's reader reads only 256 or 512 bytes short (a
  // long key last in its node, as the format reads it) is another key to
  // it: the value gets an entry of its own beside that one. A key that is
  // not live may read whole all the same, as the entry of a shorter key
  // the format's writer took up so.
  const bool mayBeRead = live_.count(key) || (key.size() > 256 && live_.count(key.substr(0, key.size() - 256)));
  const bool readWhole = mayBeRead && ours_->find(key, BTree::kExact) == 0;
  // The entry the value joins: the first that reads as the key, which may
  // be a longer key's, read short.
  const DWORD joined = readWhole ? ours_->entry().value : 0;
  // Where that is another key's entry, and the key's chain does not begin
  // there already, the key's own values that no entry reading whole holds
  // read short: they did before.
  const auto begun = chainBegunAt_.find(key);
  const std::vector<DWORD> before = live_.count(key) ? live_.at(key) : std::vector<DWORD>{};
  const bool joinsAnother = readWhole && !std::count(before.begin(), before.end(), joined) &&
                            (begun == chainBegunAt_.end() || begun->second != joined);
  if (joinsAnother) {
    std::set<DWORD> whole;
    for (int rc = 0; rc == 0 && ours_->key() == key; rc = ours_->next(true)) whole.insert(ours_->entry().value);
    for (const DWORD v : before)
      if (!whole.count(v)) readShort_.insert(v);
  }
  if (ours_->insert(key, IndexEntry{0x10, 0, value}, false) != 0) {
    faults_.add(told() ? kTurnDamage : kTurnOpFailed, "insert of " + shown(key));
    return 0;
  }
  std::vector<DWORD>& values = live_[key];
  if (readWhole && (!values.empty() || joinsAnother)) {
    chained_.insert(key);
    // The key's own entries then stand beside that chain, which begins at
    // another key's entry: a long key of this program's that the format's
    // writer took up as its shorter reading, which this program still
    // reads whole.
    if (joinsAnother) {
      besideChain_.insert(values.begin(), values.end());
      chainBegunAt_[key] = joined;
    }
  }
  // The entries it has besides read short: they did before. Where one of
  // them is a chain this program gave the key, the new entry stands beside
  // it.
  if (!readWhole) readShort_.insert(values.begin(), values.end());
  if (!readWhole && chained_.count(key)) besideChain_.insert(value);
  values.push_back(value);
  stored_.insert(key);
  mustBeWhole_.found.insert(key);
  mustBeWhole_.walked.insert(key);
  return value;
}

void SharedIndex::ourRemove(const std::string& key) {
  const auto it = live_.find(key);
  if (it == live_.end()) return;
  // Found as its whole bytes, or as the format's own reader reads a long
  // key; a key found neither way is told by the checks.
  bool found = ours_->find(key, BTree::kExact) == 0;
  for (size_t cut = 256; !found && !told() && cut <= 512 && cut <= key.size(); cut += 256)
    found = foundWith(key.substr(0, key.size() - cut),
                      [&](DWORD v) { return std::count(it->second.begin(), it->second.end(), v) > 0; });
  if (!found && !told()) return;
  const DWORD removed = found ? ours_->entry().value : 0;
  if (!found || ours_->remove() != 0) {
    faults_.add(told() ? kTurnDamage : kTurnOpFailed, "delete of " + shown(key));
    return;
  }
  // The value the look-up stood on goes; it may be a longer key's that
  // reads as this one (its node's last, read short), which then loses it.
  // The first of the key's own where it is no live value.
  auto owner = it;
  if (!std::count(it->second.begin(), it->second.end(), removed))
    for (auto other = live_.begin(); other != live_.end(); ++other)
      if (std::count(other->second.begin(), other->second.end(), removed) > 0) owner = other;
  std::vector<DWORD>& values = owner->second;
  const auto at = std::find(values.begin(), values.end(), removed);
  values.erase(at == values.end() ? values.begin() : at);
  if (owner != it) {
    if (values.empty()) live_.erase(owner);
    return;
  }
  // With its last value that read whole gone, the key reads as before: its
  // values left are ones this program reads short, or ones the format's
  // writer took up as this key, which this program reads whole as the
  // longer key it was stored as (the checks still find each). Another
  // key's entry may read as this one (a long key last in its node, read
  // short): only the key's own values count.
  const bool allShort = std::all_of(values.begin(), values.end(), [&](DWORD v) { return readShort_.count(v) > 0; });
  const auto own = [&](DWORD v) { return std::count(values.begin(), values.end(), v) > 0; };
  if (values.empty() || allShort || !foundWith(key, own)) {
    mustBeWhole_.found.erase(key);
    mustBeWhole_.walked.erase(key);
  }
  if (values.empty()) live_.erase(it);
}

void SharedIndex::checkOurs() {
  if (ours_) check("after a step");
}

void SharedIndex::closeOurs() {
  if (!ours_) return;
  check("after this program's change");
  ours_->close();
  // A stored key it wrote 256 or 512 bytes short is a key it stored: where
  // it reads another writer's long key last in its node so (as the format's
  // reader does, the band table telling no more) and puts an entry after
  // it, it writes the key with the reading's length, as the format's own
  // writer would.
  for (const std::string& key : keysOfChangedLeaves(atOpen_, readFile(path_), blockSize_)) {
    if (stored_.count(key)) continue;
    for (auto it = stored_.lower_bound(key); it != stored_.end() && it->compare(0, key.size(), key) == 0; ++it)
      if (readingsOfOneKey(key, *it)) {
        stored_.insert(key);
        break;
      }
  }
  // And as a reader that opens it next reads it.
  ours_ = std::make_unique<IndexFile>();
  if (ours_->open(path_.c_str(), IndexFile::kReadOnly) != 0) {
    faults_.add(kTurnRefused, "opened again after this program's change");
  } else {
    const Reading reopened = check("opened again after this program's change");
    // What a reader finds does not hang on what it was asked before: one
    // that opens the file afresh and asks the same keys the other way round
    // finds each of them whole.
    IndexFile fresh;
    if (fresh.open(path_.c_str(), IndexFile::kReadOnly) != 0) {
      faults_.add(kTurnRefused, "opened afresh after this program's change");
    } else {
      for (auto it = reopened.found.rbegin(); it != reopened.found.rend(); ++it)
        if (fresh.find(*it, BTree::kExact) != 0 || fresh.key() != *it)
          faults_.add(fresh.damaged() ? kTurnDamage : kTurnNotWhole,
                      "look-up of " + shown(*it) + " asked the other way round by a fresh reader");
    }
  }
  ours_.reset();
}

bool SharedIndex::takeUpTheirs() {
  std::string why;
  const std::string bytes = readFile(path_);
  if (!theirs_->takeUp(bytes, stored_, &why)) {
    faults_.add(kTurnTakeUp, why);
    // The file, for a look at the node no layout reads.
    if (const char* keep = std::getenv("ZEMRA_INDEX_TURN_KEEP")) writeFile(keep, bytes);
    return false;
  }
  // Where the layout it read holds a long key as a shorter stored key (the
  // band table's reading, which nothing in the node contradicts), that is
  // the key the format's writer holds and writes back from now on.
  std::map<DWORD, std::string> heldAs;
  for (const auto& [leaf, entries] : theirs_->leaves())
    for (const FormatEntry& e : entries)
      if (!(e.flags & 3)) heldAs[e.value] = e.key;
  std::map<std::string, std::vector<DWORD>> live;
  for (const auto& [key, values] : live_) {
    for (const DWORD v : values) {
      const auto it = heldAs.find(v);
      const std::string& held = it == heldAs.end() || chained_.count(key) ? key : it->second;
      live[held].push_back(v);
      if (held != key && chained_.count(held)) besideChain_.insert(v);
      // A key held so is one the writer stored from now on.
      stored_.insert(held);
    }
  }
  live_ = std::move(live);
  return true;
}

void SharedIndex::theirInsert(const std::string& fullKey) {
  const std::string key = fullKey.substr(0, 512);
  const DWORD value = nextValue_++;
  if (!theirs_->insert(key, 0x10, value)) return;
  live_[key].push_back(value);
  stored_.insert(key);
}

void SharedIndex::theirRemove(const std::string& key) {
  DWORD value = 0;
  // Not where its reading of the key is an entry holding a chain (a long
  // key of this program's, last in its node, that it reads short).
  if (theirs_->findsChain(key) || !theirs_->remove(key, &value)) return;
  const auto it = live_.find(key);
  if (it == live_.end()) return;
  const auto at = std::find(it->second.begin(), it->second.end(), value);
  if (at != it->second.end()) it->second.erase(at);
  if (it->second.empty()) live_.erase(it);
}

void SharedIndex::putBackTheirs() { writeFile(path_, theirs_->bytes()); }

DWORD SharedIndex::chainFirstValue(const std::string& key, const std::vector<DWORD>& values) const {
  const auto begun = chainBegunAt_.find(key);
  if (begun == chainBegunAt_.end()) return values.front();
  // A chain begun at another key's entry holds that entry's value first
  // while it lives; with it deleted, the first of the key's own values in
  // the chain takes its place.
  for (const auto& held : live_)
    if (std::count(held.second.begin(), held.second.end(), begun->second) > 0) return begun->second;
  for (const DWORD v : values)
    if (!besideChain_.count(v)) return v;
  return values.front();
}

SharedIndex::Reading SharedIndex::check(const char* when) {
  Reading reading;
  // The format's own reading of the file as it stands, taken up when a key
  // is missed.
  std::optional<FormatWriter> format;
  bool formatRead = false;
  const std::string at = std::string(" ") + when;
  for (const auto& held : live_) {
    const std::string& key = held.first;
    const std::vector<DWORD>& values = held.second;
    const bool twins = values.size() > 1 && !chained_.count(key);
    const DWORD chainFirst = chainFirstValue(key, values);
    // A key with a chain is found at the chain's first value, or at an
    // entry of its own beside it.
    const auto valueFits = [&](DWORD v) {
      const bool held = std::find(values.begin(), values.end(), v) != values.end();
      return twins ? held : v == chainFirst || (held && besideChain_.count(v) > 0);
    };
    bool found = false;
    bool otherValue = false;
    if (ours_->find(key, BTree::kExact) == 0) {
      // Among the entries that read as the key: a long key another writer
      // put last in its node may read as it too. Where none holds the
      // key's value, its own entry may read short (its node's last, as the
      // format reads it) beside such a one that reads whole.
      found = ours_->key() == key && foundWith(key, valueFits);
      otherValue = !found;
      if (found) reading.found.insert(key);
    } else if (told()) {
      faults_.add(kTurnDamage, "look-up of " + shown(key) + at);
      continue;
    }
    // A long key the format's own reader reads 256 (or 512) bytes short.
    for (size_t cut = 256; !found && cut <= 512 && cut <= key.size(); cut += 256) {
      found = foundWith(key.substr(0, key.size() - cut), valueFits);
      if (told()) faults_.add(kTurnDamage, "look-up of " + shown(key) + at);
    }
    // A key the format's writer took up as a long key's shorter reading,
    // which this program still reads whole, or 256 bytes short of whole
    // where the format's reading has 512 fewer.
    for (auto it = stored_.lower_bound(key); !found && it != stored_.end() && it->compare(0, key.size(), key) == 0;
         ++it) {
      if (it->size() <= key.size() || !readingsOfOneKey(key, *it)) continue;
      found = foundWith(*it, valueFits);
      if (!found && it->size() == key.size() + 512) found = foundWith(it->substr(0, key.size() + 256), valueFits);
    }
    if (!found && otherValue) {
      faults_.add(kTurnValue, shown(key) + at);
    } else if (!found && !told()) {
      faults_.add(kTurnMissing, shown(key) + at);
      ++faults_.missingKeys;
      if (!format) {
        format.emplace(blockSize_, reading_);
        formatRead = format->takeUp(readFile(path_), stored_);
      }
      if (formatRead && !format->finds(key)) ++faults_.strayKeys;
    }
    if (!reading.found.count(key) && mustBeWhole_.found.count(key))
      faults_.add(kTurnNotWhole, "look-up of " + shown(key) + at);
  }
  checkAbsent(at);
  checkWalk(at, reading);
  BTree shape;
  shape.bind(&ours_->pool());
  if (!shape.verify()) faults_.add(kTurnVerify, when);
  return reading;
}

void SharedIndex::checkAbsent(const std::string& at) {
  // Keys that are not there: those whose entries are all deleted, and the
  // neighbours of stored keys 256 and 512 bytes away (another key's bytes
  // after a shorter one that begins it, a split's leftovers after a node's
  // last entry).
  std::vector<std::string> absent;
  for (const std::string& key : stored_)
    if (!live_.count(key)) absent.push_back(key);
  for (auto it = stored_.begin(); it != stored_.end() && absent.size() < 128; ++it) {
    const std::string& shorter = *it;
    if (shorter.size() >= 256) absent.push_back(shorter.substr(0, shorter.size() - 256));
    absent.push_back(shorter + std::string(256, 'z'));
    for (auto longer = std::next(it); longer != stored_.end() && longer->compare(0, shorter.size(), shorter) == 0;
         ++longer)
      for (size_t more = 256; shorter.size() + more <= longer->size(); more += 256)
        absent.push_back(longer->substr(0, shorter.size() + more));
  }
  for (const std::string& key : absent) {
    if (live_.count(key) || ours_->find(key, BTree::kExact) != 0) continue;
    // Found: only a long key's reading 256 or 512 bytes short may be so, or
    // a key this program wrote whole and still reads so (its node's mark)
    // where the format's writer took it up as its shorter reading.
    bool otherReading = false;
    for (const auto& [held, values] : live_)
      if (std::find(values.begin(), values.end(), ours_->entry().value) != values.end())
        otherReading = otherReading || readingsOfOneKey(held, key);
    if (!otherReading) faults_.add(kTurnAbsentFound, shown(key) + " found as " + shown(ours_->key()) + at);
  }
}

void SharedIndex::checkWalk(const std::string& at, Reading& reading) {
  std::map<DWORD, std::string> keyOf;
  size_t liveValues = 0;
  for (const auto& [key, values] : live_) {
    liveValues += values.size();
    for (DWORD v : values) keyOf[v] = key;
  }
  Walked walked;
  walkAll(*ours_, walked, liveValues + 1);
  if (told()) {
    faults_.add(kTurnDamage, "walk after " + std::to_string(walked.size()) + " values" + at);
    return;
  }
  std::set<DWORD> met;
  std::set<std::string> walkedShort;
  std::map<std::string, std::vector<DWORD>> byKey;
  for (size_t i = 0; i < walked.size(); ++i) {
    const auto& [read, value] = walked[i];
    const auto it = keyOf.find(value);
    if (it == keyOf.end() || !met.insert(value).second) {
      faults_.add(kTurnWalk, "value " + std::to_string(value) + " unknown or twice, as " + shown(read) + at);
      continue;
    }
    const std::string& key = it->second;
    // Whole, or a long key 256 (or 512) bytes short as the format's own
    // reader reads it.
    if (read != key) {
      if (!readingsOfOneKey(key, read)) faults_.add(kTurnWalk, shown(key) + " walked as " + shown(read) + at);
      if (read.size() < key.size() && !readShort_.count(value)) walkedShort.insert(key);
    }
    if (i > 0 && read < walked[i - 1].first)
      faults_.add(kTurnWalk, shown(read) + " after " + shown(walked[i - 1].first) + at);
    byKey[key].push_back(value);
  }
  if (met.size() != liveValues)
    faults_.add(kTurnWalk,
                "walked " + std::to_string(met.size()) + " of " + std::to_string(liveValues) + " values" + at);
  for (const auto& [key, values] : byKey) {
    if (walkedShort.count(key)) {
      if (mustBeWhole_.walked.count(key)) faults_.add(kTurnNotWhole, "walk of " + shown(key) + at);
    } else {
      reading.walked.insert(key);
    }
  }
  // A chain's values in the order they were added (an entry of its own
  // that reads as the key goes where its key's order puts it).
  const auto chainOnly = [&](std::vector<DWORD> values) {
    values.erase(std::remove_if(values.begin(), values.end(), [&](DWORD v) { return besideChain_.count(v) > 0; }),
                 values.end());
    return values;
  };
  for (const std::string& key : chained_)
    if (live_.count(key) && byKey.count(key) && chainOnly(byKey[key]) != chainOnly(live_.at(key)))
      faults_.add(kTurnWalk, "the values of " + shown(key) + " out of order" + at);
}

}  // namespace index_testing
