// What a built document draws where: words that hold entities keep the
// blank after them, preformatted text breaks its lines only where the text
// does, however narrow the room, and ALIGN on a table places the table
// while its cells keep their own alignment.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "layout/atoms/document_layout.h"
#include "layout/support/fake_output.h"
#include "layout/support/layout_document.h"

namespace {

struct DrawnPiece {
  long x, y;
  std::string text;
};

// The texts drawn, in drawing order, with their points.
std::vector<DrawnPiece> drawnTexts(const std::string& html, LONG width) {
  LayoutDocuments documents;
  auto doc = documents.Load("MimeType=text/html\n", html);
  EXPECT_TRUE(doc);
  if (!doc) return {};
  DocumentLayout layout(doc->GetRoot());
  FakeOutput out;
  layout.Layout(&out, width);
  layout.Draw(&out, LayoutPoint{0, 0}, LayoutRect::Of(0, width, 0, layout.Bounds().Height()), nullptr);
  std::vector<DrawnPiece> drawn;
  for (const std::string& call : out.Calls("text ")) {
    DrawnPiece d{0, 0, ""};
    std::sscanf(call.c_str(), "text %ld,%ld", &d.x, &d.y);
    size_t open = call.find('\''), close = call.rfind('\'');
    d.text = call.substr(open + 1, close - open - 1);
    drawn.push_back(d);
  }
  return drawn;
}

std::string listed(const std::vector<DrawnPiece>& drawn) {
  std::string s;
  for (const DrawnPiece& d : drawn) s += "(" + std::to_string(d.x) + "," + std::to_string(d.y) + " '" + d.text + "') ";
  return s;
}

const DrawnPiece* find(const std::vector<DrawnPiece>& drawn, const std::string& text) {
  for (const DrawnPiece& d : drawn)
    if (d.text.find(text) != std::string::npos) return &d;
  return nullptr;
}

// Where the text begins, inside the drawn piece that holds it.
long xOf(const DrawnPiece& d, const std::string& text) {
  return d.x + static_cast<long>(d.text.find(text)) * FakeOutput::kCharWidth;
}

TEST(DrawnTextTest, AWordHoldingAnEntityKeepsTheBlankAfterIt) {
  const LONG w = FakeOutput::kCharWidth;
  struct Case {
    const char* html;
    const char* before;  // the word that holds the entity ends with this
    const char* after;   // the next word
    long beforeStart;    // where `before` is drawn, in characters from the left
    long afterStart;     // where `after` is drawn: one blank after the word
  };
  const Case cases[] = {
      {"<P>ab&nbsp;cd ef</P>", "cd", "ef", 3, 6},       {"<P>12&nbsp;742 km</P>", "742", "km", 3, 7},
      {"<P>ab&#160;cd ef</P>", "cd", "ef", 3, 6},       {"<P>a&amp;b cd</P>", "b", "cd", 2, 4},
      {"<P>x&nbsp;y&nbsp;z end</P>", "z", "end", 4, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    const std::vector<DrawnPiece> drawn = drawnTexts(c.html, 600);
    SCOPED_TRACE(listed(drawn));
    const DrawnPiece* before = find(drawn, c.before);
    const DrawnPiece* after = find(drawn, c.after);
    ASSERT_TRUE(before && after);
    EXPECT_EQ(before->y, after->y);
    EXPECT_EQ(xOf(*before, c.before) - drawn.front().x, c.beforeStart * w);
    EXPECT_EQ(xOf(*after, c.after) - drawn.front().x, c.afterStart * w);
  }
}

TEST(DrawnTextTest, PreformattedLinesBreakOnlyWhereTheTextBreaksThem) {
  const std::string longLine = "one two three four five six seven eight nine ten eleven twelve";
  const std::string html = "<PRE>" + longLine + "\nshort line\n  indented  twice</PRE><P>after the block</P>";
  for (LONG width : {2000, 200, 40}) {
    SCOPED_TRACE(width);
    const std::vector<DrawnPiece> drawn = drawnTexts(html, width);
    SCOPED_TRACE(listed(drawn));
    // Every word of the long line on one baseline, in order, a blank apart.
    const DrawnPiece* one = find(drawn, "one");
    const DrawnPiece* twelve = find(drawn, "twelve");
    ASSERT_TRUE(one && twelve);
    EXPECT_EQ(one->y, twelve->y);
    EXPECT_EQ(xOf(*twelve, "twelve") - xOf(*one, "one"),
              static_cast<long>(longLine.find("twelve")) * FakeOutput::kCharWidth);
    // The line break of the text makes a line; the blanks of the text stay.
    const DrawnPiece* shortLine = find(drawn, "short");
    const DrawnPiece* indented = find(drawn, "indented");
    const DrawnPiece* twice = find(drawn, "twice");
    ASSERT_TRUE(shortLine && indented && twice);
    EXPECT_GT(shortLine->y, one->y);
    EXPECT_GT(indented->y, shortLine->y);
    EXPECT_EQ(xOf(*indented, "indented") - xOf(*one, "one"), 2 * FakeOutput::kCharWidth);
    EXPECT_EQ(twice->y, indented->y);
    EXPECT_EQ(xOf(*twice, "twice") - xOf(*indented, "indented"), 10 * FakeOutput::kCharWidth);
    // Text after the block still wraps at the width.
    const DrawnPiece* afterBlock = find(drawn, "after");
    ASSERT_TRUE(afterBlock);
    EXPECT_GT(afterBlock->y, indented->y);
  }
}

TEST(DrawnTextTest, AlignOnATablePlacesTheTableAndLeavesItsCellsLeftAligned) {
  const LONG w = FakeOutput::kCharWidth;
  struct Case {
    const char* align;
    long tableLeft;  // where the first cell's text begins, 0 for the left edge
  };
  // The table is 18 characters of text wide plus its frame in a room of 600.
  const Case cases[] = {{"", 0}, {" ALIGN=LEFT", 0}, {" ALIGN=CENTER", 1}, {" ALIGN=RIGHT", 2}};
  long lefts[3] = {0, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    const std::string html = std::string("<TABLE") + c.align +
                             "><TR><TD>a long line of text<BR>zq</TD><TD><UL><LI>item</UL></TD></TR></TABLE>";
    const std::vector<DrawnPiece> drawn = drawnTexts(html, 600);
    SCOPED_TRACE(listed(drawn));
    const DrawnPiece* first = find(drawn, "long");
    const DrawnPiece* x = find(drawn, "zq");
    const DrawnPiece* item = find(drawn, "item");
    ASSERT_TRUE(first && x && item);
    const long left = xOf(*first, "long") - 2 * w;  // "a " before it
    lefts[c.tableLeft] = left;
    // Inside the cell the short line starts where the long one does.
    EXPECT_EQ(xOf(*x, "zq"), left);
    // The item stays beside its bullet: the list begins at the second cell.
    EXPECT_GT(item->x, left + 18 * w);
    EXPECT_LT(item->x, left + 18 * w + 20 * w);
  }
  EXPECT_LT(lefts[0], 2 * w);  // the frame and the padding only
  EXPECT_GT(lefts[1], lefts[0] + 100);
  EXPECT_GT(lefts[2], lefts[1] + 100);
}

TEST(DrawnTextTest, AnUnderlineEndsWithItsWordAtTheEndOfALineAndBridgesTheGapsInside) {
  const LONG w = FakeOutput::kCharWidth;
  LayoutDocuments documents;
  auto doc = documents.Load("MimeType=text/html\n", "<P><U>two words </U><BR>after <U>tide </U><BR>end</P>");
  ASSERT_TRUE(doc);
  DocumentLayout layout(doc->GetRoot());
  FakeOutput out;
  layout.Layout(&out, 600);
  layout.Draw(&out, LayoutPoint{0, 0}, LayoutRect::Of(0, 600, 0, layout.Bounds().Height()), nullptr);
  std::vector<std::pair<long, long>> lines;
  for (const std::string& call : out.Calls("line ")) {
    long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::sscanf(call.c_str(), "line %ld,%ld %ld,%ld", &x0, &y0, &x1, &y1);
    lines.emplace_back(x0, x1);
  }
  // "two" to "words", then "words" to its end; "tide" alone on its line
  // after "after ".
  const std::vector<std::pair<long, long>> expected = {{0, 4 * w}, {4 * w, 9 * w}, {6 * w, 10 * w}};
  EXPECT_EQ(lines, expected);
}

// The line drawn at `y` from its first piece on, each piece at its place:
// blanks where nothing is drawn.
std::string lineAt(const std::vector<DrawnPiece>& drawn, long y) {
  long left = 0;
  bool any = false;
  for (const DrawnPiece& d : drawn)
    if (d.y == y && (!any || d.x < left)) left = d.x, any = true;
  std::string line;
  for (const DrawnPiece& d : drawn) {
    if (d.y != y) continue;
    const auto at = static_cast<size_t>((d.x - left) / FakeOutput::kCharWidth);
    if (line.size() < at + d.text.size()) line.resize(at + d.text.size(), ' ');
    line.replace(at, d.text.size(), d.text);
  }
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

TEST(DrawnTextTest, ALessThanSignThatOpensNoTagIsDrawnWithTheTextAfterIt) {
  struct Case {
    const char* html;
    const char* line;
  };
  const Case cases[] = {
      {"<P>if a < b then c</P>", "if a < b then c"},
      {"<P>x<0) and y>1 end</P>", "x<0) and y>1 end"},
      {"<P>1 <= 2 &lt; 3</P>", "1 <= 2 < 3"},
      {"<PRE>if (n<0) n = -n;</PRE>", "if (n<0) n = -n;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    const std::vector<DrawnPiece> drawn = drawnTexts(c.html, 600);
    SCOPED_TRACE(listed(drawn));
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(lineAt(drawn, drawn.front().y), c.line);
  }
}

TEST(DrawnTextTest, EndTagsWithALineEndBeforeTheirCloseEndTheirElements) {
  // As page generators write markup: a line end before each ">".
  const std::string html =
      "<TABLE WIDTH=\"100%\"\n><TR\n><TD ALIGN=\"right\"\n><B\n>cell</B\n></TD\n></TR\n></TABLE\n>"
      "<P\n>after the table</P\n>";
  const std::vector<DrawnPiece> drawn = drawnTexts(html, 600);
  SCOPED_TRACE(listed(drawn));
  const DrawnPiece* cell = find(drawn, "cell");
  const DrawnPiece* after = find(drawn, "after");
  ASSERT_TRUE(cell && after);
  // The cell's text at the right; the paragraph below the table at the
  // left edge: the cell did not go on round it.
  EXPECT_GT(cell->x, 300);
  EXPECT_GT(after->y, cell->y);
  EXPECT_LT(after->x, 2 * FakeOutput::kCharWidth);
  EXPECT_EQ(lineAt(drawn, after->y), "after the table");
}

}  // namespace
