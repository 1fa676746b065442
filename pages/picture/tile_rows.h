// Rows of a cluster's tile grid fitted to what their tiles show: a tile
// that needs less than a grid tile (a sound, whose player has no picture,
// shows only its title and buttons) would otherwise stand above an empty
// band as high as a picture. A row whose tiles all need less shrinks to the
// most any of them needs, and the height it frees goes to the other rows.
#pragma once

#include <vector>

#include "win/types.h"

// What a tile needs when it takes whatever height it is given.
inline constexpr int kTakesWholeTile = -1;

// `tiles` as the grid laid them out: equal heights, rows at a constant
// step. `needs[i]` is the height tile i needs, or kTakesWholeTile. No row
// grows past `maxHeight`; what is left over stays free below the last row.
// Tiles laid out otherwise (several areas, unequal heights) stay as they
// are.
void FitRowsToNeeds(std::vector<RECT>& tiles, const std::vector<int>& needs, int maxHeight);
