// FreeType alone on a font file, the fastest plain way a program draws text
// with it, for our text drawing to be timed beside: each glyph rendered
// once into a table by character, its coverage in one block for the whole
// table, and blended onto 32-bit pixels two channels in one word with the
// same rounding as ours ((ink * a + pixel * (255 - a) + 127) / 255),
// skipping empty coverage and storing full. The colour is given at run
// time, as a caller chooses it.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench_support {

class FreeTypeCanvas {
 public:
  static constexpr int kWidth = 640, kHeight = 480;

  // `ink` is a pixel, 0x00RRGGBB; `pixels` the font's height in pixels.
  FreeTypeCanvas(const std::string& file, int pixels, std::uint32_t ink)
      : ink_(ink), pixels_(std::size_t(kWidth) * kHeight, 0xFFFFFFu) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ok_ = !file.empty() && FT_Init_FreeType(&library) == 0 && FT_New_Face(library, file.c_str(), 0, &face) == 0 &&
          FT_Set_Pixel_Sizes(face, FT_UInt(pixels), FT_UInt(pixels)) == 0;
    if (ok_) {
      ascent_ = int(face->size->metrics.ascender >> 6);
      lineHeight_ = int(face->size->metrics.height >> 6);
      for (int ch = 32; ch < kGlyphs; ++ch) {
        Cached& g = glyphs_[ch];
        if (FT_Load_Char(face, FT_ULong(ch), FT_LOAD_TARGET_NORMAL | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot slot = face->glyph;
        g.advance = int((slot->advance.x + 32) >> 6);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = int(slot->bitmap.width);
        g.height = int(slot->bitmap.rows);
        g.at = coverage_.size();
        for (int y = 0; y < g.height; ++y)
          coverage_.insert(coverage_.end(), slot->bitmap.buffer + y * slot->bitmap.pitch,
                           slot->bitmap.buffer + y * slot->bitmap.pitch + g.width);
      }
    }
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
  bool ok() const { return ok_; }

  // The advance of `text`, as a layout measures a run.
  int Width(const char* text, std::size_t n) const {
    int width = 0;
    for (std::size_t i = 0; i < n; ++i) width += Glyph(text[i]).advance;
    return width;
  }

  // Draws `text` with its top at y; returns the pen's end.
  int Draw(const char* text, std::size_t n, int x, int y) {
    const int baseline = y + ascent_;
    for (std::size_t i = 0; i < n; ++i) {
      const Cached& g = Glyph(text[i]);
      Blend(g, x + g.left, baseline - g.top);
      x += g.advance;
    }
    return x;
  }

  // Draws `text` broken at spaces into lines of at most `width` pixels,
  // from (x, y) down to `bottom`.
  void DrawWrapped(const char* text, std::size_t n, int x, int y, int width, int bottom) {
    const int space = Glyph(' ').advance;
    std::size_t start = 0;
    while (start < n && y < bottom) {
      int used = 0;
      std::size_t end = start, fit = start;
      while (end < n) {
        std::size_t word = end;
        while (word < n && text[word] != ' ') used += Glyph(text[word++]).advance;
        if (used > width && fit > start) break;
        fit = word;
        end = word;
        if (end < n) used += space, ++end;
      }
      Draw(text + start, fit - start, x, y);
      start = fit < n ? fit + 1 : n;
      y += lineHeight_;
    }
  }

 private:
  static constexpr int kGlyphs = 128;

  struct Cached {
    int advance = 0, left = 0, top = 0, width = 0, height = 0;
    std::size_t at = 0;  // the first coverage byte in coverage_
  };

  const Cached& Glyph(char c) const { return glyphs_[static_cast<unsigned char>(c) % kGlyphs]; }

  static std::uint32_t DivideLanesBy255(std::uint32_t u) {
    return ((u + 0x00010001u + ((u >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  }

  void Blend(const Cached& g, int x0, int y0) {
    const std::uint32_t ink = ink_;
    const int x1 = std::max(0, -x0), x2 = std::min(g.width, kWidth - x0);
    for (int y = std::max(0, -y0); y < g.height && y0 + y < kHeight; ++y) {
      const std::uint8_t* c = coverage_.data() + g.at + std::size_t(y) * std::size_t(g.width);
      std::uint32_t* row = pixels_.data() + std::size_t(y0 + y) * kWidth + x0;
      for (int x = x1; x < x2; ++x) {
        const unsigned a = c[x];
        if (a == 0) continue;
        std::uint32_t& d = row[x];
        if (a == 255) {
          d = ink;
          continue;
        }
        const unsigned na = 255 - a;
        const std::uint32_t rb = (ink & 0x00FF00FFu) * a + (d & 0x00FF00FFu) * na + 0x007F007Fu;
        const std::uint32_t gr = ((ink >> 8) & 0xFFu) * a + ((d >> 8) & 0xFFu) * na + 0x7Fu;
        d = DivideLanesBy255(rb) | (DivideLanesBy255(gr) << 8);
      }
    }
  }

  bool ok_ = false;
  std::uint32_t ink_;
  int ascent_ = 0, lineHeight_ = 0;
  Cached glyphs_[kGlyphs];
  std::vector<std::uint8_t> coverage_;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace bench_support
