// The shipped settings (data/Tolm.ini) configure every draw style that the
// shipped text definitions (data/textdefs/*.sty) and the view itself draw
// with: a style beyond the configured ones falls back to a face of its own
// choosing, which made preformatted text proportional and rules 27 pixels
// high. The fixed-pitch style measures every character alike.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "text/definitions/definition_set.h"
#include "text/draw/draw_styles.h"
#include "text/support/profile_app.h"
#include "win/gdi.h"
#include "win/user.h"

namespace {

std::string shipped(const std::string& name) {
  std::ifstream in(std::string(ZEMRA_SOURCE_DIR) + "/data/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The draw styles the definition files name.
std::set<int> namedStyles(const char* file) {
  DefinitionSet definitions;
  std::ifstream in(std::string(ZEMRA_SOURCE_DIR) + "/data/textdefs/" + file, std::ios::binary);
  definitions.Read(in);
  std::set<int> styles;
  for (int i = 0; i < definitions.StyleCount(); ++i) {
    const StyleValue& base = definitions.StyleAt(i).style.displayBaseStyle;
    if (base.mode != StyleValue::kUnset) styles.insert(static_cast<int>(base.value));
  }
  return styles;
}

LONG textWidth(const CString& face, int size, const char* text) {
  HDC dc = GetDC(nullptr);
  HFONT font = CreateFont(-size, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, DEFAULT_QUALITY, 0, face);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{0, 0};
  GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), &extent);
  SelectObject(dc, old);
  DeleteObject(font);
  ReleaseDC(nullptr, dc);
  return extent.cx;
}

TEST(ShippedDrawStylesTest, EveryStyleTheDefinitionsAndTheViewUseIsConfigured) {
  ProfileApp app(shipped("Tolm.ini"));
  DrawStyles::Unload();
  std::set<int> used = namedStyles("HTML.sty");
  for (int n : namedStyles("KTF.sty")) used.insert(n);
  ASSERT_TRUE(used.count(0) && used.count(4));  // the definitions were read
  used.insert({kLightEdgeDrawStyle, kDarkEdgeDrawStyle, kBackgroundDrawStyle});
  const int configured = TextProfileInt("Styles", "DrawStyles", 0);
  for (int n : used) {
    SCOPED_TRACE(n);
    EXPECT_LT(n, configured);
    const std::string section = "DrawStyle " + std::to_string(n);
    EXPECT_FALSE(TextProfileString(section.c_str(), "Font", "").IsEmpty());
    EXPECT_FALSE(TextProfileString(section.c_str(), "DrawColor", "").IsEmpty());
  }
  EXPECT_EQ(win::MessageBoxLog().size(), 0u);
  DrawStyles::Unload();
}

TEST(ShippedDrawStylesTest, FixedWidthTextIsDrawnInAFixedPitchFaceAndRulesAreThin) {
  ProfileApp app(shipped("Tolm.ini"));
  DrawStyles::Unload();
  const DrawStyle& fixed = DrawStyles::Lookup(FontDescriptor(4, 0, 100, 0));
  const DrawStyle& text = DrawStyles::Lookup(FontDescriptor(0, 0, 100, 0));
  ASSERT_FALSE(fixed.face.IsEmpty());
  EXPECT_EQ(textWidth(fixed.face, fixed.size, "iiiiiiii"), textWidth(fixed.face, fixed.size, "MMMMMMMM"));
  EXPECT_NE(textWidth(text.face, text.size, "iiiiiiii"), textWidth(text.face, text.size, "MMMMMMMM"));
  // A rule is 2 x the light edge's size + 1 high; a table border line is
  // that size thick.
  EXPECT_LE(DrawStyles::Lookup(FontDescriptor(kLightEdgeDrawStyle, 0, 100, 0)).size, 2);
  DrawStyles::Unload();
}

}  // namespace
