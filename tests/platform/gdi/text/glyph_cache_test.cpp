// The glyph cache: least recently used glyphs go first, by count and by
// bytes; drawing the same text again renders nothing new. And drawing
// renders only the glyphs whose ink can show: a long line in the largest
// font on a small surface costs what the surface shows, whatever the
// length of the line, and draws the same pixels as the shown glyphs alone.
#include <functional>
#include <string>
#include <vector>

#include "gdi/fonts/glyph_cache.h"
#include "text_fixture.h"

namespace {

using text_test::FontSpec;
using text_test::TextTest;
using win::gdi::fonts::Glyph;
using win::gdi::fonts::GlyphCache;
using win::gdi::fonts::GlyphKey;

GlyphKey Key(char32_t ch, std::uint16_t em = 16) {
  GlyphKey k;
  k.faceId = 1;
  k.emX = em;
  k.emY = em;
  k.ch = ch;
  return k;
}

Glyph Sized(std::size_t bytes) {
  Glyph g;
  g.rendered = bytes > 0;
  g.coverage.assign(bytes, 0x80);
  return g;
}

TEST(GlyphCacheTest, DropsTheLeastRecentlyUsed) {
  GlyphCache cache(1 << 20, 3);
  cache.Insert(Key('a'), Sized(0));
  cache.Insert(Key('b'), Sized(0));
  cache.Insert(Key('c'), Sized(0));
  ASSERT_NE(cache.Find(Key('a')), nullptr);  // 'a' is now the most recent
  cache.Insert(Key('d'), Sized(0));          // so 'b' goes
  EXPECT_EQ(cache.Find(Key('b')), nullptr);
  EXPECT_NE(cache.Find(Key('a')), nullptr);
  EXPECT_NE(cache.Find(Key('c')), nullptr);
  EXPECT_NE(cache.Find(Key('d')), nullptr);
  EXPECT_EQ(cache.size(), 3u);
  // The key tells sizes and faces apart.
  EXPECT_EQ(cache.Find(Key('a', 17)), nullptr);
}

// Glyphs used again and again between two additions are relinked once,
// yet whatever was used since the last addition outlives every glyph that
// was not, whichever order the uses came in.
TEST(GlyphCacheTest, WhatWasUsedSinceTheLastAdditionStays) {
  GlyphCache cache(1 << 20, 4);
  GlyphCache::Ref a{}, b{};
  cache.Insert(Key('a'), Sized(0), &a);
  cache.Insert(Key('b'), Sized(0), &b);
  cache.Insert(Key('c'), Sized(0));
  cache.Insert(Key('d'), Sized(0));
  for (int i = 0; i < 3; ++i) {
    cache.Touch(a);
    cache.Touch(b);
  }
  ASSERT_NE(cache.Find(Key('a')), nullptr);
  cache.Insert(Key('e'), Sized(0));  // 'c' and 'd' were not used since 'd' came: 'c', the older, goes
  EXPECT_EQ(cache.Find(Key('c')), nullptr);
  cache.Insert(Key('f'), Sized(0));  // then 'd'
  EXPECT_EQ(cache.size(), 4u);
  // In the next round 'a' and 'b' are used again before two more come:
  // 'e' and 'f', unused since they came, make the room.
  cache.Touch(a);
  cache.Touch(b);
  cache.Insert(Key('g'), Sized(0));
  cache.Insert(Key('h'), Sized(0));
  for (char32_t ch : {U'c', U'd', U'e', U'f'}) EXPECT_EQ(cache.Find(Key(ch)), nullptr) << char(ch);
  for (char32_t ch : {U'a', U'b', U'g', U'h'}) EXPECT_NE(cache.Find(Key(ch)), nullptr) << char(ch);
}

TEST(GlyphCacheTest, KeepsWithinItsBytes) {
  const std::size_t one = GlyphCache::CostOf(Sized(1000));
  GlyphCache cache(one * 2 + one / 2, 100);
  cache.Insert(Key('a'), Sized(1000));
  cache.Insert(Key('b'), Sized(1000));
  EXPECT_EQ(cache.size(), 2u);
  cache.Insert(Key('c'), Sized(1000));
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(cache.Find(Key('a')), nullptr);
  EXPECT_LE(cache.bytes(), one * 2 + one / 2);

  // A glyph measured first and drawn later grows in place; the others make room.
  GlyphCache grow(one * 2 + one / 2, 100);
  grow.Insert(Key('x'), Sized(0));
  grow.Insert(Key('y'), Sized(1000));
  grow.Insert(Key('z'), Sized(1000));
  Glyph* x = grow.Find(Key('x'));
  ASSERT_NE(x, nullptr);
  std::size_t old = GlyphCache::CostOf(*x);
  *x = Sized(1000);
  grow.Grew(Key('x'), old);
  EXPECT_NE(grow.Find(Key('x')), nullptr);
  EXPECT_EQ(grow.Find(Key('y')), nullptr);
  EXPECT_LE(grow.bytes(), one * 2 + one / 2);
  // Replacing a glyph counts its bytes once.
  grow.Clear();
  grow.Insert(Key('q'), Sized(1000));
  grow.Insert(Key('q'), Sized(1000));
  EXPECT_EQ(grow.size(), 1u);
  EXPECT_EQ(grow.bytes(), one);
}

// A reference to a found glyph leads back to it, as the most recent, for as
// long as the epoch stands; the epoch moves exactly when a glyph leaves.
TEST(GlyphCacheTest, ReferencesHoldUntilAGlyphLeaves) {
  GlyphCache cache(1 << 20, 2);
  GlyphCache::Ref a{}, b{};
  cache.Insert(Key('a'), Sized(10), &a);
  const auto start = cache.epoch();
  cache.Insert(Key('b'), Sized(20), &b);
  ASSERT_NE(cache.Find(Key('b'), &b), nullptr);
  EXPECT_EQ(cache.epoch(), start);  // adding and finding drop nothing
  EXPECT_EQ(&cache.Touch(a), cache.Find(Key('a')));
  EXPECT_EQ(cache.Touch(a).coverage.size(), 10u);
  cache.Insert(Key('c'), Sized(0));  // 'b', the least recent after the touch, goes
  EXPECT_EQ(cache.Find(Key('b')), nullptr);
  EXPECT_NE(cache.epoch(), start);
  struct Change {
    const char* what;
    std::function<void()> act;
  } changes[] = {
      {"replaced", [&] { cache.Insert(Key('a'), Sized(5)); }},
      {"cleared", [&] { cache.Clear(); }},
  };
  for (const Change& c : changes) {
    const auto before = cache.epoch();
    c.act();
    EXPECT_NE(cache.epoch(), before) << c.what;
  }
}

class GlyphCacheUseTest : public text_test::TextTest {};

TEST_F(GlyphCacheUseTest, DrawingAgainRendersNothingNew) {
  win::gdi::text::ClearTextCaches();
  Use(text_test::FontSpec{-16, "Arial"});
  TextOut(dc_, 4, 4, "cached glyphs", 13);
  auto first = win::gdi::text::GlyphCacheStats();
  EXPECT_GT(first.glyphs, 8u);
  TextOut(dc_, 4, 30, "glyphs cached", 13);
  SIZE sz{};
  GetTextExtentPoint32(dc_, "cached glyphs", 13, &sz);
  auto second = win::gdi::text::GlyphCacheStats();
  EXPECT_EQ(second.misses, first.misses);
  EXPECT_EQ(second.glyphs, first.glyphs);
  EXPECT_GT(second.hits, first.hits);
}

constexpr int kEm = 2048;  // the largest pixel size a font is realised at

std::uint64_t Rasterised() { return win::gdi::text::GlyphCacheStats().rasterised; }

class VisibleGlyphsTest : public TextTest {
 protected:
  std::vector<std::uint32_t> Pixels() {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < surface().height(); ++y)
      for (int x = 0; x < surface().width(); ++x) out.push_back(Pixel(x, y));
    return out;
  }
};

// "M" and "W" at 2048 pixels are some 1,700 and 1,900 pixels wide, their
// bitmaps well over what the glyph cache keeps of one glyph. Every case
// draws a line of 48 of them, the baseline at 110, and counts the glyphs
// rendered: those whose ink meets the surface and the clip, each once;
// then draws only `shown`, the same way, and expects the same pixels.
TEST_F(VisibleGlyphsTest, ALongLineRendersWhatItShowsOnce) {
  std::string line;
  for (int i = 0; i < 24; ++i) line += "MW";
  Use(FontSpec{-kEm, "Arial"});
  INT m = 0;
  ASSERT_TRUE(GetCharWidth(dc_, 'M', 'M', &m));
  // With the pen there, the right half of an "M" (its last 100 pixels hold
  // its right side bearing) and the left of a "W" show on a surface 320
  // pixels wide.
  const int across = 260 - m;
  const int top = 110 - int(Metrics().tmAscent);
  using Draw = std::function<void(HDC, const std::string&)>;
  auto textOut = [](int x) -> Draw {
    return [x](HDC dc, const std::string& s) { TextOut(dc, x, 110, s.data(), int(s.size())); };
  };
  const struct {
    const char* what;
    int surfaceWidth;
    Draw draw;
    std::uint64_t rendered;
    std::string shown;
  } cases[] = {
      {"the first glyph fills the surface", 320, textOut(2), 1, "M"},
      {"two glyphs meet in the middle", 320, textOut(across), 2, "MW"},
      {"a wide surface shows an M twice", 4000, textOut(2), 2, "MWM"},
      {"aligned right, the last glyph shows", 320,
       [](HDC dc, const std::string& s) {
         SetTextAlign(dc, TA_RIGHT | TA_BASELINE);
         TextOut(dc, 318, 110, s.data(), int(s.size()));
       },
       1, "W"},
      {"a clip region shows the W only", 320,
       [&](HDC dc, const std::string& s) {
         HRGN rgn = CreateRectRgn(200, 0, 320, 120);
         SelectClipRgn(dc, rgn);
         DeleteObject(rgn);
         TextOut(dc, across, 110, s.data(), int(s.size()));
         SelectClipRgn(dc, nullptr);
       },
       1, "MW"},
      {"clipped to the top of the cell, above all ink", 320,
       [](HDC dc, const std::string& s) {
         SetTextAlign(dc, TA_LEFT | TA_TOP);
         const RECT r{0, 0, 320, 120};
         ExtTextOut(dc, 2, 0, ETO_CLIPPED, &r, s.data(), UINT(s.size()), nullptr);
       },
       0, ""},
      {"DrawText on one line", 320,
       [&](HDC dc, const std::string& s) {
         RECT r{across, top, 1 << 20, top + kEm * 2};
         DrawText(dc, s.data(), int(s.size()), &r, DT_SINGLELINE | DT_NOPREFIX);
       },
       2, "MW"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.surfaceWidth, 120);
    Use(FontSpec{-kEm, "Arial"});
    SetTextAlign(dc_, TA_LEFT | TA_BASELINE);
    win::gdi::text::ClearTextCaches();
    const std::uint64_t before = Rasterised();
    c.draw(dc_, line);
    EXPECT_EQ(Rasterised() - before, c.rendered);
    // Drawn again, as a window is repainted: nothing is rendered anew.
    Clear();
    const std::uint64_t again = Rasterised();
    c.draw(dc_, line);
    EXPECT_EQ(Rasterised() - again, 0u);
    const std::vector<std::uint32_t> drawn = Pixels();
    Clear();
    c.draw(dc_, c.shown);
    EXPECT_TRUE(Pixels() == drawn);
  }
}

// A glyph is placed before it is rendered, to leave out what cannot show:
// its outermost ink, alone inside the clip or the surface, must still be
// drawn. Glyphs that reach left of the pen ("j"), below the baseline and
// past their advance, in real and simulated styles; the caches are emptied
// before each draw, so that every draw places the glyph anew.
TEST_F(VisibleGlyphsTest, InkAtTheEdgeOfTheClipIsDrawn) {
  const FontSpec fonts[] = {
      {-13, "Arial"},
      {-40, "Times New Roman", FW_NORMAL, true},
      {-23, "MS Gothic", FW_BOLD, true, false, false, SHIFTJIS_CHARSET},  // bold and italic simulated
  };
  constexpr int kSize = 100, kX = 30, kY = 70;
  for (const FontSpec& font : fonts) {
    for (const char ch : std::string("MgjQf/")) {
      SCOPED_TRACE(std::string(font.face) + " " + ch);
      Open(kSize, kSize);
      Use(font);
      SetTextAlign(dc_, TA_LEFT | TA_BASELINE);
      auto draw = [&](int x, int y, const RECT* clip) {
        Clear();
        win::gdi::text::ClearTextCaches();
        ExtTextOut(dc_, x, y, clip ? ETO_CLIPPED : 0, clip, &ch, 1, nullptr);
      };
      draw(kX, kY, nullptr);
      const RECT ink = InkBox();
      ASSERT_LT(ink.left, ink.right);
      // Each outermost column and row, and the move that puts it alone on
      // the surface, at the far side.
      const struct {
        RECT edge;
        int dx, dy;
      } edges[] = {
          {{ink.left, 0, ink.left + 1, kSize}, kSize - 1 - ink.left, 0},
          {{ink.right - 1, 0, ink.right, kSize}, 1 - ink.right, 0},
          {{0, ink.top, kSize, ink.top + 1}, 0, kSize - 1 - ink.top},
          {{0, ink.bottom - 1, kSize, ink.bottom}, 0, 1 - ink.bottom},
      };
      for (const auto& e : edges) {
        SCOPED_TRACE(testing::Message() << "edge at " << e.edge.left << "," << e.edge.top);
        draw(kX, kY, &e.edge);
        EXPECT_GT(CountNot(0xFFFFFF, e.edge), 0) << "clipped to it";
        draw(kX + e.dx, kY + e.dy, nullptr);
        const RECT moved{e.edge.left + e.dx, e.edge.top + e.dy, e.edge.right + e.dx, e.edge.bottom + e.dy};
        EXPECT_GT(CountNot(0xFFFFFF, moved), 0) << "moved to the surface's edge";
      }
    }
  }
}

}  // namespace
