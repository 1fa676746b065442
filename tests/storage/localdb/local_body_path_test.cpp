// A document's body is found where the "Path=" value of its record says,
// in each form the value is written in: in the data set's data space, or in
// a local file. A value whose numbers do not fit the data space names no
// body, rather than another document's bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/stores/store.h"
#include "storage/localdb/local_database.h"
#include "support/local_db.h"

namespace {

using localdb_testing::LocalDb;

class LocalBodyPath : public ::testing::Test {
 protected:
  // The body read through a document whose "Path=" value is `path`;
  // "<none>" when no request opens.
  std::string Read(const std::string& path) {
    Ref<KXObject> doc = local.insert(
        "Type=Document\nDocumentType=text\nName=doc" + std::to_string(++made) + "\nTitle=en:A text\n", shelf);
    EXPECT_TRUE(local.db().modifyAttributes(doc, "Path", CString(("Path=" + path).c_str())));
    StoreEntry* request = local.db().openRequest(doc, kRequestRead, nullptr, CString());
    if (!request) return "<none>";
    std::string out;
    char buffer[64];
    for (int n; (n = local.db().readRequest(request, buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    local.db().closeRequest(request);
    return out;
  }
  static std::string Hex(const char* format, std::uint64_t a, std::uint64_t b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<unsigned long long>(a), static_cast<unsigned long long>(b));
    return text;
  }

  LocalDb local;
  Ref<KXObject> shelf = local.collection("shelf", nullptr);
  int made = 0;
};

TEST_F(LocalBodyPath, EachWrittenFormFindsItsBodyAndNumbersBeyondTheDataSpaceFindNone) {
  const std::uint32_t lion = local.appendTextBody("Lion\n@1\n");
  const std::uint32_t lynx = local.appendTextBody("Lynx and owl\n@1\n");
  const std::string file = local.dir().write("comet.txt", "Comet tails\n");
  struct Case {
    std::string path;
    std::string body;
  };
  const Case cases[] = {
      {Hex("LD0x%08llx 0x%08llx", lynx, 4), "Lynx"},
      {Hex("LD%llx %llX", lynx, 8), "Lynx and"},
      {Hex("LD 0X%llx\t%llx", lynx, 4), "Lynx"},
      // Without a size: an entry, up to its end mark.
      {Hex("LD0x%08llx", lion), "Lion\n"},
      {"LD0xffffffff 0xffffffff", ""},
      // The position of the second body with a bit above 32 bits, and one
      // that is negative: neither is the second body nor the first.
      {Hex("LD0x%llx 0x4", lynx + 0x100000000ull), "<none>"},
      {Hex("LD-0x%llx 0x4", 0x100000000ull - lynx), "<none>"},
      {Hex("LD0x%08llx 0x%llx", lynx, 0x100000004ull), "<none>"},
      // A local file, its size with or without "0x".
      {"LF" + file + " 0x00000005", "Comet"},
      {"LF" + file + " b", "Comet tails"},
      {"LF" + file + " -5", "<none>"},
      {"LF" + file, "<none>"},
      {"LD", "<none>"},
      {"LDx 4", "<none>"},
      {"XY0x0 0x4", "<none>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.path), c.body) << c.path;
}

}  // namespace
