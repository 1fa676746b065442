// The tokenizer's reading: the stream, the queue of items, and the loop
// that feeds characters to the states. Bytes are read straight from the
// stream buffer's window, and runs that only lengthen what is being read
// (the letters of a word, blanks between words, a tag's name, an attribute
// value) are taken whole instead of character by character.
#include <algorithm>
#include <climits>

#include "framework/progress_reporter.h"
#include "text/html_tokenizer.h"
#include "text/html_tokenizer_chars.h"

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

}  // namespace

TokenSource::~TokenSource() = default;
NamedValueSource::~NamedValueSource() = default;

HtmlTokenizer::HtmlTokenizer(int mode, LONG owner)
    : mode_(mode), table_(mode == kKtf ? &KtfTags() : &HtmlTags()), owner_(owner) {
  openByRow_.resize(static_cast<size_t>(table_->count));
  buffer_.reserve(64);
}

HtmlTokenizer::~HtmlTokenizer() { queue_.clearAndDelete(); }

void HtmlTokenizer::SetStream(std::istream* stream) {
  offset_ = -1;
  stream_ = stream;
  total_ = 0;
  if (!stream_) return;
  const std::istream::pos_type here = stream_->tellg();
  if (here == std::istream::pos_type(-1)) return;
  stream_->seekg(0, std::ios::end);
  const std::istream::pos_type end = stream_->tellg();
  if (end != std::istream::pos_type(-1)) total_ = static_cast<LONG>(std::min<std::streamoff>(end, 0x7fffffff));
  stream_->seekg(here);
}

void HtmlTokenizer::Reset(std::istream* stream) {
  SetStream(stream);
  state_ = kText;
  column_ = 0;
  line_ = 1;
  wordOpen_ = closeWordPending_ = false;
  firstLineFeedSeen_ = paragraphEmitted_ = false;
  skipLineEnd_ = false;
  tokenOffset_ = -1;
  buffer_.clear();
  unknownAttributes_.clear();
  held_.reset();
  ClearOpenElements();
  contentClass_ = markup::kNormal;
}

void HtmlTokenizer::QueueItem(std::unique_ptr<TokenItem> item) {
  if (item) queue_.append(item.release());
}

void HtmlTokenizer::PushBack(std::unique_ptr<TokenItem> item) {
  if (item) queue_.prepend(item.release());
}

void HtmlTokenizer::Requeue(std::unique_ptr<TokenItem> item) { PushBack(std::move(item)); }

LONG HtmlTokenizer::PeekOffset() {
  std::unique_ptr<TokenItem> item = NextToken();
  if (!item) return kNoMoreItems;
  const LONG at = item->start;
  PushBack(std::move(item));
  return at;
}

std::unique_ptr<TokenItem> HtmlTokenizer::NextToken() {
  if (ListElement* e = queue_.popFront()) return std::unique_ptr<TokenItem>(static_cast<TokenItem*>(e));
  if (!stream_) return nullptr;
  itemComplete_ = false;
  while (!itemComplete_ && stream_->good() && ReadWindow()) {
  }
  ReportProgress();
  ListElement* e = queue_.popFront();
  return std::unique_ptr<TokenItem>(static_cast<TokenItem*>(e));
}

// Feeds the bytes of the stream buffer's window to the states until an item
// is complete or the window is used up; false at the end of the input
// (what was still being read is finished).
bool HtmlTokenizer::ReadWindow() {
  if (offset_ < 0) {
    const std::istream::pos_type p = stream_->tellg();
    offset_ = p == std::istream::pos_type(-1) ? 0 : static_cast<LONG>(p);
  }
  const bool startsWord = state_ == kText || state_ == kLiteralSpace || state_ == kSpaceRun;
  std::streambuf* in = stream_->rdbuf();
  if (!in || in->sgetc() == kEof) {
    tokenOffset_ = offset_;
    if (buffer_.empty() && startsWord) wordStart_ = offset_;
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
    if (buffer_.empty() && (state_ == kText || state_ == kLiteralSpace || state_ == kSpaceRun)) wordStart_ = at;
    if (!skipLineEnd_) {
      const size_t run = TakeRun(p, end);
      if (run > 0) {
        p += run;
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

// The bytes from `at` that the current state only appends (or passes
// over): taken at once, their count returned. None of them ends a line.
size_t HtmlTokenizer::TakeRun(const char* at, const char* end) {
  using namespace html_tokenizer_chars;
  std::uint8_t run = 0;
  bool append = true;
  switch (state_) {
    case kText:
      if (mode_ == kPlain) return 0;
      run = kWordBytes;
      break;
    case kSpaceRun:
      run = kBlankBytes;
      append = false;
      break;
    case kTagName:
      if (contentClass_ == markup::kVerbatim) return 0;
      run = kNameBytes;
      break;
    case kEndTagName:
      run = kNameBytes;
      break;
    case kAttributeName:
      run = kAttributeNameBytes;
      break;
    case kUnquotedValue:
      run = kUnquotedBytes;
      break;
    case kSingleQuoted:
      run = kSingleQuotedBytes;
      break;
    case kDoubleQuoted:
      run = kDoubleQuotedBytes;
      break;
    case kComment:
      run = kCommentBytes;
      append = false;
      break;
    default:
      return 0;
  }
  const char* p = at;
  while (p < end && (kTables.runs[static_cast<unsigned char>(*p)] & run) != 0) ++p;
  const size_t n = static_cast<size_t>(p - at);
  if (append) buffer_.append(at, n);
  column_ += static_cast<LONG>(n);
  return n;
}

void HtmlTokenizer::ReportProgress() {
  // An empty stream has no fraction to report.
  if (progress_ && total_ > 0) {
    const float f = static_cast<float>(offset_) / static_cast<float>(total_);
    if (f > progress_->fraction()) progress_->SetFractionValue(f);
  }
}
