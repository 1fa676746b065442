// What documents that use every kind of element of the HTML and KTF
// definitions look like in the view at two widths, in the pinned fonts:
// headings, alignment, character styles, lists of each kind and nested,
// tables with row and column spans, rules, quotations, preformatted text,
// line breaks and links; and a text with rules and a preformatted block in
// the shipped draw styles (fixed-pitch face, thin rules).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "gdi/text/font_text_engine.h"
#include "layout/view/support/view_fixture.h"
#include "support/golden.h"
#include "support/temp_dir.h"
#include "text/draw/draw_styles.h"
#include "win/gdi.h"

namespace view_test {
namespace {

using testing_support::ArialFontFile;
using testing_support::FileText;

TEST_F(ViewTest, DocumentsOfEveryElementLookAsTheyDidAtTwoWidths) {
  ASSERT_NE(ArialFontFile().find("LiberationSans-Regular.ttf"), std::string::npos) << ArialFontFile();
  struct Case {
    const char* name;
    const char* path;
    const char* record;
  };
  const Case cases[] = {
      {"harbour_guide", "/tests/data/text/harbour-guide.html", "MimeType=text/html\n"},
      {"jupiter_ktf", "/data/sample/documents/jupiter.ktf.body", ""},
  };
  for (const Case& c : cases) {
    for (int width : {480, 260}) {
      SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(width));
      view_.reset();
      TextView& view = OpenView(width, 460);
      auto doc = Build(c.record, FileText(std::string(ZEMRA_SOURCE_DIR) + c.path));
      ASSERT_TRUE(doc);
      view.SetDocument(std::move(doc));
      auto shot = Shot();
      ASSERT_NE(shot, nullptr);
      testing_support::ExpectGolden(
          *shot, "tests/layout/view/golden/" + std::string(c.name) + "_" + std::to_string(width) + ".png");
    }
  }
}

// The shipped settings' draw styles, with the test's text definitions.
std::string ShippedStyles() {
  const std::string ini = FileText(std::string(ZEMRA_SOURCE_DIR) + "/data/Tolm.ini");
  return ini.substr(ini.find("[Styles]"));
}

TEST_F(ViewTest, RulesAndPreformattedTextLookAsTheyDidInTheShippedDrawStyles) {
  ASSERT_NE(ArialFontFile().find("LiberationSans-Regular.ttf"), std::string::npos) << ArialFontFile();
  const std::string ini =
      dir_.write("shipped.ini", std::string("[TextViewer]\nHTMLDir=") + ZEMRA_SOURCE_DIR +
                                    "/data/textdefs\nhomeDir=" + dir_.path().string() + "\n" + ShippedStyles());
  std::free(const_cast<char*>(app_->m_pszProfileName));
  app_->m_pszProfileName = strdup(ini.c_str());
  DrawStyles::Unload();
  struct Case {
    const char* name;
    const char* path;
    const char* record;
  };
  const Case cases[] = {
      {"rules_and_pre_html", "/tests/data/text/rules-and-pre.html", "MimeType=text/html\n"},
      {"rules_and_pre_ktf", "/tests/data/text/rules-and-pre.ktf", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view_.reset();
    TextView& view = OpenView(480, 330);
    auto doc = Build(c.record, FileText(std::string(ZEMRA_SOURCE_DIR) + c.path));
    ASSERT_TRUE(doc);
    view.SetDocument(std::move(doc));
    auto shot = Shot();
    ASSERT_NE(shot, nullptr);
    testing_support::ExpectGolden(*shot, "tests/layout/view/golden/" + std::string(c.name) + ".png");
  }
  DrawStyles::Unload();
}

}  // namespace
}  // namespace view_test
