#include "centre_over_owner.h"

#include <algorithm>

namespace win::user {

void CentreOverOwner(HWND wnd) {
  RECT placed{};
  GetWindowRect(wnd, &placed);
  const int w = placed.right - placed.left, h = placed.bottom - placed.top;
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  RECT over{0, 0, screenW, screenH};
  HWND owner = GetWindow(wnd, GW_OWNER);
  if (owner && IsWindowVisible(owner)) GetWindowRect(owner, &over);
  const int x = std::clamp<int>((over.left + over.right - w) / 2, 0, std::max(0, screenW - w));
  const int y = std::clamp<int>((over.top + over.bottom - h) / 2, 0, std::max(0, screenH - h));
  SetWindowPos(wnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace win::user
