// Form fields in a text view: the windows they make, what a form submits,
// resetting, radio groups, and the number field's clamping.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "layout/forms/form_atom.h"
#include "layout/forms/form_controls.h"
#include "layout/view/support/view_fixture.h"
#include "win/user.h"

namespace view_test {
namespace {

// The fields of the shown document in document order.
std::vector<FormWindow*> fields(TextView& view) {
  std::vector<FormWindow*> out;
  Form* form = nullptr;
  for (HWND c = GetWindow(view.GetSafeHwnd(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (auto* f = dynamic_cast<FormWindow*>(CWnd::FromHandlePermanent(c))) {
      out.push_back(f);
      form = f->GetForm();
    }
  (void)form;
  std::sort(out.begin(), out.end(), [](FormWindow* a, FormWindow* b) { return a->Index() < b->Index(); });
  return out;
}

std::string submission(Form& form) {
  std::vector<FormPairText> pairs;
  form.CollectPairs(pairs);
  std::string s;
  for (auto& p : pairs) s += std::string(p.name.c_str()) + "=" + p.value.c_str() + ";";
  return s;
}

void click(CWnd* w) {
  // The notification a click on the control sends to the view.
  HWND h = w->GetSafeHwnd();
  SendMessage(GetParent(h), WM_COMMAND, MAKEWPARAM(kFormControlId, BN_CLICKED), reinterpret_cast<LPARAM>(h));
}

const char kForm[] =
    "<FORM ACTION=\"http://quay.example/cgi/order\" METHOD=POST>"
    "<P>Name <INPUT NAME=who VALUE=\"Ida Marsh\">"
    " <INPUT TYPE=CHECKBOX NAME=news VALUE=yes CHECKED>"
    " <INPUT TYPE=RADIO NAME=boat VALUE=ferry CHECKED>"
    "<INPUT TYPE=RADIO NAME=boat VALUE=barge>"
    "<INPUT TYPE=RADIO NAME=boat VALUE=skiff>"
    " <SELECT NAME=port><OPTION>Lindholm<OPTION SELECTED VALUE=mb>Marrow Bay<OPTION>Velden</SELECT>"
    " <INPUT TYPE=SUBMIT VALUE=Send> <INPUT TYPE=RESET></P></FORM>";

TEST_F(ViewTest, AFormShowsItsFieldsAndSubmitsThroughTheListener) {
  TextView& view = Show(kForm, 600, 300);
  std::vector<FormWindow*> f = fields(view);
  ASSERT_EQ(f.size(), 8u);
  for (FormWindow* w : f) {
    SCOPED_TRACE(w->Index());
    EXPECT_TRUE(w->IsWindowVisible());
    RECT r;
    w->GetWindowRect(&r);
    EXPECT_GT(r.right - r.left, 0);
  }
  Form* form = f[0]->GetForm();
  ASSERT_NE(form, nullptr);
  // The combo shows the option the document marked, and submits it.
  auto* combo = dynamic_cast<FormComboBox*>(f[5]);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->SendMessage(CB_GETCURSEL), 1);
  EXPECT_EQ(submission(*form), "who=Ida Marsh;news=yes;boat=ferry;port=mb;");

  // Choosing another boat unchecks the first; the user's text is sent.
  click(f[3]);
  f[0]->SetWindowText("Jon Fell");
  click(f[1]);  // news off
  EXPECT_EQ(submission(*form), "who=Jon Fell;boat=barge;port=mb;");
  EXPECT_EQ(f[2]->SendMessage(BM_GETCHECK), BST_UNCHECKED);

  click(f[6]);  // Send
  ASSERT_EQ(listener_.requests.size(), 1u);
  const std::string& request = listener_.requests[0];
  EXPECT_NE(request.find("Method=WWW_POST"), std::string::npos) << request;
  EXPECT_NE(request.find("|who=Jon+Fell&boat=barge&port=mb"), std::string::npos) << request;

  click(f[7]);  // Reset: every field as the document built it
  EXPECT_EQ(submission(*form), "who=Ida Marsh;news=yes;boat=ferry;port=mb;");
  EXPECT_EQ(f[3]->SendMessage(BM_GETCHECK), BST_UNCHECKED);
}

TEST_F(ViewTest, ListBoxesTakeOneRowUnlessMultipleAndShowAtMostEightRows) {
  std::string options;
  for (int i = 0; i < 12; ++i) options += "<OPTION>place " + std::to_string(i);
  TextView& view = Show("<FORM ACTION=x><SELECT NAME=one SIZE=4>" + options +
                            "</SELECT><SELECT NAME=many SIZE=4 MULTIPLE><OPTION>a<OPTION>b<OPTION>c</SELECT></FORM>",
                        600, 400);
  std::vector<FormWindow*> f = fields(view);
  ASSERT_EQ(f.size(), 2u);
  auto* one = dynamic_cast<FormListBox*>(f[0]);
  auto* many = dynamic_cast<FormListBox*>(f[1]);
  ASSERT_TRUE(one && many);
  EXPECT_EQ(one->GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL), 0u);
  EXPECT_NE(many->GetStyle() & LBS_MULTIPLESEL, 0u);
  one->SelectOption(2, 1);
  one->SelectOption(5, 1);
  many->SelectOption(0, 1);
  many->SelectOption(2, 1);
  std::vector<CString> a, b;
  one->CollectValues(a);
  many->CollectValues(b);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0], "place 5");
  EXPECT_EQ(b.size(), 2u);
  // Eight rows of the font inside the frame, however many options there are.
  const LayoutRect& big = one->Box();
  const LayoutRect& small = many->Box();
  const LONG frame = 2 * (GetSystemMetrics(SM_CYEDGE) ? GetSystemMetrics(SM_CYEDGE) : 5) + 4;
  const LONG row = (small.Height() - frame) / 3;
  EXPECT_EQ(big.Height() - frame, 8 * row);
}

TEST_F(ViewTest, OneLineTextFieldsScrollSidewaysAndNumberFieldsClamp) {
  TextView& view = Show("<FORM ACTION=x><INPUT NAME=t SIZE=5><INPUT TYPE=NUMBER NAME=n MIN=1 MAX=10 VALUE=12></FORM>");
  std::vector<FormWindow*> f = fields(view);
  ASSERT_EQ(f.size(), 2u);
  EXPECT_NE(f[0]->GetStyle() & ES_AUTOHSCROLL, 0u);
  f[0]->SetWindowText("a line much longer than five digits");
  CString text;
  f[0]->GetWindowText(text);
  EXPECT_EQ(text, "a line much longer than five digits");
  std::vector<CString> v;
  f[1]->CollectValues(v);
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0], "10");
  f[1]->GetWindowText(text);
  EXPECT_EQ(text, "10");  // the bound is shown in the field
}

// A text field grows with the size the document asks for, up to the extent
// of a window's coordinates; sizes beyond any screen make no field wider
// or taller than that (nor a size that wraps around to a negative one).
TEST_F(ViewTest, TextFieldsGrowWithTheirSizeUpToAWindowsExtent) {
  struct Case {
    const char* field;
    bool wide, tall;  // as large as a field is made
  };
  const Case cases[] = {
      {"<INPUT NAME=t SIZE=999999999>", true, false},
      {"<INPUT NAME=t SIZE=2147483647>", true, false},
      {"<TEXTAREA NAME=t ROWS=2147483647 COLS=2147483647>text</TEXTAREA>", true, true},
      {"<TEXTAREA NAME=t ROWS=300000000 COLS=4>text</TEXTAREA>", false, true},
  };
  TextView& view = Show("<FORM ACTION=x><INPUT NAME=a SIZE=4><INPUT NAME=b SIZE=8></FORM>", 600, 200);
  std::vector<FormWindow*> small = fields(view);
  ASSERT_EQ(small.size(), 2u);
  const LONG four = small[0]->Box().Width(), eight = small[1]->Box().Width();
  const LONG column = (eight - four) / 4;
  ASSERT_GT(column, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    TextView& shown = Show(std::string("<FORM ACTION=x>") + c.field + "</FORM>", 600, 200);
    std::vector<FormWindow*> f = fields(shown);
    ASSERT_EQ(f.size(), 1u);
    const LayoutRect& box = f[0]->Box();
    EXPECT_GT(box.Width(), c.wide ? 32767 : 0);
    EXPECT_LT(box.Width(), c.wide ? 32767 + 64 : 4 * column + 64);
    EXPECT_GT(box.Height(), c.tall ? 32767 : 0);
    EXPECT_LT(box.Height(), c.tall ? 32767 + 64 : 1000);
  }
}

// Fields that a new layout or a scroll moves, or that go with their
// document, leave no picture of themselves where they stood: the view
// draws what belongs there again.
TEST_F(ViewTest, FieldsThatMoveLeaveNothingBehind) {
  std::string html = "<FORM ACTION=x>";
  for (int i = 0; i < 60; ++i)
    html += "berth " + std::to_string(i) + " <INPUT NAME=f" + std::to_string(i) + " SIZE=4> ";
  html += "</FORM>";
  const std::vector<std::pair<const char*, std::function<void(TextView&)>>> moves = {
      {"narrower", [](TextView& v) { v.MoveWindow(0, 0, 260, 300); }},
      {"wider", [](TextView& v) { v.MoveWindow(0, 0, 620, 300); }},
      {"scrolled", [](TextView& v) { v.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0); }},
      // The fields go with their document, and the next one shows alone.
      {"replaced", [this](TextView& v) { v.SetDocument(Build("MimeType=text/html\n", "<P>The quay is closed.</P>")); }},
  };
  for (const auto& [name, move] : moves) {
    SCOPED_TRACE(name);
    view_.reset();
    TextView& view = Show(html, 400, 300);
    ASSERT_EQ(fields(view).size(), 60u);
    move(view);
    EXPECT_EQ(fields(view).size(), std::string(name) == "replaced" ? 0u : 60u);
    auto moved = Shot();
    view.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    auto repainted = Shot();
    ASSERT_TRUE(moved && repainted);
    EXPECT_EQ(DifferingPixels(*moved, *repainted), 0);
  }
}

TEST(NumberField, TextIsClampedToTheRange) {
  struct Case {
    const char* typed;
    float lo, hi;
    bool integral;
    const char* sent;
  };
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"12", 1, 10, true, "10"},
      {"0", 1, 10, true, "1"},
      {"5 boats", 1, 10, true, "5 boats"},  // a number inside the range: as typed
      {" +7", 1, 10, true, " +7"},
      {"7.", 1, 10, true, "7."},
      {".5", 0, 1, false, ".5"},
      {"1e", 1, 10, true, "1e"},           // an "e" without digits ends the number
      {"2e1", 1, 10, true, "10"},          // with them it is the exponent
      {"1e-999", -1, 1, false, "1e-999"},  // too small for a float: zero, inside
      {"0x10", 1, 10, true, "1"},          // the number 0, then "x10"
      {"none", 0.5f, 2.5f, false, "0.5"},
      {"3", 0.5f, 2.5f, false, "2.5"},
      {"7", 5, 3, true, "3"},  // the maximum wins over a larger minimum
      {"", 2, 4, true, "2"},
      {"33554433", 33554432, 4e7f, true, "33554433"},
      {"40000008", 33554432, 4e7f, true, "40000000"},
      // A bound the document gave as no finite number bounds nothing.
      {"abc", nan, 10, true, "0"},
      {"abc", -inf, -5, true, "-5"},
      {"1e30", 1, inf, false, "1e30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_STREQ(FormNumberEdit::Clamp(c.typed, c.lo, c.hi, c.integral).c_str(), c.sent);
  }
}

// Text that is no number counts as the minimum, whatever the range: also
// from 2^25 up, where a minimum less one is the minimum again, and for the
// words and numbers C's "%f" would take ("nan", "inf", a float's overflow).
TEST(NumberField, TextThatIsNoNumberCountsAsTheMinimumForEveryRange) {
  struct Range {
    float lo, hi;
    bool integral;
    const char* minimum;
  };
  const Range ranges[] = {
      {1, 10, true, "1"},
      {0.5f, 2.5f, false, "0.5"},
      {-20, -10, true, "-20"},
      {33554432, 4e7f, true, "33554432"},
      {1e8f, 2e8f, true, "100000000"},
      {3e38f, 3.4e38f, true, "300000000549775575777803994281145270272"},
  };
  const char* notNumbers[] = {"abc",      "",      " ",      "nan", "NaN", "inf", "-inf",
                              "infinity", "1e999", "-1e999", "+",   "-.",  ".e5", "e5"};
  for (const Range& r : ranges)
    for (const char* typed : notNumbers) {
      SCOPED_TRACE(std::string("\"") + typed + "\" in " + r.minimum);
      EXPECT_STREQ(FormNumberEdit::Clamp(typed, r.lo, r.hi, r.integral).c_str(), r.minimum);
    }
}

TEST_F(ViewTest, CheckBoxesToggleAndResetToWhatTheDocumentSaid) {
  TextView& view = Show("<FORM ACTION=x><INPUT TYPE=CHECKBOX NAME=c VALUE=on CHECKED></FORM>");
  std::vector<FormWindow*> f = fields(view);
  ASSERT_EQ(f.size(), 1u);
  click(f[0]);
  EXPECT_EQ(f[0]->IsChecked(), 0);
  click(f[0]);
  EXPECT_EQ(f[0]->IsChecked(), 1);
  click(f[0]);
  f[0]->GetForm()->ResetAll();
  EXPECT_EQ(f[0]->IsChecked(), 1);
  EXPECT_EQ(f[0]->SendMessage(BM_GETCHECK), BST_CHECKED);
}

TEST_F(ViewTest, AButtonWithoutAnActionSaysSo) {
  FormPushButton lonely(nullptr, 0, nullptr);
  win::ClearMessageBoxLog();
  lonely.Click();
  const auto& shown = win::MessageBoxLog();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "no action available");
}

}  // namespace
}  // namespace view_test
