// fuzz-libs: zemra_app
// Files of object records from arbitrary bytes, opened as the framework's
// viewer document opens them: every record handed to the owner is a run of
// non-empty lines each ended by "\n", no line longer than the limit, and
// together they hold no more than the file did (and the line end a last
// line may lack).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/documents/viewer_document.h"

namespace {

struct CheckingOwner : ViewerDocumentOwner {
  void CreateObject(const AttrRecord& record) override {
    const std::string text = record.text().str();
    if (text.empty() || text.back() != '\n') std::abort();
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find('\n', start);
      const std::size_t length = end - start;
      if (length == 0 || length > static_cast<std::size_t>(CViewerDocument::kMaxLine)) std::abort();
      start = end + 1;
    }
    bytes += text.size();
  }
  void RemoveChild(CViewerDocument*) override {}
  std::size_t bytes = 0;
};

// One file for the whole run, in a folder of this process that goes with
// the process.
std::string gFolder;

void RemoveFolder() {
  std::remove((gFolder + "/records.kxl").c_str());
  rmdir(gFolder.c_str());
}

const std::string& InputPath() {
  static const std::string path = [] {
    char folder[] = "/tmp/fuzz_viewer_document.XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    gFolder = folder;
    std::atexit(RemoveFolder);
    return gFolder + "/records.kxl";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(InputPath().c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  CheckingOwner owner;
  {
    CViewerDocument document;
    document.SetOwner(&owner);
    (void)document.OnOpenDocument(InputPath().c_str());
    document.SetOwner(nullptr);
  }
  // A last line without its line end gains one.
  if (owner.bytes > size + 1) std::abort();
  return 0;
}
