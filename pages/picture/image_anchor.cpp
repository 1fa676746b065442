#include "pages/picture/image_anchor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/services/logbook.h"

namespace {

// A coordinate's distance from its frame is held within this many pixels,
// and a coordinate itself within twice as many, so that an anchor's width,
// height and centre are plain integers however far its numbers reach.
constexpr double kFarPixels = 1 << 29;
constexpr long long kFarCoordinate = 1LL << 30;

LONG Place(long long origin, double offset) {
  const auto pixels = static_cast<long long>(std::clamp(offset, -kFarPixels, kFarPixels));
  return static_cast<LONG>(std::clamp(origin + pixels, -kFarCoordinate, kFarCoordinate));
}

}  // namespace

ImageAnchor::ImageAnchor(const char* text, std::int32_t anchorId, std::int32_t isActive)
    : id(anchorId), active(isActive) {
  const std::string all = text ? text : "";
  TheLogbook().Write(all.c_str());
  std::vector<std::string> tokens;
  std::size_t pos = 0;
  while (pos < all.size()) {
    const std::size_t start = all.find_first_not_of(" \t", pos);
    if (start == std::string::npos) break;
    const std::size_t end = all.find_first_of(" \t", start);
    tokens.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
    pos = end == std::string::npos ? all.size() : end;
  }
  if (tokens.empty()) {
    TheLogbook().Write(("invalid image anchor position " + all).c_str());
    return;
  }
  char kind = 0;
  if (tokens[0] == "RECT")
    kind = 'r';
  else if (tokens[0] == "CIRCLE")
    kind = 'c';
  else if (tokens[0] == "ELLIPSE")
    kind = 'e';
  else {
    TheLogbook().Write(("unknown anchor position " + all).c_str());
    return;
  }
  double numbers[4] = {};
  const std::size_t count = kind == 'c' ? 3 : 4;
  for (std::size_t i = 0; i < count && i + 1 < tokens.size(); ++i) {
    const double v = std::strtod(tokens[i + 1].c_str(), nullptr);
    // A position with no place at all on the picture is no anchor.
    if (!std::isfinite(v)) {
      TheLogbook().Write(("invalid image anchor position " + all).c_str());
      return;
    }
    numbers[i] = std::clamp(v, -kFarthest, kFarthest);
  }
  shape = kind;
  x1 = numbers[0];
  y1 = numbers[1];
  if (shape == 'c') {
    radius = numbers[2];
  } else {
    x2 = numbers[2];
    y2 = numbers[3];
  }
}

RECT AnchorScreenRect(ImageAnchor& a, const AnchorFrame& f) {
  if (f.pictureW <= 0 || f.pictureH <= 0) return RECT{0, 0, 0, 0};
  if (a.shape == 'c') {
    const double ry = a.radius * f.pictureW / f.pictureH;
    a.shape = 'e';
    const double x = a.x1, y = a.y1;
    a.x1 = x - a.radius;
    a.x2 = x + a.radius;
    a.y1 = y - ry;
    a.y2 = y + ry;
  }
  return RECT{Place(f.left, a.x1 * f.width), Place(f.top, (1 - a.y2) * f.height), Place(f.left, a.x2 * f.width),
              Place(f.top, (1 - a.y1) * f.height)};
}

bool AnchorContains(ImageAnchor& anchor, const AnchorFrame& f, int x, int y) {
  const RECT& s = f.shown;
  if (x < s.left || x >= s.right || y < s.top || y >= s.bottom) return false;
  const RECT r = AnchorScreenRect(anchor, f);
  if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return false;
  if (anchor.shape == 'r') return true;
  const auto a = static_cast<double>((static_cast<long long>(r.right) - r.left) / 2);
  const auto b = static_cast<double>((static_cast<long long>(r.bottom) - r.top) / 2);
  const double cx = r.left + a, cy = r.top + b;
  return (x - cx) * (x - cx) * b * b + (y - cy) * (y - cy) * a * a <= a * a * b * b;
}
