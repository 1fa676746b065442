// fuzz-libs: zemra_layout zemra_text
//
// Input: the "Font" value of a draw style (face, size, strike-out and
// character set, as the settings give the styles a document's text is drawn
// in), a line feed, then a word. The style is read from a settings file as
// the view reads it, and the word is measured and drawn through the text
// view's drawing surface on a headless memory context: the face name goes
// through the real font resolver (our table of names, then fontconfig) and
// the glyphs through FreeType. Measured and drawn plain, and bold and
// italic at two and a half times the size, as a heading. What must hold: no measure is
// negative, and a word cut after an ASCII byte measures as its two pieces.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "gdi/text/font_text_engine.h"
#include "layout/view/drawing_surface.h"
#include "mfc/app.h"
#include "text/draw/draw_styles.h"
#include "text/style/color_table.h"
#include "win/gdi.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// The settings file's folder, which goes with the process.
char gFolder[] = "/tmp/fuzz_document_fonts.XXXXXX";

struct Device {
  Device() {
    setenv("ZEMRA_HEADLESS", "1", 1);
    if (!mkdtemp(gFolder)) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(gFolder, ignored);
    });
    ini = std::string(gFolder) + "/Tolm.ini";
    app.m_pszProfileName = strdup(ini.c_str());
    win::gdi::text::InstallFontTextEngine();
    if (!win::gdi::text::FontsAvailable()) std::abort();
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(160, 48, 1, 24, nullptr);
    SelectObject(dc, bitmap);
  }
  static Device& Get() {
    static Device device;
    return device;
  }
  std::string ini;
  CWinApp app{"ZemraFontFuzz"};
  ColorTable colors{true};
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
};

LONG Width(DrawingSurface& surface, const std::string& word, std::size_t from, std::size_t n, const FontDescriptor& d) {
  LayoutRect box;
  check(surface.TextExtent(box, word.data() + from, static_cast<LONG>(n), d));
  check(box.Width() >= 0 && box.Height() >= 0);
  return box.Width();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Device& device = Device::Get();
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t lineEnd = input.find('\n');
  const std::string font = input.substr(0, lineEnd);
  const std::string word = lineEnd == std::string::npos ? std::string("Aa") : input.substr(lineEnd + 1);
  {
    std::ofstream ini(device.ini, std::ios::binary | std::ios::trunc);
    ini << "[Styles]\nDrawStyles=1\n[DrawStyle 0]\nFont=" << font << "\n";
  }
  DrawStyles::Unload();

  DrawingSurface surface;
  check(surface.BeginDevice(device.dc, &device.colors));
  for (const FontDescriptor& d : {FontDescriptor(0, 0, 100, 0), FontDescriptor(0, 0x05, 250, 0)}) {
    check(surface.Ascent(d) >= 0);
    const LONG width = Width(surface, word, 0, word.size(), d);
    surface.DrawText(LayoutPoint{2, 30}, word.data(), static_cast<LONG>(word.size()), d);
    LayoutRect blank;
    check(surface.BlankExtent(blank, 3, d) && blank.Width() >= 0);
    // Cut after the last ASCII byte of the first half: a character
    // boundary in every code page the fonts decode.
    std::size_t cut = word.size() / 2;
    while (cut > 0 && static_cast<unsigned char>(word[cut - 1]) >= 0x80) --cut;
    if (cut > 0 && width < (1 << 20))
      check(Width(surface, word, 0, cut, d) + Width(surface, word, cut, word.size() - cut, d) == width);
  }
  surface.End();
  return 0;
}
