// Where a dialog or box that belongs to a window opens: over that window.
#pragma once

#include "win/user.h"

namespace win::user {

// Moves the top-level window, its size kept, so that its middle is the
// middle of its owner (of the screen when it has no visible owner), kept
// on the screen.
void CentreOverOwner(HWND wnd);

}  // namespace win::user
