#include "pages/picture/tile_rows.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

struct Row {
  int top;       // as the grid laid it out
  int need;      // the most any of its tiles needs
  bool shrinks;  // every tile of it needs less than a grid tile
  int height;    // the height the row gets
  int newTop;
};

std::int64_t HeightOf(const RECT& r) { return std::int64_t{r.bottom} - r.top; }
std::int64_t Step(const Row& upper, const Row& lower) { return std::int64_t{lower.top} - upper.top; }

// The rows of the grid, top down; empty when the tiles do not form one
// grid of equal tiles at a constant step.
std::vector<Row> RowsOf(const std::vector<RECT>& tiles, std::int64_t height) {
  std::vector<Row> rows;
  for (const RECT& t : tiles) {
    if (HeightOf(t) != height) return {};
    if (rows.empty() || t.top > rows.back().top)
      rows.push_back(Row{t.top, 0, true, static_cast<int>(height), t.top});
    else if (t.top != rows.back().top)
      return {};
  }
  for (std::size_t r = 2; r < rows.size(); ++r)
    if (Step(rows[r - 1], rows[r]) != Step(rows[0], rows[1])) return {};
  if (rows.size() > 1 && (Step(rows[0], rows[1]) < height || Step(rows[0], rows[1]) - height > INT32_MAX)) return {};
  return rows;
}

}  // namespace

void FitRowsToNeeds(std::vector<RECT>& tiles, const std::vector<int>& needs, int maxHeight) {
  if (tiles.empty() || needs.size() != tiles.size()) return;
  const std::int64_t tileHeight = HeightOf(tiles.front());
  if (tileHeight <= 0 || tileHeight > INT32_MAX) return;
  const int height = static_cast<int>(tileHeight);
  std::vector<Row> rows = RowsOf(tiles, height);
  if (rows.empty()) return;
  // Rows keep the spacing the grid gave them; the rows' heights only move
  // within the height the grid took, so no top leaves its range.
  const int gap = rows.size() < 2 ? 0 : static_cast<int>(Step(rows[0], rows[1]) - height);

  // The tiles come row by row (RowsOf has checked it): row of tile i.
  std::vector<std::size_t> rowIndex(tiles.size(), 0);
  for (std::size_t i = 1; i < tiles.size(); ++i)
    rowIndex[i] = rowIndex[i - 1] + (tiles[i].top != tiles[i - 1].top ? 1 : 0);
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    Row& row = rows[rowIndex[i]];
    if (needs[i] < 0 || needs[i] >= height) row.shrinks = false;
    row.need = std::max(row.need, needs[i]);
  }
  std::int64_t spare = 0;
  int growing = 0;
  for (Row& r : rows) {
    if (!r.shrinks) {
      ++growing;
      continue;
    }
    r.height = std::max(1, r.need);
    spare += height - r.height;
  }
  if (spare == 0) return;
  // The freed height goes to the other rows in equal shares, the first
  // rows taking the odd pixels, none past the highest a tile may be.
  const int room = maxHeight > height ? maxHeight - height : 0;
  for (Row& r : rows) {
    if (r.shrinks || growing == 0) continue;
    const std::int64_t share = (spare + growing - 1) / growing;
    const int added = static_cast<int>(std::min<std::int64_t>(share, room));
    r.height += added;
    spare -= added;
    --growing;
  }
  int top = rows.front().top;
  for (Row& r : rows) {
    r.newTop = top;
    top += r.height + gap;
  }
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    const Row& r = rows[rowIndex[i]];
    tiles[i].top = r.newTop;
    tiles[i].bottom = r.newTop + r.height;
  }
}
