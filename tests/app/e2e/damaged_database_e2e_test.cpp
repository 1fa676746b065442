// The client on the sample's local database damaged behind its back. The
// open tells the damage in one box, whatever block of the index it lies in,
// and shows the root; a search then answers, or says in its own box that it
// needs a damaged part of a file, never "No matching object found!".
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/commands/navigation_commands.h"
#include "app/commands/session_commands.h"
#include "app/e2e/support/two_sources.h"
#include "app/history/nav_history.h"
#include "support/temp_dir.h"

namespace app_test {
namespace {

namespace fs = std::filesystem;

void overwrite(const fs::path& file, size_t at, const std::string& bytes) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  ASSERT_TRUE(f);
  f.seekp(static_cast<std::streamoff>(at));
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(f);
}

std::string noise(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(random());
  return out;
}

class DamagedDatabaseTest : public TwoSourcesTest {
 protected:
  // The sample's local database, copied, its files damaged by `damage`,
  // and the client started on it: the boxes of the open.
  std::vector<std::string> StartDamaged(const std::function<void(const fs::path&)>& damage) {
    // A fresh copy each run.
    if (!database.empty()) fs::remove_all(database);
    const size_t before = BoxTexts().size();
    StartSource(DataSource::kLocalDatabase);
    const std::string server = ini["CONNECT"]["Server"];
    database = fs::path(server.substr(server.find(':') + 1)).parent_path();
    damage(database);
    StartClient();
    EXPECT_TRUE(IdleUntil([] { return bool(TheHistory().Current()); })) << "nothing shown after the open";
    EXPECT_TRUE(IdleUntilQueueEmpty());
    const std::vector<std::string> all = BoxTexts();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  }
  // The boxes a search for `expression` showed, and whether it went to an
  // object.
  std::vector<std::string> Search(const std::string& expression, bool& found) {
    const size_t before = BoxTexts().size();
    const Ref<KXObject> was = TheHistory().Current();
    EXPECT_TRUE(Run(new SearchCommand(0, CString(expression.c_str()))));
    found = TheHistory().Current() != was;
    const std::vector<std::string> all = BoxTexts();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  }
  fs::path database;
};

// One box for the search, naming the damaged file as a question's refusal.
void expectRefusedNaming(const std::vector<std::string>& boxes, const std::string& file) {
  ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
  EXPECT_NE(boxes[0].find(file), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[0].find("this question needs that part"), std::string::npos) << boxes[0];
}

TEST_F(DamagedDatabaseTest, NoiseInAnyBlockOfTheIndexIsToldOnceAtTheOpenAndSearchesAnswerOrSayWhy) {
  const size_t blocks = fs::file_size(fs::path(BuiltSampleDatabase()) / "SAMPLE.IDX") / 1024;
  ASSERT_GT(blocks, 2u);
  int refused = 0;
  for (size_t block = 1; block < blocks; ++block) {
    SCOPED_TRACE("noise in block " + std::to_string(block));
    const std::vector<std::string> atOpen = StartDamaged(
        [block](const fs::path& dir) { overwrite(dir / "SAMPLE.IDX", block * 1024, noise(1024, 7 + block)); });
    EXPECT_LE(atOpen.size(), 1u) << ::testing::PrintToString(atOpen);
    EXPECT_EQ(CurrentName(), "LOCAL-DB-ROOT");
    bool found = false;
    const std::vector<std::string> boxes = Search("moon", found);
    if (!found) {
      expectRefusedNaming(boxes, "SAMPLE.IDX");
      ++refused;
    } else {
      EXPECT_TRUE(boxes.empty()) << ::testing::PrintToString(boxes);
    }
    EndRun();
  }
  // The noise reaches blocks the search reads.
  EXPECT_GT(refused, 0);
}

TEST_F(DamagedDatabaseTest, NoiseInARecordASearchMeetsIsToldAsItsRefusal) {
  const std::vector<std::string> atOpen = StartDamaged([](const fs::path& dir) {
    // Over the name in the newest record of the English moon page.
    const std::string records = testing_support::TempDir::read((dir / "SAMPLE.SDO").string());
    const size_t at = records.rfind("Name=moon-en\n");
    ASSERT_NE(at, std::string::npos);
    overwrite(dir / "SAMPLE.SDO", at, noise(64, 3));
  });
  EXPECT_TRUE(atOpen.empty()) << ::testing::PrintToString(atOpen);
  bool found = false;
  expectRefusedNaming(Search("moon", found), "SAMPLE.SDO");
  EXPECT_FALSE(found);
  EXPECT_EQ(CurrentName(), "LOCAL-DB-ROOT");
}

TEST_F(DamagedDatabaseTest, ParentsWhoseRecordIsDamagedAreToldAsRefusedNotAsNone) {
  StartDamaged([](const fs::path& dir) {
    const std::string records = testing_support::TempDir::read((dir / "SAMPLE.SDO").string());
    const size_t at = records.rfind("Name=outer-planets\n");
    ASSERT_NE(at, std::string::npos);
    overwrite(dir / "SAMPLE.SDO", at, noise(32, 5));
  });
  ASSERT_TRUE(Run(new GotoCommand(CString("jupiter"))));
  ASSERT_EQ(CurrentName(), "jupiter");
  const size_t before = BoxTexts().size();
  ASSERT_TRUE(Run(new ParentsCommand));
  const std::vector<std::string> all = BoxTexts();
  expectRefusedNaming(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
                      "SAMPLE.SDO");
  EXPECT_EQ(CurrentName(), "jupiter");
}

}  // namespace
}  // namespace app_test
