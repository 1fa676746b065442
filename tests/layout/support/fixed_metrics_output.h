// An output with fixed metrics and nothing drawn, header-only for the fuzz
// targets and benchmarks that lay documents out without a window: every
// byte is 7 units wide (scaled), the ascent 9 and the descent 3; drawing
// calls are counted.
#pragma once

#include "layout/atoms/text_output.h"

struct FixedMetricsOutput : TextOutput {
  static LONG Scale(const FontDescriptor& d) { return d.scale ? d.scale : 100; }
  bool DrawText(const LayoutPoint&, const char*, LONG, const FontDescriptor&) override { return ++drawn, true; }
  bool TextExtent(LayoutRect& box, const char*, LONG length, const FontDescriptor& d) override {
    box = LayoutRect::Of(0, length * 7 * Scale(d) / 100, -9 * Scale(d) / 100, 3 * Scale(d) / 100);
    return true;
  }
  bool BlankExtent(LayoutRect& box, LONG count, const FontDescriptor& d) override {
    LONG w = 7 * Scale(d) / 100;
    box = LayoutRect::Of(count >= 1 ? 0 : w, count >= 1 ? count * w : w, -9 * Scale(d) / 100, 3 * Scale(d) / 100);
    return true;
  }
  LONG DeviceChangeCount() const override { return 0; }
  bool FillRect(const LayoutRect&, const FontDescriptor&) override { return true; }
  bool Polygon(const LayoutPoint*, int, const FontDescriptor&) override { return true; }
  bool Ellipse(const LayoutRect&, const FontDescriptor&) override { return true; }
  bool Line(const LayoutPoint&, const LayoutPoint&, const FontDescriptor&) override { return true; }
  LONG FontSize(const FontDescriptor& d) override { return 12 * Scale(d) / 100; }
  void PictureSize(LayoutSize& out, NamedObject*) override { out = LayoutSize{16, 16}; }
  void ScaleToDevice(LayoutSize&) override {}
  bool StretchPicture(const LayoutPoint&, const LayoutSize&, NamedObject*) override { return true; }
  void EraseBackground(const LayoutRect&) override {}
  bool DrawPicture(const LayoutPoint&, const LayoutRect&, NamedObject*) override { return true; }
  long drawn = 0;
};
