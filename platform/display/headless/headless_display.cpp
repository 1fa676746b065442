// The headless display: the backing stores are the framebuffers; nothing is
// sent anywhere and input comes only from the test API (display/headless.h).
#include <map>
#include <vector>

#include "display/display.h"
#include "display/headless.h"
#include "user/display_link.h"
#include "win/kernel.h"

namespace win::display {
namespace {

// What each top-level window's store had to show at the flushes since the
// last TakeShown: what an X display would have sent of it.
std::map<HWND, std::vector<RECT>>& shown() {
  static std::map<HWND, std::vector<RECT>> s;
  return s;
}

// Waiting without an input source: the thread sleeps, in naps so that a
// wait without end still wakes now and then.
constexpr DWORD kMaxNapMs = 250;

class HeadlessDisplay final : public Display {
 public:
  bool IsHeadless() const override { return true; }
  SIZE ScreenSize() const override { return SIZE{1024, 768}; }
  void WindowChanged(HWND) override {}
  void WindowDestroyed(HWND top) override { shown().erase(top); }
  void Flush() override {
    for (HWND top : user::TopLevelWindows()) {
      gdi::Surface* s = user::TopSurface(top);
      if (!s) continue;
      std::vector<RECT> rects = s->TakeDamage();
      if (rects.empty()) continue;
      // Kept only for a test that asks, so that it does not pile up.
      std::vector<RECT>& log = shown()[top];
      if (log.size() + rects.size() > kMaxShownKept) log.clear();
      log.insert(log.end(), rects.begin(), rects.end());
    }
  }
  void CursorChanged() override {}
  void Poll() override {}
  void Sync() override {}
  void Wait(DWORD timeoutMs) override { Sleep(timeoutMs < kMaxNapMs ? timeoutMs : kMaxNapMs); }
  void Reset() override { shown().clear(); }

 private:
  static constexpr std::size_t kMaxShownKept = 4096;
};

}  // namespace

std::unique_ptr<Display> MakeHeadless() { return std::make_unique<HeadlessDisplay>(); }

}  // namespace win::display

namespace win::headless {

std::vector<RECT> TakeShown(HWND top) {
  auto& log = display::shown();
  auto it = log.find(top);
  if (it == log.end()) return {};
  std::vector<RECT> out = std::move(it->second);
  log.erase(it);
  return out;
}

}  // namespace win::headless
