// fuzz-libs: zemra_pages
//
// Input: a font face name as a style ("fontname") or a page script
// (SETFONTNAME) gives it to a label, a line feed, then the label's caption.
// The label makes its font with that face and measures and draws its
// caption on a headless memory context: the name goes through the real font
// resolver (our table of Windows names, then fontconfig) and the glyphs
// through FreeType. What must hold: the caption measures to a rectangle of
// no negative size, of some height when there is a caption to show; and
// the face is found the same way whatever the ASCII case of its name and
// whatever follows the 31 characters a face name holds.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gdi/text/font_text_engine.h"
#include "mfc/dc.h"
#include "pages/objects/vlabel.h"
#include "win/gdi.h"
#include "fuzz_check.h"

namespace {

struct Device {
  Device() {
    setenv("ZEMRA_HEADLESS", "1", 1);
    win::gdi::text::InstallFontTextEngine();
    if (!win::gdi::text::FontsAvailable()) std::abort();
    hdc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(200, 60, 1, 24, nullptr);
    SelectObject(hdc, bitmap);
    dc = CDC::FromHandle(hdc);
  }
  static Device& Get() {
    static Device device;
    return device;
  }
  HDC hdc = nullptr;
  HBITMAP bitmap = nullptr;
  CDC* dc = nullptr;
};

// The caption's rectangle as the label measures it with the face, after
// drawing it once; `shown` tells whether the label has a caption to show
// (a caption in another language than the one preferred has none).
RECT Caption(const std::string& face, const std::string& caption, bool* shown = nullptr) {
  Device& device = Device::Get();
  VLabel label(0, 0, 200, 60, 0);
  label.SetCaptionText(caption.c_str());
  if (shown) *shown = !label.CaptionText().IsEmpty();
  check(label.SetStringAttribute("fontname", face.c_str()));
  RECT drawn{0, 0, 200, 60};
  label.DrawCaption(device.dc, &drawn, VLabel::kDrawFormat);
  RECT r{0, 0, 1000, 1000};
  label.DrawCaption(device.dc, &r, VLabel::kMeasureFormat);
  return r;
}

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t lineEnd = input.find('\n');
  const std::string face = input.substr(0, lineEnd).c_str();
  std::string caption = lineEnd == std::string::npos ? std::string("Aa") : input.substr(lineEnd + 1).c_str();
  if (caption.empty()) caption = "Aa";

  bool shown = false;
  const RECT r = Caption(face, caption, &shown);
  check(r.right >= r.left && r.bottom >= r.top && (r.bottom > r.top) == shown);
  std::string upper = face;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  check(Same(Caption(upper, caption), r));
  if (face.size() >= LF_FACESIZE) check(Same(Caption(face.substr(0, LF_FACESIZE - 1), caption), r));
  return 0;
}
