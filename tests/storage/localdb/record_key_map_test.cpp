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
#include <map>
#include <string>
#include <vector>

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

// A walk that another program's change cuts short keeps the keys it read
// whole and goes on from them in the next refresh: the changes land in the
// middle of the first walk of every key, then in the middle of reading the
// changed keys again, on keys before and after where the walk stood.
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
    EXPECT_EQ(kept.deleted(), deletedOf(model));
    RecordKeyMap fresh;
    ASSERT_TRUE(fresh.refresh(reader));
    EXPECT_EQ(fresh.deleted(), deletedOf(model));
  }
  EXPECT_EQ(cutShort, cuts.size());
}

}  // namespace record_key_map_test
