// Atoms the builder still writes to: a container that takes a child keeps
// it alive while the builder has it open, whatever the child is and however
// the document nests it. Field elements gather what is written inside them
// (a selection its options, a text area its text) and a list item's label
// is replaced without touching its content. Run under the address
// sanitizer, a child freed too early shows as a fault here.
#include <gtest/gtest.h>

#include <string>

#include "layout/forms/form_atom.h"
#include "layout/view/support/view_fixture.h"
#include "text/document/markup_document.h"

namespace view_test {
namespace {

TEST_F(ViewTest, ElementsOpenedInsideFieldsAndListItemsNeverOutliveTheirAtoms) {
  const char* const cases[] = {
      "<select><option>a<textarea>t</textarea>",
      "<select><option>a<textarea>t</textarea></select><p>after",
      "<select><option>a<table><tr><td>cell<td>more</table><option>b</select>",
      "<select><option>a<ul><li>x<li>y</ul>b<hr>c<select><option>d</select>e</select>",
      "<textarea>one<select><option>x</select>two<table><tr><td>c</table>three</textarea>",
      "<textarea>a<textarea>b</textarea>c</textarea>d",
      "<form><select><option>a<input name=q><option>b<img src=x.bmp></select></form>",
      "<ul><li><ul><li>inner</ul> outer<li>next</ul>",
      "<ol><li><ol><li>a<li>b</ol><ol><li>c</ol> d</ol>",
  };
  for (const char* html : cases) {
    SCOPED_TRACE(html);
    view_.reset();
    Show(html, 300, 160);
    ASSERT_NE(view_, nullptr);
    ASSERT_NE(view_->Document(), nullptr);
    EXPECT_NE(view_->Document()->GetRoot(), nullptr);
  }
}

}  // namespace
}  // namespace view_test
