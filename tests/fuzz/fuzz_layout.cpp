// fuzz-libs: zemra_layout zemra_text
// Whole documents on arbitrary bytes through the tokenizer, the builder and
// the layout's own atoms, laid out at two fixed widths with fixed metrics,
// drawn, hit-tested and stepped through; and, while each is built, laid
// out and drawn as far as it has come, with its atoms still open, as the
// view shows a document that is loading. Every layout ends, and the tree
// goes with its document.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/containers/named_list.h"
#include "layout/atoms/document_layout.h"
#include "layout/atoms/layout_atom_factory.h"
#include "layout/atoms/text_output.h"
#include "tests/layout/support/fixed_metrics_output.h"
#include "text/build/build_listener.h"
#include "text/definitions/definition_set.h"
#include "text/definitions/tag_definition_table.h"
#include "text/document/document_view.h"
#include "text/document/markup_document.h"
#include "text/tokenizer/html_tokenizer.h"

namespace {

std::string dataFile(const char* name) { return std::string(ZEMRA_SOURCE_DIR) + "/data/" + name; }

using FixedOutput = FixedMetricsOutput;

// Lays out and draws what the build has made so far at each report, on
// the input's one output, as a view draws on its own every time.
struct GrowingView : DocumentView {
  void ForwardRequest(const CString&, const CString&) override {}
  void ContentAdded(MarkupDocument& document, LONG) override;
  FixedOutput* out = nullptr;
};

struct NoPictures : BuildListener {
  void BuildFinished(BuildTarget*, LONG) override {}
  NamedObject* RequestPicture(const CString&, const CString&, const PictureContext*, BuildTarget*, LONG) override {
    return nullptr;
  }
};

struct Shared {
  Shared() {
    for (int i = 0; i < 2; ++i) {
      std::ifstream in(dataFile(i ? "textdefs/KTF.sty" : "textdefs/HTML.sty"));
      definitions[i].Read(in);
    }
  }
  NoPictures pictures;
  GrowingView view;
  LayoutAtomFactory factory;
  DefinitionSet definitions[2];
};

class FuzzDocument : public MarkupDocument {
 public:
  FuzzDocument(bool ktf, Shared& shared)
      : MarkupDocument(CString(), tokens(ktf), &shared.definitions[ktf], resources(shared), 1), ktf_(ktf) {}
  int LoadDocument() {
    if (!Stream()) return 0;
    if (!ktf_) return Load(&target_, CString(), true);
    Stream()->seekg(0);
    return Build(&target_, CString(), true, true);
  }

 private:
  static std::unique_ptr<TokenSource> tokens(bool ktf) {
    return std::make_unique<TagDefinitionTable>(
        CString(dataFile(ktf ? "textdefs/KTF.pri" : "textdefs/HTML.pri").c_str()),
        std::make_unique<HtmlTokenizer>(ktf ? HtmlTokenizer::kKtf : HtmlTokenizer::kHtml));
  }
  static DocumentResources resources(Shared& shared) {
    DocumentResources r;
    r.listener = &shared.pictures;
    r.view = &shared.view;
    r.factory = &shared.factory;
    return r;
  }
  bool ktf_;
  BuildTarget target_;
};

void GrowingView::ContentAdded(MarkupDocument& document, LONG) {
  Atom* root = document.GetRoot();
  if (!root) return;
  root->Reset(1);
  DocumentLayout layout(root);
  layout.Layout(out, 200);
  LayoutRect bounds = layout.Bounds();
  layout.Draw(out, LayoutPoint{0, 0}, LayoutRect::Of(0, 200, 0, bounds.Height()), nullptr);
  std::unique_ptr<Position> hit(layout.HitTest(out, LayoutPoint{60, bounds.Height() / 2}, 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Shared shared;
  // One output for every layout of the input: a new one would start with
  // an empty measurement cache each time, which no view does.
  FixedOutput out;
  shared.view.out = &out;
  const std::string body(reinterpret_cast<const char*>(data), size);
  for (bool ktf : {false, true}) {
    FuzzDocument doc(ktf, shared);
    doc.SetInputStream(std::make_unique<std::istringstream>(body));
    doc.SetFirstContentReport(16);
    doc.LoadDocument();
    // Layouts of the growing tree leave their marks: measured afresh.
    if (doc.GetRoot()) doc.GetRoot()->Reset(1);
    if (!doc.GetRoot()) continue;
    DocumentLayout layout(doc.GetRoot());
    for (LONG width : {640, 40}) {
      layout.Layout(&out, width);
      LayoutRect bounds = layout.Bounds();
      layout.Draw(&out, LayoutPoint{0, 0}, LayoutRect::Of(0, width, 0, bounds.Height()), nullptr);
      std::unique_ptr<Position> hit(layout.HitTest(&out, LayoutPoint{width / 3, bounds.Height() / 2}, 1));
      if (hit) {
        for (int direction = 0; direction < 4; ++direction) delete layout.Step(&out, *hit, direction, 1, 0);
        LayoutRect caret;
        layout.CaretRect(&out, PositionRange(FirstPosition(), *hit), false, caret);
        layout.Text(FirstPosition(), *hit);
      }
    }
  }
  shared.view.out = nullptr;
  return 0;
}
