// The items the tokenizer makes: words and their text, tags looked up in
// the tag table with their known attributes, entities decoded, diagnostics;
// and the elements that are open.
#include <algorithm>
#include <cstring>

#include "text/tokenizer/entity_name.h"
#include "text/tokenizer/html_tokenizer.h"

namespace {

// Names longer than this are in no tag table and name no known attribute.
constexpr size_t kLongestName = 16;

// The name upper-cased into `out` (kLongestName bytes); false when it is
// longer than any known name.
bool UpperName(std::string_view name, char* out) {
  if (name.size() > kLongestName) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    out[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return true;
}

// A tag table's names as strings, made once: events and pairs copy them
// instead of measuring C strings, and attribute names are compared by
// length first.
struct TagNames {
  explicit TagNames(const TagTable& table) {
    for (int row = 0; row < table.count; ++row) {
      const TagRow& r = table.rows[row];
      start.emplace_back(r.name);
      end.emplace_back(CString("~") + r.name);
      attributes.emplace_back(r.attributes, r.attributes + r.attributeCount);
    }
  }
  std::vector<CString> start;
  std::vector<CString> end;
  std::vector<std::vector<CString>> attributes;
};

const TagNames& NamesOf(const TagTable& table) {
  static const TagNames html(HtmlTags());
  static const TagNames ktf(KtfTags());
  return &table == &KtfTags() ? ktf : html;
}

}  // namespace

void HtmlTokenizer::ClearOpenElements() {
  std::fill(openByRow_.begin(), openByRow_.end(), 0);
  std::fill(std::begin(openByClass_), std::end(openByClass_), 0);
  openCount_ = 0;
}

const CString HtmlTokenizer::kWordEvent("Word");
const CString HtmlTokenizer::kEndWordEvent("~Word");
const CString HtmlTokenizer::kWordSpaceEvent("WordSpace");
const CString HtmlTokenizer::kBreakEvent("BR");
const CString HtmlTokenizer::kParagraphEvent("KTFParagraph");

void HtmlTokenizer::QueueEvent(LONG at, const CString& name) { queue_.append(new TokenEvent(at, name)); }

void HtmlTokenizer::FlushWord(bool close) {
  if (buffer_.empty()) {
    if (wordOpen_ && (closeWordPending_ || close)) {
      QueueEvent(wordStart_, kEndWordEvent);
      wordOpen_ = closeWordPending_ = false;
    }
    return;
  }
  if (!wordOpen_) {
    QueueEvent(wordStart_, kWordEvent);
    wordOpen_ = true;
  }
  queue_.append(new TextToken(wordStart_, CString(std::string_view(buffer_)), owner_));
  itemComplete_ = true;
  if (closeWordPending_ || close) {
    QueueEvent(tokenOffset_, kEndWordEvent);
    wordOpen_ = closeWordPending_ = false;
  }
  buffer_.clear();
  wordStart_ = tokenOffset_;
}

void HtmlTokenizer::Diagnose(const char* message) {
  queue_.append(new TokenDiagnostic(wordStart_, line_, column_, CString(message)));
}

void HtmlTokenizer::ResolveEntity() {
  const int code = DecodeEntityName(buffer_);
  if (code > 0) {
    buffer_.assign(1, static_cast<char>(code));
    FlushWord(false);
    return;
  }
  Diagnose("Unknown Entity");
  buffer_.insert(buffer_.begin(), '&');
}

void HtmlTokenizer::LookupTag() {
  char upper[kLongestName];
  const int index =
      UpperName(buffer_, upper) ? table_->Find(std::string_view(upper, buffer_.size())) : markup::kUnknownTag;
  tagIndex_ = index;
  if (index == markup::kUnknownTag) {
    tag_ = nullptr;
    return;
  }
  tag_ = &table_->rows[index];
  buffer_.clear();
  for (int i = 0; i < tag_->attributeCount; ++i) present_[i] = false;
  attribute_ = -1;
}

void HtmlTokenizer::LookupAttribute() {
  attribute_ = -1;
  char upper[kLongestName];
  if (tag_ && UpperName(buffer_, upper)) {
    const std::string_view name(upper, buffer_.size());
    const std::vector<CString>& names = NamesOf(*table_).attributes[static_cast<size_t>(tagIndex_)];
    for (int i = 0; i < tag_->attributeCount; ++i) {
      if (name == names[static_cast<size_t>(i)].view()) {
        attribute_ = i;
        present_[i] = true;
        values_[i].Empty();
        break;
      }
    }
  }
  if (attribute_ < 0) unknownAttributes_ += buffer_;
  buffer_.clear();
}

void HtmlTokenizer::StoreAttributeValue() {
  if (attribute_ >= 0) {
    values_[attribute_] = CString(std::string_view(buffer_));
  } else {
    unknownAttributes_ += buffer_;
    unknownAttributes_ += ' ';
  }
  buffer_.clear();
}

void HtmlTokenizer::FinishTag() {
  state_ = kText;
  buffer_.clear();
  unknownAttributes_.clear();
  itemComplete_ = true;
  wordOpen_ = closeWordPending_ = false;
}

void HtmlTokenizer::EmitStartTag() {
  if (!tag_) {
    Diagnose("Unknown Tag");
    FinishTag();
    return;
  }
  const TagNames& names = NamesOf(*table_);
  const auto row = static_cast<size_t>(tagIndex_);
  auto event = std::make_unique<TokenEvent>(wordStart_, names.start[row]);
  for (int i = 0; i < tag_->attributeCount; ++i) {
    if (present_[i]) event->AddPair(names.attributes[row][static_cast<size_t>(i)], values_[i]);
  }
  contentClass_ = tag_->contentClass;
  ++openByClass_[contentClass_];
  ++openCount_;
  ++openByRow_[row];
  if (contentClass_ == markup::kTextOnly) {
    held_ = std::move(event);
    buffer_.clear();
    state_ = kTextOnly;
    return;
  }
  const LONG at = event->start;
  queue_.append(event.release());
  const bool literal = contentClass_ == markup::kLiteral;
  if (mode_ == kKtf) {
    const char* n = tag_->name;
    if (n[0] == 'H' && n[1] >= '0' && n[1] <= '6' && n[2] == '\0') {
      const char title[] = {'H', n[1], 'T', '\0'};
      QueueEvent(at, CString(title));
    }
  }
  FinishTag();
  skipLineEnd_ = literal;
}

void HtmlTokenizer::QueueTab() {
  auto tab = std::make_unique<TokenEvent>(tokenOffset_, CString("TAB"));
  tab->AddPair("TO", "PRE_TAB");
  queue_.append(tab.release());
}

// The text of a text-only element is complete: it rides on the start tag,
// which comes out now.
void HtmlTokenizer::ReleaseHeldStartTag() {
  if (held_) {
    held_->AddPair("INFOTEXT", CString(std::string_view(buffer_)));
    queue_.append(held_.release());
  }
  buffer_.clear();
  unknownAttributes_.clear();
}

void HtmlTokenizer::EmitEndTag() {
  if (!tag_) {
    Diagnose("Unknown Tag");
  } else {
    const auto row = static_cast<size_t>(tagIndex_);
    if (openByRow_[row] > 0) {
      --openByRow_[row];
      --openByClass_[tag_->contentClass];
      --openCount_;
    }
    queue_.append(new TokenEvent(wordStart_, NamesOf(*table_).end[row]));
  }
  contentClass_ = openByClass_[markup::kLiteral] > 0 ? markup::kLiteral : markup::kNormal;
  FinishTag();
}
