// The tokenizer's stream, its queue of items and its progress; the loop
// that feeds the stream's bytes to the states is with the states
// (html_tokenizer_states.cpp).
#include <algorithm>

#include "framework/progress_reporter.h"
#include "text/tokenizer/html_tokenizer.h"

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

void HtmlTokenizer::ReportProgress() {
  // An empty stream has no fraction to report.
  if (progress_ && total_ > 0) {
    const float f = static_cast<float>(offset_) / static_cast<float>(total_);
    if (f > progress_->fraction()) progress_->SetFractionValue(f);
  }
}
