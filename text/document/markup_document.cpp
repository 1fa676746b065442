#include "text/document/markup_document.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "core/records/attr_record.h"
#include "text/anchors/anchor_definitions.h"
#include "text/anchors/anchor_range.h"
#include "text/atom/atom.h"
#include "text/build/build_listener.h"
#include "text/definitions/definition_set.h"
#include "text/definitions/style_definition.h"
#include "text/document/document_view.h"
#include "text/document/insertions.h"
#include "text/tokenizer/token_items.h"
#include "text/tokenizer/token_source.h"

DocumentView::~DocumentView() = default;

const StyleDefinition& MarkupDocument::BasisStyle() {
  static const StyleDefinition basis(TextStyle::Default(), "BasisStyle");
  return basis;
}

MarkupDocument::MarkupDocument(const CString& recordText, std::unique_ptr<TokenSource> tokens,
                               DefinitionSet* definitions, const DocumentResources& resources, BYTE flag)
    : viewer_(
          &anchorRanges_, &anchorRecords_, &tabSettings_,
          ViewerDocument::Resources{resources.listener, resources.fileSource, resources.dingbats, resources.factory}, 0,
          flag != 0),
      dispatcher_(definitions),
      recordText_(recordText),
      view_(resources.view),
      progress_(resources.progress) {
  tabSettings_.Append(new TabSettings);
  ReplaceTokens(std::move(tokens));
  ResetSelection();
}

MarkupDocument::~MarkupDocument() {
  stream_.reset();
  tokens_.reset();
  insertions_.clearAndDelete();
  anchorRanges_.clearAndDelete();
}

void MarkupDocument::ReplaceTokens(std::unique_ptr<TokenSource> tokens) {
  tokens_ = std::move(tokens);
  if (tokens_) tokens_->SetProgress(progress_);
}

void MarkupDocument::SetInputStream(std::unique_ptr<std::istream> stream) { stream_ = std::move(stream); }

void MarkupDocument::SetAnchors(const CString& anchorText) {
  // The ranges point into the records: both go together, and the next load
  // places the new ones.
  anchorRanges_.clearAndDelete();
  anchorRecords_.Set(anchorText, AttrRecord(recordText_).getAttribute("GOid="));
  anchorsChanged_ = true;
}

void MarkupDocument::UpdateAnchors(const CString& anchorText) {
  ResetSelection();
  SetAnchors(anchorText);
  // A built document is loaded again, so that its anchors are placed anew.
  if (GetRoot() && stream_) Load(lastTarget_, CString(), true);
}

int MarkupDocument::LoadWithColor(BYTE red, BYTE green, BYTE blue, LONG scale, BuildTarget* target, bool fresh) {
  DefinitionSet* definitions = dispatcher_.Definitions();
  StyleDefinition* color = definitions ? definitions->GetColorStyle(red, green, blue, scale) : nullptr;
  return Load(target, color ? color->name : CString(), fresh);
}

int MarkupDocument::Load(BuildTarget* target, const CString& definitionName, bool fresh) {
  // A paused build reads on from where the stream is: it ends first.
  if (Loading()) FinishLoad();
  ResetSelection();
  if (!stream_) return 0;
  ApplyRecordSettings();
  stream_->clear();
  stream_->seekg(streamStart_, std::ios::beg);
  stream_->clear();
  return Build(target, definitionName, fresh, false);
}

void MarkupDocument::ApplyRecordSettings() {
  AttrRecord record(recordText_);
  CString base = record.getAttribute("Base=");
  CString protocol = record.getAttribute("Protocol=");
  if (base.IsEmpty() && !protocol.IsEmpty()) {
    base = protocol + "://" + record.getAttribute("Host=");
    CString port = record.getAttribute("Port=");
    if (!port.IsEmpty()) base += ":" + port;
    base += record.getAttribute("Path=");
    CString fragment = record.getAttribute("Fragment=");
    if (!fragment.IsEmpty()) base += "#" + fragment;
  }
  // Stored where the tokenizer looks for the base of relative links.
  if (!base.IsEmpty()) viewer_.Setup().SetName(NamedValueSource::kReferenceBase, base);

  static const struct {
    const char* key;
    int index;
  } kBodyColors[] = {{"Body=bgcolor=", 0}, {"Body=text=", 1}, {"Body=link=", 8}, {"Body=vlink=", 4}};
  for (const auto& c : kBodyColors) {
    DWORD rgb = 0;
    CString value = record.getAttribute(c.key);
    if (!value.IsEmpty() && ParseHexColor(value, rgb))
      viewer_.Setup().SetColorPair(c.index, ColorRecord::FromRgbNumber(rgb));
  }
  streamStart_ = static_cast<LONG>(std::strtol(record.getAttribute("BodyOffset=").c_str(), nullptr, 0));
}

int MarkupDocument::Build(BuildTarget* target, const CString& definitionName, bool fresh, bool ktf) {
  restyledAtEndFrom_ = -1;
  const StyleDefinition* basis = &BasisStyle();
  bool begun = fresh ? viewer_.BeginBuild(0, basis, target) : viewer_.ContinueBuild(0, basis, target);
  if (!definitionName.IsEmpty()) dispatcher_.OpenDefinition(viewer_, definitionName);
  if (!begun || !tokens_) return 0;
  pass_ = std::make_unique<BuildPass>();
  BuildPass& pass = *pass_;
  pass.target = viewer_.GetBuilder().Target();
  pass.ktf = ktf;
  lastTarget_ = pass.target;

  anchorRanges_.clearAndDelete();
  // What the last build made of the text (the records of links written in
  // it, the named anchors) went with its ranges: this one makes it again,
  // and only the server's records are woven in.
  anchorRecords_.DropAppended();
  viewer_.GetAnchorDefinitions().ForgetNamedAnchors();
  // Every load weaves in all the anchors: the insertions are used up as the
  // stream passes them.
  RebuildInsertions(insertions_, anchorRecords_);
  anchorsChanged_ = false;
  tokens_->Reset(stream_.get());

  // Insertions at the very start come first, in list order.
  std::vector<Insertion*> atStart;
  while (auto* first = static_cast<Insertion*>(insertions_.first())) {
    if (first->position != 0) break;
    insertions_.popFront();
    atStart.push_back(first);
  }
  for (auto it = atStart.rbegin(); it != atStart.rend(); ++it) {
    std::unique_ptr<Insertion> insertion(*it);
    if (std::unique_ptr<TokenItem> item = insertion->MakeItem(*tokens_)) tokens_->Requeue(std::move(item));
  }

  pass.nextReport = firstContentReport_;
  // A document shown while it is built gives its anchors their styles as
  // their atoms are complete, before a report lays those out: styled only
  // at the end, every paragraph with a link would be laid out twice. Not
  // where an anchor ended before may be ended again (by a server's anchor
  // or an end by link), as its style would then miss the rest.
  const DefinitionSet* definitions = dispatcher_.Definitions();
  pass.styleAsBuilt = view_ && insertions_.isEmpty() && definitions && !definitions->EndsAnchorsByLink();
  return RunBuild(pauseWhenShown_ && view_, kWholeText);
}

int MarkupDocument::ContinueLoad(LONG bytes) {
  if (!pass_) return kLoadComplete;
  const LONG from = pass_->last;
  return RunBuild(false, bytes >= kWholeText - from ? kWholeText : from + std::max<LONG>(bytes, 1));
}

int MarkupDocument::RunBuild(bool untilShown, LONG stopAt) {
  BuildPass& pass = *pass_;
  AnchorDefinitions& anchors = viewer_.GetAnchorDefinitions();
  for (;;) {
    std::unique_ptr<TokenItem> item = tokens_->NextToken();
    if (!item) break;
    const LONG start = item->start;
    // Where the next item starts matters only to an insertion still to
    // come: looking ahead costs the tokenizer a push back for every item.
    const LONG next = insertions_.isEmpty() ? kNoMoreItems : tokens_->PeekOffset();
    if (pass.ktf) {
      if (item->Kind() == kEventItem && static_cast<TokenEvent*>(item.get())->name == "KTFParagraph") {
        // A paragraph break right after an anchor only separates words.
        const char* name = pass.lastAnchor == start ? "WordSpace" : "P";
        tokens_->Requeue(std::unique_ptr<TokenItem>(new TokenEvent(start, name)));
        continue;
      }
      pass.lastAnchor = item->Kind() == kAnchorItem ? start : -1;
    }
    auto due = [&](Insertion* insertion) { return insertion && insertion->Due(start, next); };
    auto* first = static_cast<Insertion*>(insertions_.first());
    if (due(first)) {
      do {
        insertions_.popFront();
        std::unique_ptr<Insertion> insertion(first);
        tokens_->PushBack(std::move(item));
        item = insertion->MakeItem(*tokens_);
        if (!item) break;
        first = static_cast<Insertion*>(insertions_.first());
      } while (due(first) && !first->WrappedItem());
      if (!item) continue;
    }
    dispatcher_.Dispatch(*item, viewer_, *tokens_, *this, pass.target, this);
    pass.last = item->start;
    if (view_ && pass.last >= pass.nextReport) {
      if (pass.styleAsBuilt)
        pass.styledThrough = anchors.ApplySettledAnchorStyles(viewer_.GetRoot(), pass.styledThrough,
                                                              viewer_.GetBuilder().SettledBefore());
      view_->ContentAdded(*this, pass.last);
      pass.nextReport = pass.last < kLastContentReport ? 2 * pass.last : 0x7FFFFFFF;
      if (untilShown && view_->ShowsFullWindow()) return kLoadPaused;
    }
    // Between items the tree is whole: a pause leaves nothing half made.
    if (pass.last >= stopAt) return kLoadPaused;
  }
  const LONG result = viewer_.EndBuild(pass.last);
  // Where the anchors styled only now begin: what a view showed of them
  // before is drawn again.
  for (ListElement* e = pass.styledThrough ? pass.styledThrough->next() : anchorRanges_.first(); e; e = e->next()) {
    const LONG from = static_cast<AnchorRange*>(e)->Start().Number();
    if (restyledAtEndFrom_ < 0 || from < restyledAtEndFrom_) restyledAtEndFrom_ = from;
  }
  anchors.ApplyAnchorStylesAfter(viewer_.GetRoot(), pass.styledThrough);
  pass_.reset();
  return static_cast<int>(result);
}

// ---- Submission

void MarkupDocument::Forward(Form& form, const CString& extra) {
  CString action;
  CString query;
  EncodeFormSubmission(form, action, query);
  if (!extra.IsEmpty()) query += (query.IsEmpty() ? "" : "&") + extra;
  if (view_) view_->ForwardRequest(action, query);
}

void MarkupDocument::Submit(Form& form) { Forward(form, CString()); }

void MarkupDocument::SubmitAt(Form& form, const CString& argument) { Forward(form, argument); }
