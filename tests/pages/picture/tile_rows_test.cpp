// Rows of a tile grid fitted to what their tiles need.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/picture/tile_rows.h"

namespace {

constexpr int kAll = kTakesWholeTile;

// A grid of `rows` rows of `columns` tiles, each 100 wide and `height`
// high, `gap` apart; rows from y = 10 down.
std::vector<RECT> Grid(int rows, int columns, int height, int gap) {
  std::vector<RECT> tiles;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      const int top = 10 + r * (height + gap);
      tiles.push_back(RECT{c * 100, top, c * 100 + 100, top + height});
    }
  return tiles;
}

// Top and bottom of each tile: "10-50 50-180 ...".
std::string Spans(const std::vector<RECT>& tiles) {
  std::string out;
  for (const RECT& t : tiles) out += (out.empty() ? "" : " ") + std::to_string(t.top) + "-" + std::to_string(t.bottom);
  return out;
}

TEST(TileRows, RowsThatNeedLessGiveTheirHeightToTheOthers) {
  struct Case {
    const char* what;
    std::vector<RECT> tiles;
    std::vector<int> needs;
    int maxHeight;
    const char* spans;
  } cases[] = {
      {"a sound above a picture and a text", Grid(3, 1, 100, 0), {40, kAll, kAll}, 5000, "10-50 50-180 180-310"},
      {"the odd pixel goes to the first growing row",
       Grid(3, 1, 100, 0),
       {kAll, 39, kAll},
       5000,
       "10-141 141-180 180-310"},
      {"the grid's spacing is kept", Grid(3, 1, 100, 4), {kAll, kAll, 20}, 5000, "10-150 154-294 298-318"},
      {"nothing needs less: as laid out", Grid(2, 1, 100, 0), {kAll, kAll}, 5000, "10-110 110-210"},
      {"a need of the whole tile or more shrinks nothing", Grid(2, 1, 100, 0), {100, kAll}, 5000, "10-110 110-210"},
      {"a row shrinks only when all its tiles need less",
       Grid(2, 2, 100, 0),
       {40, kAll, 40, 30},
       5000,
       "10-170 10-170 170-210 170-210"},
      {"no row grows past the highest a tile may be",
       Grid(3, 1, 100, 0),
       {40, kAll, kAll},
       120,
       "10-50 50-170 170-290"},
      {"only sounds: they stand at the top", Grid(2, 1, 100, 0), {40, 30}, 5000, "10-50 50-80"},
      {"a tile that needs nothing keeps a line", Grid(2, 1, 100, 0), {0, kAll}, 5000, "10-11 11-210"},
  };
  for (Case& c : cases) {
    FitRowsToNeeds(c.tiles, c.needs, c.maxHeight);
    EXPECT_EQ(Spans(c.tiles), c.spans) << c.what;
  }
}

TEST(TileRows, TilesThatAreNoOneGridStayAsTheyAre) {
  struct Case {
    const char* what;
    std::vector<RECT> tiles;
    std::vector<int> needs;
  } cases[] = {
      {"unequal heights", {RECT{0, 0, 100, 100}, RECT{0, 100, 100, 150}}, {40, kAll}},
      {"rows at unequal steps",
       {RECT{0, 0, 100, 100}, RECT{0, 100, 100, 200}, RECT{0, 300, 100, 400}},
       {40, kAll, kAll}},
      {"a second area beside the first", {RECT{0, 100, 100, 200}, RECT{200, 0, 300, 100}}, {40, kAll}},
      {"needs missing", {RECT{0, 0, 100, 100}, RECT{0, 100, 100, 200}}, {40}},
  };
  for (Case& c : cases) {
    const std::string before = Spans(c.tiles);
    FitRowsToNeeds(c.tiles, c.needs, 5000);
    EXPECT_EQ(Spans(c.tiles), before) << c.what;
  }
}

}  // namespace
