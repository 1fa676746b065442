// The deleted objects of an index read again after another program's
// change only where the change can have touched them: after each change of
// a table of them, made by a writer in another process, a reader that kept
// the record keys from before knows the deleted objects a walk of every
// record key knows, and read few keys again where the writer's change log
// named the blocks it wrote.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <algorithm>
#include <map>
#include <set>
#include <random>
#include <string>
#include <vector>

#include "storage/index/btree_node.h"
#include "storage/index/index_file.h"
#include "storage/localdb/data_item.h"
#include "storage/localdb/record_key_map.h"
#include "support/temp_dir.h"

namespace record_key_map_test {

using Ids = std::vector<std::uint32_t>;

std::string recordKey(std::uint32_t id) {
  char key[16];
  std::snprintf(key, sizeof key, "%%O0X%08X", static_cast<unsigned>(id));
  return key;
}

// What the writer did, as the record keys hold it: each object's newest
// value deleted or not.
using Model = std::map<std::uint32_t, bool>;

Ids deletedOf(const Model& model) {
  Ids out;
  for (const auto& [id, deleted] : model)
    if (deleted) out.push_back(id);
  return out;
}

bool addValue(IndexFile& writer, std::uint32_t id, bool deletionMark) {
  const BYTE kind = deletionMark ? DataItem::kDeleted : DataItem::kText;
  return writer.insert(recordKey(id), IndexEntry{0, kind, deletionMark ? id : id * 16 + 1}, false) == 0;
}

// Another program changes the index: the change is made in a child process,
// which the test waits for.
bool changeInAnotherProcess(const std::string& index, const std::function<bool(IndexFile&)>& change) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    IndexFile writer;
    const bool ok = writer.open(index.c_str(), IndexFile::kReadWrite) == 0 && change(writer) && writer.close() == 0;
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(RecordKeyMap, KnowsTheDeletedObjectsAfterEachChangeOfAnotherProgramReadingFewKeysAgain) {
  testing_support::TempDir dir;
  const std::string index = dir.file("KEYS.IDX");
  ASSERT_EQ(IndexFile::create(index.c_str()), 0);
  // Objects 100, 110, ... 8090 (the ids between them free for new ones),
  // other keys filed between their record keys, chains on every third
  // object, every seventh deleted.
  Model model;
  ASSERT_TRUE(changeInAnotherProcess(index, [&](IndexFile& writer) {
    for (std::uint32_t id = 100; id < 8100; id += 10) {
      if (!addValue(writer, id, false)) return false;
      if (id % 3 == 0 && !addValue(writer, id, false)) return false;
      if (id % 7 == 0 && !addValue(writer, id, true)) return false;
      // A key that begins as a record key and is none.
      if (writer.insert(recordKey(id) + "-W", IndexEntry{0, 0, id}, false) != 0) return false;
    }
    return true;
  }));
  for (std::uint32_t id = 100; id < 8100; id += 10) model[id] = id % 7 == 0;
  const size_t keys = model.size();

  // A pool that holds every block, as the keyed store's does: what it keeps
  // from before a change must still be the file's.
  IndexFile reader;
  ASSERT_EQ(reader.open(index.c_str(), IndexFile::kReadOnly, 4096), 0);
  RecordKeyMap kept;
  ASSERT_TRUE(kept.refresh(reader));
  ASSERT_EQ(kept.deleted(), deletedOf(model));
  // Every key of the prefix, record keys and the others among them.
  const size_t everyKey = kept.keysRead();
  EXPECT_EQ(everyKey, 2 * keys);

  // Each change is written in another process and told to the model here.
  struct Change {
    const char* what;
    std::vector<std::pair<std::uint32_t, bool>> added;  // values added: object, deletion mark
    std::function<bool(IndexFile&)> writeMore;          // what else it writes
    std::function<void(Model&)> tellMore;               // and does to the model
    bool few;                                           // the log names its blocks: few keys are read again
  };
  auto takeBack = [](IndexFile& writer) {
    return writer.findNewest(recordKey(4020)) == 0 && writer.entry().highFlags == DataItem::kDeleted &&
           writer.remove() == 0;
  };
  auto manyNew = [](IndexFile& writer) {
    for (std::uint32_t id = 3001; id < 3400; id += 10)
      if (!addValue(writer, id, id % 4 == 1)) return false;
    return true;
  };
  auto manyNewTold = [](Model& m) {
    for (std::uint32_t id = 3001; id < 3400; id += 10) m[id] = id % 4 == 1;
  };
  auto longKeysEverywhere = [](IndexFile& writer) {
    for (int i = 0; i < 4000; ++i)
      if (writer.insert(
              recordKey(static_cast<std::uint32_t>(i * 7919 % 8000)) + "-" + std::string(90, 'Q') + std::to_string(i),
              IndexEntry{0, 0, static_cast<DWORD>(i)}, false) != 0)
        return false;
    return true;
  };
  const Change changes[] = {
      {"an object with one value deleted", {{110, true}}, nullptr, nullptr, true},
      {"an object with a chain deleted", {{4020, true}}, nullptr, nullptr, true},
      {"a deleted object stored again", {{4900, false}}, nullptr, nullptr, true},
      {"a new object after the last", {{9000, false}}, nullptr, nullptr, true},
      {"a new object before the first", {{5, false}}, nullptr, nullptr, true},
      {"new objects among the others, one of them deleted",
       {{2005, false}, {2015, true}, {2025, false}},
       nullptr,
       nullptr,
       true},
      {"a deletion taken back", {}, takeBack, [](Model& m) { m[4020] = false; }, true},
      {"many new objects, splitting leaves", {}, manyNew, manyNewTold, false},
      {"a change too large for the log, long keys everywhere", {{6000, true}}, longKeysEverywhere, nullptr, false},
      {"deleted again after it", {{130, true}, {7990, true}}, nullptr, nullptr, true},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(changeInAnotherProcess(index, [&](IndexFile& writer) {
      for (const auto& [id, mark] : c.added)
        if (!addValue(writer, id, mark)) return false;
      return !c.writeMore || c.writeMore(writer);
    }));
    for (const auto& [id, mark] : c.added) model[id] = mark;
    if (c.tellMore) c.tellMore(model);
    ASSERT_TRUE(kept.refresh(reader));
    EXPECT_EQ(kept.deleted(), deletedOf(model));
    RecordKeyMap fresh;
    ASSERT_TRUE(fresh.refresh(reader));
    EXPECT_EQ(fresh.deleted(), deletedOf(model));
    if (c.few) EXPECT_LT(kept.keysRead(), everyKey / 4);
    // Asked again with no change in between, nothing is read again.
    ASSERT_TRUE(kept.refresh(reader));
    EXPECT_EQ(kept.keysRead(), 0u);
    EXPECT_EQ(kept.deleted(), deletedOf(model));
  }
  EXPECT_GT(model.size(), keys);
}

// A walk reads one state of the index: another program's change that
// lands in the middle of it cuts it short only where the walk has yet to
// read a block the change wrote, and then the walk keeps the keys it read
// whole and goes on from them in the next refresh. Either way the keys are
// those of the state before the change or after it, and the next refresh
// reads the change: the changes land in the middle of the first walk of
// every key, then in the middle of reading the changed keys again, on keys
// before and after where the walk stood.
TEST(RecordKeyMap, AWalkCutShortByAChangeGoesOnWhereItStopped) {
  testing_support::TempDir dir;
  const std::string index = dir.file("KEYS.IDX");
  ASSERT_EQ(IndexFile::create(index.c_str()), 0);
  Model model;
  ASSERT_TRUE(changeInAnotherProcess(index, [&](IndexFile& writer) {
    for (std::uint32_t id = 100; id < 6100; id += 10)
      if (!addValue(writer, id, id % 9 == 0) || (id % 4 == 0 && !addValue(writer, id, false))) return false;
    return true;
  }));
  for (std::uint32_t id = 100; id < 6100; id += 10) model[id] = id % 9 == 0 && id % 4 != 0;

  // A pool of few blocks: the walk reads from the file as it goes, and so
  // meets the change at its next block.
  IndexFile reader;
  ASSERT_EQ(reader.open(index.c_str(), IndexFile::kReadOnly), 0);
  RecordKeyMap kept;
  auto change = [&](const std::vector<std::pair<std::uint32_t, bool>>& added) {
    const bool made = changeInAnotherProcess(index, [&](IndexFile& writer) {
      for (const auto& [id, mark] : added)
        if (!addValue(writer, id, mark)) return false;
      return true;
    });
    for (const auto& [id, mark] : added) model[id] = mark;
    return made;
  };
  std::vector<std::pair<std::uint32_t, bool>> region;
  for (std::uint32_t id = 1001; id < 3000; id += 10) region.emplace_back(id, id % 3 == 0);
  struct Cut {
    const char* what;
    std::vector<std::pair<std::uint32_t, bool>> before;  // a change before the refresh
    size_t atKey;                                        // of the keys the refresh reads
    std::vector<std::pair<std::uint32_t, bool>> added;   // the change that cuts it
  };
  const std::vector<Cut> cuts = {
      {"the first walk, every key", {}, 250, {{110, true}, {5990, true}, {3005, false}, {2500, false}}},
      {"a few keys here and there read again",
       {{310, true}, {1310, true}, {2310, true}, {3310, true}, {4310, true}, {5310, true}},
       2,
       {{120, true}, {4000, true}, {6500, false}}},
      {"a long run of keys read again", region, 100, {{110, false}, {5990, false}}},
  };
  size_t cutShort = 0;
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.what);
    ASSERT_TRUE(cut.before.empty() || change(cut.before));
    const Ids before = deletedOf(model);
    bool changed = false;
    kept.setKeyRead([&](size_t keys) {
      if (keys != cut.atKey || changed) return;
      changed = true;
      ASSERT_TRUE(change(cut.added));
    });
    // Until a refresh gets through whole; each one reads on from the last.
    int refreshes = 0;
    while (!kept.refresh(reader)) {
      ASSERT_EQ(reader.failure(), IndexFile::Failure::kChanged);
      ASSERT_LT(++refreshes, 5);
    }
    kept.setKeyRead(nullptr);
    cutShort += refreshes > 0;
    EXPECT_TRUE(changed);
    const Ids after = deletedOf(model);
    EXPECT_TRUE(kept.deleted() == before || kept.deleted() == after);
    // The next refresh reads the change, and the keys around it alone.
    ASSERT_TRUE(kept.refresh(reader));
    EXPECT_EQ(kept.deleted(), after);
    EXPECT_LT(kept.keysRead(), model.size() / 4);
    RecordKeyMap fresh;
    ASSERT_TRUE(fresh.refresh(reader));
    EXPECT_EQ(fresh.deleted(), after);
  }
  // The first walk of every key meets the change ahead of it.
  EXPECT_GT(cutShort, 0u);
}

// Damage in the record keys is walked past, not failed on: a leaf of them
// made noise leaves unknown just the ids between the keys around it, a
// chain block made noise just the ids of the keys whose values run through
// it; every other object is known as it stands, and deleted objects among
// them are told deleted.
TEST(RecordKeyMap, DamageLeavesOnlyTheIdsItHidesUnknown) {
  testing_support::TempDir dir;
  const std::string index = dir.file("KEYS.IDX");
  ASSERT_EQ(IndexFile::create(index.c_str()), 0);
  // Objects 100, 110, ... 8090; chains on every third, every seventh
  // deleted.
  ASSERT_TRUE(changeInAnotherProcess(index, [&](IndexFile& writer) {
    for (std::uint32_t id = 100; id < 8100; id += 10) {
      if (!addValue(writer, id, false)) return false;
      if (id % 3 == 0 && !addValue(writer, id, false)) return false;
      if (id % 7 == 0 && !addValue(writer, id, true)) return false;
    }
    return true;
  }));
  const std::string pristine = testing_support::TempDir::read(index);
  constexpr size_t kBlock = 1024;
  // What each block holds: the ids of a leaf's record keys, or those of the
  // chains that begin in it.
  std::map<size_t, std::vector<std::uint32_t>> leaves, chainStarts;
  for (size_t b = 1; b * kBlock < pristine.size(); ++b) {
    std::string bytes = pristine.substr(b * kBlock, kBlock);
    BTreeNode node(reinterpret_cast<BYTE*>(bytes.data()), static_cast<int>(kBlock));
    if (!node.isLeaf()) continue;
    for (int i = 1; i <= node.count(); ++i) {
      std::uint32_t id = 0;
      if (!RecordKeyMap::idOf(node.key(i), id)) continue;
      leaves[b].push_back(id);
      if (node.flags(i) & IndexEntry::kChained) chainStarts[node.value(i) & 0xFFFF].push_back(id);
    }
  }
  ASSERT_GE(leaves.size(), 4u);
  ASSERT_FALSE(chainStarts.empty());
  auto deletedOutside = [](const std::vector<RecordKeyMap::IdRange>& unknown) {
    Ids out;
    for (std::uint32_t id = 100; id < 8100; id += 10) {
      const bool hidden =
          std::any_of(unknown.begin(), unknown.end(), [id](const auto& r) { return r.first <= id && id <= r.second; });
      if (!hidden && id % 7 == 0) out.push_back(id);
    }
    return out;
  };
  struct Case {
    const char* what;
    size_t block;
    std::vector<std::uint32_t> hidden;  // ids that must be unknown
  };
  const auto middle = std::next(leaves.begin(), static_cast<std::ptrdiff_t>(leaves.size() / 2));
  const Case cases[] = {
      {"the first leaf of record keys", leaves.begin()->first, leaves.begin()->second},
      {"a leaf in the middle", middle->first, middle->second},
      {"the last leaf", leaves.rbegin()->first, leaves.rbegin()->second},
      {"a chain block", chainStarts.begin()->first, chainStarts.begin()->second},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = pristine;
    std::mt19937 noise(static_cast<unsigned>(c.block));
    for (size_t i = 0; i < kBlock; ++i) bytes[c.block * kBlock + i] = static_cast<char>(noise());
    dir.write("KEYS.IDX", bytes);
    IndexFile reader;
    ASSERT_EQ(reader.open(index.c_str(), IndexFile::kReadOnly), 0);
    RecordKeyMap map;
    ASSERT_TRUE(map.refresh(reader));
    EXPECT_TRUE(map.damaged());
    const std::vector<RecordKeyMap::IdRange> unknown = map.unknown();
    ASSERT_FALSE(unknown.empty());
    for (std::uint32_t id : c.hidden)
      EXPECT_TRUE(
          std::any_of(unknown.begin(), unknown.end(), [id](const auto& r) { return r.first <= id && id <= r.second; }))
          << id << " is not told unknown";
    // A damaged leaf hides no more than the stretch between the keys
    // around it; a chain block, only ids whose chains it holds.
    std::set<std::uint32_t> hiddenObjects;
    for (std::uint32_t id = 100; id < 8100; id += 10)
      if (std::any_of(unknown.begin(), unknown.end(), [id](const auto& r) { return r.first <= id && id <= r.second; }))
        hiddenObjects.insert(id);
    EXPECT_LE(hiddenObjects.size(), c.hidden.size() + (leaves.count(c.block) ? 0u : 3 * c.hidden.size()))
        << "hides more than the damage holds";
    EXPECT_EQ(map.deleted(), deletedOutside(unknown));
  }
}

}  // namespace record_key_map_test
