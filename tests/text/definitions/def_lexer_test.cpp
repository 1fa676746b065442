#include "text/definitions/def_lexer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "text/definitions/string_translator.h"
#include "text/definitions/translation_list.h"
#include "text/definitions/value_table.h"

namespace {

std::string Items(const std::string& text) {
  std::istringstream in(text);
  DefLexer lexer(in);
  std::string out;
  CString item;
  while (lexer.NextItem(item)) out += "[" + item.str() + "]";
  return out;
}

TEST(DefLexer, Items) {
  struct C {
    const char* text;
    const char* items;
  };
  const C cases[] = {
      {"ACTION#comment\nx", "[ACTION][x]"},
      {"a{b", "[a][{][b]"},
      {"x=1.5", "[x][=][1][.][5]"},
      {"a-b", "[a-b]"},
      {"\"two\nlines\" z", "[two\nlines][z]"},
      {"\"cut # here\" z\nq\" r", "[cut q][r]"},  // a '#' inside quotes starts a comment
      {"a\r\nb", "[a][b]"},
      {"  ", ""},
      {"\"open", ""},
      {"# only a comment", ""},
      {"x # trailing\n# whole line\ny", "[x][y]"},
  };
  for (const C& c : cases) EXPECT_EQ(Items(c.text), c.items) << c.text;
}

TEST(DefLexer, LongLinesAreContinuedNotCut) {
  const std::string word(300, 'w');
  EXPECT_EQ(Items(word), "[" + std::string(254, 'w') + "][" + std::string(46, 'w') + "]");
}

TEST(DefLexer, NextSeparatorSkipsEverything) {
  std::istringstream in("a { \"b}\" c } d");
  DefLexer lexer(in);
  EXPECT_EQ(lexer.NextSeparator("}"), '}');
  EXPECT_EQ(lexer.NextSeparator("}"), '}');
  CString item;
  ASSERT_TRUE(lexer.NextItem(item));
  EXPECT_EQ(item.str(), "d");
  EXPECT_EQ(lexer.NextSeparator("}"), 0);
}

TEST(DefLexer, PushBack) {
  std::istringstream in("b c");
  DefLexer lexer(in);
  CString item;
  ASSERT_TRUE(lexer.NextItem(item));
  EXPECT_TRUE(lexer.PushBack("a"));
  EXPECT_FALSE(lexer.PushBack(CString(std::string(255, 'x'))));
  ASSERT_TRUE(lexer.NextItem(item));
  EXPECT_EQ(item.str(), "a");
  ASSERT_TRUE(lexer.NextItem(item));
  EXPECT_EQ(item.str(), "c");
}

class Lists : public TranslationListSource {
 public:
  const TranslationList* FindList(std::string_view name) const override { return name == "L" ? &list : nullptr; }
  TranslationList list{"L"};
};

TEST(StringTranslator, Translations) {
  ValueTable values;
  values.Add("A", "x$B", 0);
  values.Add("B", "y", 0);
  values.Add("E", "", 0);
  values.Add("HREF", "x.html", 0);
  Lists lists;
  lists.list.Set("k", "v");
  struct C {
    const char* in;
    StringTranslator::Mode mode;
    bool final;
    int result;
    const char* out;
  };
  const C cases[] = {
      {"", StringTranslator::kBoth, true, -1, ""},
      {"plain", StringTranslator::kBoth, true, 5, "plain"},
      {"$A", StringTranslator::kBoth, false, 2, "xy"},
      {"^A", StringTranslator::kBoth, true, 3, "x$B"},
      {"?A", StringTranslator::kBoth, true, 1, "1"},
      {"?E", StringTranslator::kBoth, true, 1, "1"},
      {"?Q", StringTranslator::kBoth, true, 1, "0"},
      {"$Q", StringTranslator::kBoth, false, 2, "$Q"},
      {"$Q", StringTranslator::kBoth, true, 0, ""},
      {"cost $", StringTranslator::kBoth, true, 6, "cost $"},
      {"@L(k)", StringTranslator::kBoth, true, 1, "v"},
      {"@L k", StringTranslator::kLists, false, 1, "v"},
      {"@M(k)", StringTranslator::kBoth, true, 1, "k"},
      {"@L(z)", StringTranslator::kBoth, true, 1, "z"},
      // Only the written form "@LIST(key)" is cleaned up: an address in a
      // value keeps its "@" and host.
      {"a@b", StringTranslator::kBoth, true, 3, "a@b"},
      {"mailto:ana@example.org x", StringTranslator::kBoth, true, 24, "mailto:ana@example.org x"},
      {"go $(HREF)#top", StringTranslator::kBoth, true, 13, "go x.html#top"},
  };
  for (const C& c : cases) {
    CString out;
    EXPECT_EQ(StringTranslator::Instance().Translate(c.in, out, &values, &lists, c.mode, c.final), c.result) << c.in;
    EXPECT_EQ(out.str(), c.out) << c.in;
  }
}

// An attribute whose value refers to itself, or grows each round, must
// come to an end; what stays unresolved is cleaned up.
TEST(StringTranslator, SelfReferenceEnds) {
  ValueTable values;
  values.Add("SELF", "$SELF", 0);
  values.Add("GROW", "ab$GROW", 0);
  values.Add("PING", "$PONG", 0);
  values.Add("PONG", "$PING", 0);
  values.Add("TWICE", "$TWICE $TWICE", 0);
  for (const char* in : {"$SELF", "$GROW", "<$PING>", "$TWICE"}) {
    CString out;
    const int n = StringTranslator::Instance().Translate(in, out, &values, nullptr, StringTranslator::kBoth, true);
    EXPECT_GE(n, 0) << in;
    EXPECT_LE(static_cast<size_t>(out.GetLength()), 2 * StringTranslator::kMaxLength + 64) << in;
    EXPECT_EQ(out.Find('$'), -1) << in;
  }
}

// A reference met inside the value it names, directly or through other
// values or lists, is left unresolved at the round that meets it, and the
// clean-up drops it; a value used twice side by side, or a marker from a
// value whose name comes from the text, is no cycle and resolves as ever.
TEST(StringTranslator, ACycleStopsAtTheRoundThatMeetsIt) {
  ValueTable values;
  values.Add("A", "x$B", 0);
  values.Add("B", "y", 0);
  values.Add("C", "$B $B", 0);
  values.Add("D", "$", 0);
  values.Add("TWICE", "$TWICE $TWICE", 0);
  values.Add("GROW", "ab$GROW", 0);
  values.Add("PING", "$(PONG)", 0);
  values.Add("PONG", "$(PING)", 0);
  values.Add("LOOP", "@L(loop)", 0);
  Lists lists;
  lists.list.Set("loop", "<$(LOOP)>");
  lists.list.Set("self", "s@L(self)");
  struct C {
    const char* in;
    StringTranslator::Mode mode;
    bool final;
    const char* out;
  };
  const C cases[] = {
      {"$A", StringTranslator::kBoth, true, "xy"},
      {"$C", StringTranslator::kBoth, true, "y y"},
      {"$D D", StringTranslator::kBoth, true, "$"},
      {"$TWICE", StringTranslator::kBoth, true, " "},
      {"$GROW", StringTranslator::kBoth, false, "ab$GROW"},
      {"$GROW", StringTranslator::kBoth, true, "ab"},
      {"<$(PING)>", StringTranslator::kBoth, true, "<>"},
      {"$LOOP", StringTranslator::kBoth, true, "<>"},
      {"@L(self)", StringTranslator::kLists, false, "s@L(self)"},
      {"@L(self)", StringTranslator::kLists, true, "sself"},
  };
  for (const C& c : cases) {
    CString out;
    StringTranslator::Instance().Translate(c.in, out, &values, &lists, c.mode, c.final);
    EXPECT_EQ(out.str(), c.out) << c.in << (c.final ? " final" : "");
  }
}

// References that overlap - many "$(" before one ")" or none, runs of
// markers, a list name that is a run of "@" - resolve as one at a time
// would: each is read where it starts, however much of the text it spans.
TEST(StringTranslator, OverlappingReferences) {
  ValueTable values;
  values.Add("a", "A", 0);
  values.Add("b", "B", 0);
  values.Add("$$a", "D", 0);
  values.Add("HREF", "$HREF $HREF $(", 0);
  Lists lists;
  struct C {
    const char* in;
    StringTranslator::Mode mode;
    bool final;
    const char* out;
  };
  const C cases[] = {
      {"x $(a $( $(b) $(", StringTranslator::kValues, false, "x $(a $( B $("},
      {"x $(a $( $(b) $(", StringTranslator::kValues, true, "x "},
      {"x $(a $( $(b) $(", StringTranslator::kLists, true, "x  "},
      {"$$$a ^^b ??a", StringTranslator::kBoth, false, "D ^B 0"},
      {"$$$a ^^b ??a", StringTranslator::kLists, true, "  ??a"},
      // The link that names itself: it stops at the round that meets itself
      // again, and its unclosed "$(" then takes the rest of the text.
      {"$HREF", StringTranslator::kBoth, true, "  "},
  };
  for (const C& c : cases) {
    CString out;
    StringTranslator::Instance().Translate(c.in, out, &values, &lists, c.mode, c.final);
    EXPECT_EQ(out.str(), c.out) << c.in << " mode " << c.mode << (c.final ? " final" : "");
  }
  ValueTable none;
  const struct {
    const char* in;
    StringTranslator::Mode mode;
    bool final;
    const char* out;
  } listCases[] = {
      {"@@L(k) @L(b @L k @L@L k", StringTranslator::kLists, false, "@v @L(b v @Lv"},
      {"@@L(k) @L(b @L k @L@L k", StringTranslator::kLists, true, "@v b v @Lv"},
      {"@@L(k) @L(b @L k @L@L k", StringTranslator::kValues, true, "k b @L k @L@L k"},
  };
  Lists one;
  one.list.Set("k", "v");
  for (const auto& c : listCases) {
    CString out;
    StringTranslator::Instance().Translate(c.in, out, &none, &one, c.mode, c.final);
    EXPECT_EQ(out.str(), c.out) << c.in << (c.final ? " final" : "");
  }
}

}  // namespace
