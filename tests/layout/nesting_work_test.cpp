// The work of laying out nested blocks grows with the document, not with
// 2^depth: each container is measured once per layout, however deeply the
// tables around it nest, each cell is laid out a few times at most, and
// what was measured is measured again only after its content changed.
#include <gtest/gtest.h>

#include <string>

#include "layout/atoms/container.h"
#include "layout/atoms/document_layout.h"
#include "layout/atoms/table_atom.h"
#include "layout/support/fake_output.h"
#include "layout/support/layout_document.h"

namespace {

std::string nestedTables(int depth) {
  std::string html;
  for (int i = 0; i < depth; ++i) html += "<TABLE BORDER=1><TR><TD>outer" + std::to_string(i) + " ";
  html += "innermost";
  for (int i = depth; i-- > 0;) html += "</TD><TD>beside" + std::to_string(i) + "</TD></TR></TABLE>";
  return html;
}

long containersIn(Atom* atom) {
  auto* c = Container::IsLeaf(atom) ? nullptr : dynamic_cast<Container*>(atom);
  if (!c) return 0;
  long n = 1;
  for (Atom* child = c->FirstChild(); child; child = Container::NextOf(child)) n += containersIn(child);
  return n;
}

bool drew(const FakeOutput& out, const std::string& word) {
  for (const std::string& call : out.Calls("text "))
    if (call.find("'" + word) != std::string::npos) return true;
  return false;
}

TEST(NestingWorkTest, TablesNestedThirtyDeepMeasureEachContainerOncePerLayout) {
  LayoutDocuments documents;
  auto doc = documents.Load("MimeType=text/html\n", nestedTables(30));
  ASSERT_TRUE(doc);
  const long containers = containersIn(doc->GetRoot());
  ASSERT_GT(containers, 90);  // a table, its cells and more at each level
  const long cells = 2 * 30;
  DocumentLayout layout(doc->GetRoot());
  for (LONG width : {640, 300, 4000}) {
    SCOPED_TRACE(width);
    FakeOutput out;
    doc->GetRoot()->Reset(1);
    const long before = Container::FreshMeasurements();
    const long laidOutBefore = TableAtom::CellLayouts();
    layout.Layout(&out, width);
    EXPECT_LE(Container::FreshMeasurements() - before, containers);
    // Measuring a cell lays out what it holds once more, at its natural
    // width; the tables inside keep that layout, so each cell is laid out a
    // few times, however deep it lies (not once per table around it, nor
    // 2^depth times).
    EXPECT_LE(TableAtom::CellLayouts() - laidOutBefore, 4 * cells);
    layout.Draw(&out, LayoutPoint{0, 0}, LayoutRect::Of(0, width, 0, layout.Bounds().Height()), nullptr);
    EXPECT_TRUE(drew(out, "innermost"));
    EXPECT_TRUE(drew(out, "outer0"));
    EXPECT_TRUE(drew(out, "beside29"));
  }
}

// The cells laid out per cell of the document stay the same as the depth
// doubles: the work grows linearly with the depth.
TEST(NestingWorkTest, CellLayoutsPerCellStayTheSameAsTheDepthDoubles) {
  LayoutDocuments documents;
  double perCell[3] = {};
  const int depths[3] = {12, 24, 48};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(depths[i]);
    auto doc = documents.Load("MimeType=text/html\n", nestedTables(depths[i]));
    ASSERT_TRUE(doc);
    DocumentLayout layout(doc->GetRoot());
    FakeOutput out;
    const long before = TableAtom::CellLayouts();
    layout.Layout(&out, 640);
    perCell[i] = static_cast<double>(TableAtom::CellLayouts() - before) / (2 * depths[i]);
    layout.Draw(&out, LayoutPoint{0, 0}, LayoutRect::Of(0, 640, 0, layout.Bounds().Height()), nullptr);
    EXPECT_TRUE(drew(out, "innermost"));  // laid out whole, not cut at the nesting limit
  }
  EXPECT_LE(perCell[2], 4);
  EXPECT_LE(perCell[2], perCell[0] * 1.25);
  EXPECT_LE(perCell[1], perCell[0] * 1.25);
}

TEST(NestingWorkTest, ALayoutAgainAfterAChangeMeasuresOnlyWhatTheChangeReaches) {
  LayoutDocuments documents;
  auto doc = documents.Load("MimeType=text/html\n", nestedTables(12) + "<P>after the tables</P>");
  ASSERT_TRUE(doc);
  DocumentLayout layout(doc->GetRoot());
  FakeOutput out;
  layout.Layout(&out, 640);
  // Laid out again at the same width, nothing changed: nothing is measured.
  long before = Container::FreshMeasurements();
  layout.Layout(&out, 640);
  EXPECT_EQ(Container::FreshMeasurements() - before, 0);
  // A change inside the innermost table reaches the containers around it
  // and no others.
  const LONG inner = static_cast<LONG>(nestedTables(12).find("innermost"));
  doc->GetRoot()->InvalidateRange(PositionRange(Position(inner), Position(inner + 1)));
  before = Container::FreshMeasurements();
  layout.Layout(&out, 640);
  const long again = Container::FreshMeasurements() - before;
  EXPECT_GT(again, 0);
  EXPECT_LE(again, 3 * 12 + 2);
  layout.Draw(&out, LayoutPoint{0, 0}, LayoutRect::Of(0, 640, 0, layout.Bounds().Height()), nullptr);
  EXPECT_TRUE(drew(out, "innermost"));
  EXPECT_TRUE(drew(out, "after"));
}

}  // namespace
