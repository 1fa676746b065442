// Splits the bytes of an HTML, KTF or plain-text document into token items:
// a word is "Word", its text items and "~Word"; runs of blanks between words
// are "WordSpace"; tags become events named by the tag ("~" and the name for
// an end tag) with the tag's known attributes as pairs; unknown tags and
// entities come as diagnostics. Characters are handled one at a time by
// the state the tokenizer is in, and runs of text by the run; the tokenizer
// keeps the elements that are open, since whitespace and markup are read as
// the enclosing element requires.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/containers/list.h"
#include "mfc/cstring.h"
#include "text/tokenizer/markup_tables.h"
#include "text/tokenizer/token_source.h"

class ProgressReporter;

class HtmlTokenizer : public TokenSource {
 public:
  enum Mode : int { kHtml = 0, kKtf = 1, kPlain = 2 };

  explicit HtmlTokenizer(int mode, LONG owner = 0);
  ~HtmlTokenizer() override;

  void Reset(std::istream* stream) override;
  std::unique_ptr<TokenItem> NextToken() override;
  void PushBack(std::unique_ptr<TokenItem> item) override;
  void Requeue(std::unique_ptr<TokenItem> item) override;
  LONG PeekOffset() override;
  int MeasureRange(LONG from, LONG to) override;
  CString ResolveAnchor(const CString& value) override;
  void SetProgress(ProgressReporter* progress) override { progress_ = progress; }

  // Binds a stream without resetting the reader: the offset is taken anew
  // and the stream's length measured.
  void SetStream(std::istream* stream);
  // Where HTML anchors find the base that relative links are resolved
  // against (borrowed; may be null).
  void SetBaseProvider(const NamedValueSource* provider) { baseProvider_ = provider; }
  void QueueItem(std::unique_ptr<TokenItem> item);

  int mode() const { return mode_; }
  LONG line() const { return line_; }
  LONG column() const { return column_; }
  // Elements started and not yet ended (empty elements included: they stay
  // until an end tag of their name comes).
  int OpenElementCount() const { return openCount_; }

 private:
  enum State : int {
    kText,
    kTagName,
    kEndTagName,
    kBeforeAttribute,
    kAttributeName,
    kAfterAttributeName,
    kBeforeValue,
    kUnquotedValue,
    kSingleQuoted,
    kDoubleQuoted,
    kEntity,
    kRestOfEndTag,
    kUnknownTag,
    kComment,
    kCommentDash,
    kLiteralSpace,
    kSpaceRun,
    kLessDash,
    kTextOnly,
  };

  // Reading (html_tokenizer_states.cpp): the bytes come straight from the
  // stream buffer's window, and runs that only lengthen the current item
  // are taken whole.
  bool ReadWindow();
  std::uint8_t RunBytes() const;
  void TakeRun(const char* from, const char* to);
  bool StartsWord() const { return state_ == kText || state_ == kLiteralSpace || state_ == kSpaceRun; }
  void ReportProgress();

  // One character in the current state (html_tokenizer_states.cpp). Each
  // state function returns true when the character is to be read again in
  // the state it moved to.
  void Step(int c);
  bool StepInState(int c);
  bool InText(int c);
  bool InPlainText(int c);
  bool InTagName(int c);
  bool InEndTagName(int c);
  bool InBeforeAttribute(int c);
  bool InAttributeName(int c);
  bool InAfterAttributeName(int c);
  bool InBeforeValue(int c);
  bool InUnquotedValue(int c);
  bool InQuotedValue(int c, char quote);
  bool InEntity(int c);
  bool InRestOfEndTag(int c);
  bool InUnknownTag(int c);
  bool InComment(int c);
  bool InCommentDash(int c);
  bool InLiteralSpace(int c);
  bool InSpaceRun(int c);
  bool InLessDash(int c);
  bool InTextOnly(int c);
  void CountParagraphLineFeed();

  // Items and open elements (html_tokenizer_items.cpp).
  void Append(char c) { buffer_.push_back(c); }
  void FlushWord(bool close);
  // The names of the events made by the million, made once: an event then
  // costs one copy of its name.
  static const CString kWordEvent;
  static const CString kEndWordEvent;
  static const CString kWordSpaceEvent;
  static const CString kBreakEvent;
  static const CString kParagraphEvent;
  void QueueEvent(LONG at, const CString& name);
  void QueueTab();
  void ResolveEntity();
  void LookupTag();
  void LookupAttribute();
  void StoreAttributeValue();
  void EmitStartTag();
  void EmitEndTag();
  void ReleaseHeldStartTag();
  void Diagnose(const char* message);
  void FinishTag();
  void ClearOpenElements();
  bool LiteralOpen() const { return openByClass_[markup::kLiteral] > 0 || openByClass_[markup::kVerbatim] > 0; }

  // The queue of items ready to be taken.
  List queue_;
  ProgressReporter* progress_ = nullptr;
  LONG total_ = 0;
  LONG offset_ = -1;
  std::istream* stream_ = nullptr;

  LONG tokenOffset_ = -1;
  LONG wordStart_ = 0;
  LONG line_ = 1;
  LONG column_ = 0;
  State state_ = kText;
  std::string buffer_;
  const TagRow* tag_ = nullptr;
  int tagIndex_ = markup::kUnknownTag;
  int attribute_ = -1;
  bool present_[markup::kMaxAttributes] = {};
  CString values_[markup::kMaxAttributes];
  std::string unknownAttributes_;
  bool itemComplete_ = false;
  bool wordOpen_ = false;
  bool closeWordPending_ = false;
  // The start tag of a text-only element, held until its text is complete.
  std::unique_ptr<TokenEvent> held_;
  int mode_;
  bool firstLineFeedSeen_ = false;
  // Set by the start tag of literal content: one line end right after it
  // belongs to the markup, not to the text.
  bool skipLineEnd_ = false;
  bool paragraphEmitted_ = false;
  const NamedValueSource* baseProvider_ = nullptr;
  const TagTable* table_;
  LONG owner_;
  int contentClass_ = markup::kNormal;

  // How many elements of each tag row are open: an end tag closes one of
  // its name, however many empty elements stay open.
  std::vector<int> openByRow_;
  int openByClass_[5] = {};
  int openCount_ = 0;
};
