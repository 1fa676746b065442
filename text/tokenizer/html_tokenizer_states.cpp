// The tokenizer's states, one function each: what one character does in
// the state the tokenizer is in. A state function returns true when the
// character is to be read again in the state it moved to. Bytes are read
// straight from the stream buffer's window, and runs that only lengthen
// what is being read (the letters of a word, blanks between words, a tag's
// name, an attribute value) are taken whole instead of byte by byte.
#include <algorithm>
#include <climits>
#include <iterator>

#include "text/tokenizer/entity_name.h"
#include "text/tokenizer/html_tokenizer.h"
#include "text/tokenizer/html_tokenizer_chars.h"

using namespace html_tokenizer_chars;

namespace {

constexpr int kEof = std::char_traits<char>::eof();

// The bytes a stream buffer has read ahead, reached through pointers to its
// protected members (taken in a derived class, as the language allows), so
// that a byte costs no call.
struct StreamWindow : std::streambuf {
  static const char* Next(std::streambuf& b) { return (b.*&StreamWindow::gptr)(); }
  static const char* End(std::streambuf& b) { return (b.*&StreamWindow::egptr)(); }
  static void Advance(std::streambuf& b, int n) { (b.*&StreamWindow::gbump)(n); }
};

// Whether what follows a "<" can be markup: a name begins with a letter,
// a declaration with "!", a processing instruction with "?".
bool StartsTagName(const std::string& name) {
  if (name.empty()) return false;
  const char first = name.front();
  return first == '!' || first == '?' || (IsAlnum(first) && (first < '0' || first > '9'));
}

}  // namespace

// Feeds the bytes of the stream buffer's window to the states until an item
// is complete or the window is used up; false at the end of the input
// (what was still being read is finished). The states are inlined here:
// this loop is where a document's time goes.
[[gnu::flatten]] bool HtmlTokenizer::ReadWindow() {
  if (offset_ < 0) {
    const std::istream::pos_type p = stream_->tellg();
    offset_ = p == std::istream::pos_type(-1) ? 0 : static_cast<LONG>(p);
  }
  std::streambuf* in = stream_->rdbuf();
  if (!in || in->sgetc() == kEof) {
    tokenOffset_ = offset_;
    if (buffer_.empty() && StartsWord()) wordStart_ = offset_;
    ++offset_;
    stream_->setstate(std::ios::eofbit | std::ios::failbit);
    FlushWord(true);
    // A text-only element cut off by the end of the input never comes out.
    held_.reset();
    return false;
  }
  const char* const begin = StreamWindow::Next(*in);
  const char* const end = begin + std::min<std::ptrdiff_t>(StreamWindow::End(*in) - begin, INT_MAX);
  const char* p = begin;
  while (p < end && !itemComplete_) {
    const LONG at = offset_ + static_cast<LONG>(p - begin);
    tokenOffset_ = at;
    if (buffer_.empty() && StartsWord()) wordStart_ = at;
    if (const std::uint8_t run = RunBytes()) {
      const char* q = p;
      while (q < end && (kTables.runs[static_cast<unsigned char>(*q)] & run) != 0) ++q;
      if (q > p) {
        TakeRun(p, q);
        p = q;
        continue;
      }
    }
    const int c = static_cast<unsigned char>(*p++);
    if (c == '\n') {
      column_ = 0;
      ++line_;
    } else {
      ++column_;
    }
    Step(c);
  }
  StreamWindow::Advance(*in, static_cast<int>(p - begin));
  offset_ += static_cast<LONG>(p - begin);
  return true;
}

// The bytes the current state would only append (or pass over); 0 when
// each byte is to be looked at. None of them ends a line.
std::uint8_t HtmlTokenizer::RunBytes() const {
  // By state; 0 for the states that look at every byte.
  static constexpr std::uint8_t kRunOf[] = {
      kWordBytes,           // kText (not in plain text)
      kNameBytes,           // kTagName (not in verbatim content)
      kNameBytes,           // kEndTagName
      0,                    // kBeforeAttribute
      kAttributeNameBytes,  // kAttributeName
      0,                    // kAfterAttributeName
      0,                    // kBeforeValue
      kUnquotedBytes,       // kUnquotedValue
      kSingleQuotedBytes,   // kSingleQuoted
      kDoubleQuotedBytes,   // kDoubleQuoted
      0,                    // kEntity
      0,                    // kRestOfEndTag
      0,                    // kUnknownTag
      kCommentBytes,        // kComment
      0,                    // kCommentDash
      0,                    // kLiteralSpace
      kBlankBytes,          // kSpaceRun
      0,                    // kLessDash
      0,                    // kTextOnly
  };
  static_assert(std::size(kRunOf) == kTextOnly + 1);
  if (skipLineEnd_) return 0;
  if (state_ == kText && mode_ == kPlain) return 0;
  if (state_ == kTagName && contentClass_ == markup::kVerbatim) return 0;
  return kRunOf[state_];
}

// Takes a run of bytes that RunBytes allowed.
void HtmlTokenizer::TakeRun(const char* from, const char* to) {
  if (state_ != kSpaceRun && state_ != kComment) buffer_.append(from, static_cast<size_t>(to - from));
  column_ += static_cast<LONG>(to - from);
}

void HtmlTokenizer::Step(int c) {
  if (skipLineEnd_) {
    // A line feed (or CR LF) right after the start tag of preformatted
    // text does not make an empty first line.
    if (c == '\r') return;
    skipLineEnd_ = false;
    if (c == '\n') return;
  }
  while (StepInState(c)) {
  }
}

bool HtmlTokenizer::StepInState(int c) {
  switch (state_) {
    case kText: return mode_ == kPlain ? InPlainText(c) : InText(c);
    case kTagName: return InTagName(c);
    case kEndTagName: return InEndTagName(c);
    case kBeforeAttribute: return InBeforeAttribute(c);
    case kAttributeName: return InAttributeName(c);
    case kAfterAttributeName: return InAfterAttributeName(c);
    case kBeforeValue: return InBeforeValue(c);
    case kUnquotedValue: return InUnquotedValue(c);
    case kSingleQuoted: return InQuotedValue(c, '\'');
    case kDoubleQuoted: return InQuotedValue(c, '"');
    case kEntity: return InEntity(c);
    case kRestOfEndTag: return InRestOfEndTag(c);
    case kUnknownTag: return InUnknownTag(c);
    case kComment: return InComment(c);
    case kCommentDash: return InCommentDash(c);
    case kLiteralSpace: return InLiteralSpace(c);
    case kSpaceRun: return InSpaceRun(c);
    case kLessDash: return InLessDash(c);
    case kTextOnly: return InTextOnly(c);
  }
  state_ = kText;
  return false;
}

bool HtmlTokenizer::InPlainText(int c) {
  if (IsBlankOrBreak(c)) {
    state_ = kLiteralSpace;
    return true;
  }
  if (c != '\r') Append(static_cast<char>(c));
  return false;
}

bool HtmlTokenizer::InText(int c) {
  if (IsBlankOrBreak(c)) {
    if (LiteralOpen()) {
      state_ = kLiteralSpace;
      return true;
    }
    FlushWord(true);
    QueueEvent(tokenOffset_, kWordSpaceEvent);
    firstLineFeedSeen_ = c == '\n';
    state_ = kSpaceRun;
    return false;
  }
  if (c == '\r') return false;
  if (c == '&') {
    if (contentClass_ == markup::kVerbatim) {
      Append('&');
    } else {
      FlushWord(false);
      state_ = kEntity;
    }
    return false;
  }
  if (c == '<') {
    if (contentClass_ != markup::kVerbatim) FlushWord(true);
    state_ = kTagName;
    return false;
  }
  Append(static_cast<char>(c));
  return false;
}

bool HtmlTokenizer::InTagName(int c) {
  if (contentClass_ == markup::kVerbatim) {
    // Only "</" is markup here: "<" and anything else is text.
    if (c == '/') {
      FlushWord(false);
      state_ = kEndTagName;
    } else {
      Append('<');
      Append(static_cast<char>(c));
      state_ = kText;
    }
    return false;
  }
  if (IsAlnum(c)) {
    Append(static_cast<char>(c));
  } else if (c == '-') {
    state_ = kLessDash;
  } else if ((c == '!' || c == '?') && buffer_.empty()) {
    // Kept, so that a declaration ("<!DOCTYPE") or a processing
    // instruction ("<?xml") is not taken for a "<" of the text.
    Append(static_cast<char>(c));
  } else if (c == '!') {
    // Inside a name a "!" is passed over.
  } else if (c == '/' && buffer_.empty()) {
    state_ = kEndTagName;
  } else if (!StartsTagName(buffer_)) {
    // No tag name begins with a digit or a blank ("a < b", "x<0)"): the "<"
    // and what followed it are text, not an unknown tag that would hide the
    // text up to the next ">". Every byte since the "<" is in the buffer,
    // so the word starts that far back.
    wordStart_ = tokenOffset_ - 1 - static_cast<LONG>(buffer_.size());
    buffer_.insert(buffer_.begin(), '<');
    state_ = kText;
    return true;
  } else if (c == '/') {
    state_ = kEndTagName;
  } else if (c == '>') {
    LookupTag();
    EmitStartTag();
  } else {
    LookupTag();
    if (tag_) {
      state_ = kBeforeAttribute;
    } else {
      Append(static_cast<char>(c));
      state_ = kUnknownTag;
    }
  }
  return false;
}

bool HtmlTokenizer::InEndTagName(int c) {
  if (IsAlnum(c)) {
    Append(static_cast<char>(c));
  } else if (c == '>') {
    LookupTag();
    EmitEndTag();
  } else {
    LookupTag();
    if (tag_) {
      state_ = kRestOfEndTag;
    } else {
      Append(static_cast<char>(c));
      state_ = kUnknownTag;
    }
  }
  return false;
}

bool HtmlTokenizer::InBeforeAttribute(int c) {
  if (IsSpace(c)) return false;
  if (c == '>') {
    EmitStartTag();
  } else {
    Append(static_cast<char>(c));
    state_ = kAttributeName;
  }
  return false;
}

bool HtmlTokenizer::InAttributeName(int c) {
  if (IsSpace(c)) {
    LookupAttribute();
    state_ = kAfterAttributeName;
  } else if (c == '=') {
    LookupAttribute();
    state_ = kBeforeValue;
  } else if (c == '>') {
    LookupAttribute();
    EmitStartTag();
  } else {
    Append(static_cast<char>(c));
  }
  return false;
}

bool HtmlTokenizer::InAfterAttributeName(int c) {
  if (IsSpace(c)) return false;
  if (c == '>') {
    EmitStartTag();
  } else if (c == '=') {
    state_ = kBeforeValue;
  } else {
    Append(static_cast<char>(c));
    state_ = kAttributeName;
  }
  return false;
}

bool HtmlTokenizer::InBeforeValue(int c) {
  if (IsSpace(c)) return false;
  // An unknown attribute is kept as written, "=" and quotes included.
  const bool unknown = attribute_ < 0;
  if (unknown) Append('=');
  if (c == '>') {
    EmitStartTag();
  } else if (c == '\'' || c == '"') {
    if (unknown) Append(static_cast<char>(c));
    state_ = c == '\'' ? kSingleQuoted : kDoubleQuoted;
  } else {
    Append(static_cast<char>(c));
    state_ = kUnquotedValue;
  }
  return false;
}

bool HtmlTokenizer::InUnquotedValue(int c) {
  if (IsSpace(c)) {
    StoreAttributeValue();
    state_ = kBeforeAttribute;
  } else if (c == '>') {
    StoreAttributeValue();
    EmitStartTag();
  } else {
    Append(static_cast<char>(c));
  }
  return false;
}

bool HtmlTokenizer::InQuotedValue(int c, char quote) {
  if (c == quote) {
    if (attribute_ < 0) Append(quote);
    StoreAttributeValue();
    state_ = kBeforeAttribute;
  } else if (c == '>') {
    EmitStartTag();
  } else {
    Append(static_cast<char>(c));
  }
  return false;
}

bool HtmlTokenizer::InEntity(int c) {
  if (IsEntityNameChar(c)) {
    Append(static_cast<char>(c));
    return false;
  }
  ResolveEntity();
  state_ = kText;
  // The ";" or line end that closes a known reference is consumed with it.
  return !((c == ';' || c == '\n' || c == '\r') && buffer_.empty());
}

bool HtmlTokenizer::InRestOfEndTag(int c) {
  // Blanks or a line end before the ">" ("</TD\n>") still end the element;
  // anything else there is passed over.
  if (c == '>') EmitEndTag();
  return false;
}

bool HtmlTokenizer::InUnknownTag(int c) {
  if (c == '>') {
    EmitStartTag();
    state_ = kText;
  } else {
    Append(static_cast<char>(c));
  }
  return false;
}

bool HtmlTokenizer::InComment(int c) {
  if (c == '-') state_ = kCommentDash;
  return false;
}

bool HtmlTokenizer::InCommentDash(int c) {
  if (c == '>') {
    buffer_.clear();
    state_ = kText;
  } else if (c != '-') {
    state_ = kComment;
  }
  return false;
}

bool HtmlTokenizer::InLiteralSpace(int c) {
  if (c == '\t') {
    FlushWord(true);
    QueueTab();
    return false;
  }
  if (c == '\n') {
    FlushWord(true);
    QueueEvent(tokenOffset_, kBreakEvent);
    return false;
  }
  if (c == '\r') return false;
  if (IsSpace(c)) {
    Append(static_cast<char>(c));
    return false;
  }
  FlushWord(true);
  if (mode_ == kPlain) {
    Append(static_cast<char>(c));
    state_ = kText;
  } else if (c == '<') {
    state_ = kTagName;
  } else if (c == '&' && contentClass_ != markup::kVerbatim) {
    state_ = kEntity;
  } else {
    Append(static_cast<char>(c));
    state_ = kText;
  }
  return false;
}

bool HtmlTokenizer::InSpaceRun(int c) {
  if (c == '\n') {
    CountParagraphLineFeed();
    return false;
  }
  if (IsSpace(c)) return false;
  firstLineFeedSeen_ = paragraphEmitted_ = false;
  if (c == '<') {
    if (wordOpen_) closeWordPending_ = true;
    FlushWord(false);
    state_ = kTagName;
  } else if (c == '&') {
    FlushWord(false);
    state_ = kEntity;
  } else if (c == '\0') {
  } else {
    FlushWord(false);
    Append(static_cast<char>(c));
    state_ = kText;
  }
  return false;
}

// Between words, a second line feed makes a paragraph (an event of its
// own in KTF), once per run of blanks.
void HtmlTokenizer::CountParagraphLineFeed() {
  if (paragraphEmitted_) return;
  if (!firstLineFeedSeen_) {
    firstLineFeedSeen_ = true;
    return;
  }
  if (mode_ == kKtf) QueueEvent(tokenOffset_, kParagraphEvent);
  paragraphEmitted_ = true;
}

bool HtmlTokenizer::InLessDash(int c) {
  if (c == '-') {
    // The "!" of "<!--" is no text: a comment cut off by the end of the
    // input leaves nothing behind.
    buffer_.clear();
    state_ = kComment;
  } else {
    Append('-');
    Append(static_cast<char>(c));
    state_ = kTagName;
  }
  return false;
}

bool HtmlTokenizer::InTextOnly(int c) {
  if (c == '<') {
    ReleaseHeldStartTag();
    state_ = kTagName;
  } else if (!IsSpace(c) || !buffer_.empty()) {
    Append(static_cast<char>(c));
  }
  return false;
}
