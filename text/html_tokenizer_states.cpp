// The tokenizer's states, one function each: what one character does in
// the state the tokenizer is in. A state function returns true when the
// character is to be read again in the state it moved to.
#include "text/entity_name.h"
#include "text/html_tokenizer.h"
#include "text/html_tokenizer_chars.h"

using namespace html_tokenizer_chars;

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
    case kText:
      return mode_ == kPlain ? InPlainText(c) : InText(c);
    case kTagName:
      return InTagName(c);
    case kEndTagName:
      return InEndTagName(c);
    case kBeforeAttribute:
      return InBeforeAttribute(c);
    case kAttributeName:
      return InAttributeName(c);
    case kAfterAttributeName:
      return InAfterAttributeName(c);
    case kBeforeValue:
      return InBeforeValue(c);
    case kUnquotedValue:
      return InUnquotedValue(c);
    case kSingleQuoted:
      return InQuotedValue(c, '\'');
    case kDoubleQuoted:
      return InQuotedValue(c, '"');
    case kEntity:
      return InEntity(c);
    case kRestOfEndTag:
      return InRestOfEndTag(c);
    case kUnknownTag:
      return InUnknownTag(c);
    case kComment:
      return InComment(c);
    case kCommentDash:
      return InCommentDash(c);
    case kLiteralSpace:
      return InLiteralSpace(c);
    case kSpaceRun:
      return InSpaceRun(c);
    case kLessDash:
      return InLessDash(c);
    case kTextOnly:
      return InTextOnly(c);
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
  } else if (c == '!') {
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
  if (c == '>') state_ = kText;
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
