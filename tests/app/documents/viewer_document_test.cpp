// The framework's document of object records: which file it reads, how the
// lines become records for the owner, and that it leaves the owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/documents/viewer_document.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

struct RecordingOwner : ViewerDocumentOwner {
  void CreateObject(const AttrRecord& record) override { records.push_back(record.text().str()); }
  void RemoveChild(CViewerDocument* document) override { removed.push_back(document); }
  std::vector<std::string> records;
  std::vector<CViewerDocument*> removed;
};

TEST(ViewerDocument, ShortExtensionsBecomeKxlAndOtherPathsStay) {
  const struct {
    const char* path;
    const char* read;
  } cases[] = {
      {"objects.txt", "objects.kxl"},
      {"C:\\data\\objects.ab", "C:\\data\\objects.kxl"},
      {"objects.", "objects.kxl"},
      {"/tmp/objects.kxl", "/tmp/objects.kxl"},
      // The last "." further back than four characters: unchanged.
      {"/tmp/set.v1/objects", "/tmp/set.v1/objects"},
      {"objects.text", "objects.text"},
      // A dot near the end that belongs to a folder is no extension.
      {"/tmp/a.b/c", "/tmp/a.b/c"},
      {"C:\\a.b\\c", "C:\\a.b\\c"},
      {"objects", "objects"},
  };
  for (const auto& c : cases) EXPECT_STREQ(CViewerDocument::RecordFileName(c.path), c.read) << c.path;
}

class ViewerDocumentFile : public ::testing::Test {
 protected:
  // Opens `name` (which must exist) with a document that hands its records
  // to owner_.
  BOOL Open(const std::string& name) {
    CViewerDocument doc;
    doc.SetOwner(&owner_);
    const BOOL ok = doc.OnOpenDocument(dir_.file(name).c_str());
    doc.SetOwner(nullptr);
    return ok;
  }
  TempDir dir_;
  RecordingOwner owner_;
};

TEST_F(ViewerDocumentFile, OpeningATextFileReadsTheRecordsBesideIt) {
  dir_.write("objects.txt", "ObjectID=0x1\n\n");
  dir_.write("objects.kxl", "ObjectID=0x2\nTitle=en:Two\n\n\n\nObjectID=0x3\n\n");
  EXPECT_TRUE(Open("objects.txt"));
  EXPECT_EQ(owner_.records, (std::vector<std::string>{"ObjectID=0x2\nTitle=en:Two\n", "ObjectID=0x3\n"}));
}

TEST_F(ViewerDocumentFile, AFolderWithADotIsReadUnchanged) {
  dir_.write("set.d/objects", "ObjectID=0x5\n\n");
  EXPECT_TRUE(Open("set.d/objects"));
  EXPECT_EQ(owner_.records, std::vector<std::string>{"ObjectID=0x5\n"});
}

TEST_F(ViewerDocumentFile, LinesBecomeRecords) {
  const std::string longest(CViewerDocument::kMaxLine - 6, 'x');
  const struct {
    const char* name;
    std::string text;
    BOOL ok;
    std::vector<std::string> records;
  } cases[] = {
      {"last record without an empty line", "A=1\n\nB=2\nC=3", TRUE, {"A=1\n", "B=2\nC=3\n"}},
      {"Windows line ends", "A=1\r\nB=2\r\n\r\nC=3\r\n\r\n", TRUE, {"A=1\nB=2\n", "C=3\n"}},
      {"empty file", "", TRUE, {}},
      {"only empty lines", "\n\n\r\n", TRUE, {}},
      {"the longest line", "Title=" + longest + "\r\n\n", TRUE, {"Title=" + longest + "\n"}},
      // Cutting the line would make a record line of its tail.
      {"a line too long", "A=1\n\nTitle=" + longest + "y\nB=2\n\nC=3\n\n", FALSE, {"A=1\n"}},
  };
  for (const auto& c : cases) {
    owner_.records.clear();
    dir_.write("r.kxl", c.text);
    EXPECT_EQ(Open("r.kxl"), c.ok) << c.name;
    EXPECT_EQ(owner_.records, c.records) << c.name;
  }
}

TEST(ViewerDocument, LeavesTheOwnersChildrenWhenItGoes) {
  RecordingOwner owner;
  auto* doc = new CViewerDocument;
  doc->SetOwner(&owner);
  CViewerDocument* const address = doc;
  delete doc;
  ASSERT_EQ(owner.removed.size(), 1u);
  EXPECT_EQ(owner.removed[0], address);
  EXPECT_TRUE(owner.records.empty());
}

TEST(ViewerDocument, IsCreatedByItsRunTimeClass) {
  CObject* made = RUNTIME_CLASS(CViewerDocument)->CreateObject();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CDocument)));
  EXPECT_STREQ(made->GetRuntimeClass()->m_lpszClassName, "CViewerDocument");
  delete made;
}

}  // namespace
