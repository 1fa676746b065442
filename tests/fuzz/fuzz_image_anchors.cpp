// fuzz-libs: zemra_pages
//
// Input: an image anchor's "Position=" text as a server sends it. It is
// parsed, placed over pictures of a few sizes shown in a few ways, and
// hit-tested around its place. What must hold: the numbers kept are finite
// and within their bound, the rectangle on the page stays where an int
// can hold its width and centre, and a point hits only on the picture
// shown and inside the anchor's rectangle; a rectangle anchor is hit
// wherever the two meet.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/services/logbook.h"
#include "pages/picture/image_anchor.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool Inside(const RECT& r, long long x, long long y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

AnchorFrame Frame(long long left, long long top, int w, int h, RECT shown, int pw, int ph) {
  AnchorFrame f;
  f.left = left;
  f.top = top;
  f.width = w;
  f.height = h;
  f.shown = shown;
  f.pictureW = pw;
  f.pictureH = ph;
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Logbook::SetLogging(false);
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ImageAnchor parsed(text.c_str(), 1, 1);
  for (double v : {parsed.x1, parsed.y1, parsed.x2, parsed.y2, parsed.radius})
    check(std::isfinite(v) && std::abs(v) <= ImageAnchor::kFarthest);
  if (parsed.shape == 0) check(parsed.x1 == 0 && parsed.y1 == 0 && parsed.x2 == 0 && parsed.y2 == 0);

  // Zoomed into its object; a small picture in the middle of a page; the
  // middle of a large one; scrolled; a first tile; an object of no size;
  // one far out on the page.
  const AnchorFrame frames[] = {
      Frame(0, 0, 200, 100, RECT{0, 0, 200, 100}, 200, 100),
      Frame(300, 200, 1, 1, RECT{300, 200, 301, 201}, 1, 1),
      Frame(-14900, -14950, 30000, 30000, RECT{100, 50, 300, 150}, 30000, 30000),
      Frame(10 - 640, 20 - 480, 1280, 960, RECT{10, 20, 330, 260}, 1280, 960),
      Frame(0, 0, 64, 32, RECT{0, 0, 64, 32}, 64, 32),
      Frame(50, 50, 0, 0, RECT{50, 50, 50, 50}, 100, 100),
      Frame(2000000000LL, -2000000000LL, 400, 300, RECT{2147483000, -2147483000, 2147483400, -2147482700}, 400, 300),
  };
  for (const AnchorFrame& f : frames) {
    ImageAnchor a = parsed;
    const RECT r = AnchorScreenRect(a, f);
    check(a.shape != 'c');
    for (LONG v : {r.left, r.top, r.right, r.bottom}) check(std::llabs(v) <= (1LL << 30));
    // Points at and around the rectangle's corners and centre, and the
    // shown part's.
    const long long xs[] = {r.left,           r.right - 1, (static_cast<long long>(r.left) + r.right) / 2,
                            r.left - 1,       r.right,     f.shown.left,
                            f.shown.right - 1};
    const long long ys[] = {
        r.top,       r.bottom - 1,      (static_cast<long long>(r.top) + r.bottom) / 2, r.top - 1, r.bottom,
        f.shown.top, f.shown.bottom - 1};
    for (long long x : xs)
      for (long long y : ys) {
        if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) continue;
        const bool hit = AnchorContains(a, f, static_cast<int>(x), static_cast<int>(y));
        const bool both = Inside(f.shown, x, y) && Inside(r, x, y);
        check(!hit || both);
        if (a.shape == 'r') check(hit == both);
      }
  }
  return 0;
}
