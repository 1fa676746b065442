// A clickable region over a picture: a rectangle, circle or ellipse given
// as fractions of the picture (x from the left edge, y from the bottom),
// and where it lies on the page.
#pragma once

#include <cstdint>

#include "mfc/cstring.h"
#include "win/types.h"

struct ImageAnchor {
  // Numbers are held within this many picture sizes of the picture: beyond
  // it nothing of an anchor can be seen, and the arithmetic stays finite.
  static constexpr double kFarthest = 1e6;

  ImageAnchor() = default;
  // Parses "RECT x1 y1 x2 y2", "ELLIPSE x1 y1 x2 y2" or "CIRCLE x y r";
  // other texts, and a number that is not finite (nan, inf, or too large
  // to be held), give an anchor of shape 0 (never drawn nor hit), with a
  // logbook line.
  ImageAnchor(const char* text, std::int32_t id, std::int32_t active);

  char shape = 0;  // 'r', 'c', 'e' or 0
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double radius = 0;
  std::int32_t id = -1;
  std::int32_t active = 0;
};

// Where a picture lies on the page for its anchors: the corner from which
// the fractions count and the size they scale to (the whole picture, which
// may reach past its object), the part of it shown, and the picture's own
// size, on which circles are round.
struct AnchorFrame {
  long long left = 0, top = 0;
  int width = 0, height = 0;
  RECT shown{0, 0, 0, 0};
  int pictureW = 0, pictureH = 0;
};

// The anchor's rectangle on the page (a circle becomes an ellipse for
// good); empty without a picture size. An edge further than a screen can
// show from the frame is held there.
RECT AnchorScreenRect(ImageAnchor& anchor, const AnchorFrame& frame);
// Whether the point lies on the part of the picture shown and inside the
// anchor's rectangle, and for an ellipse inside the ellipse.
bool AnchorContains(ImageAnchor& anchor, const AnchorFrame& frame, int x, int y);
