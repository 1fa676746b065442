// New content of a document stored on the server by the client as the
// program starts it: the bytes go up over a data connection and the server
// sends them back afterwards.
#include <gtest/gtest.h>

#include <string>

#include "app/history/nav_history.h"
#include "app/support/shell_fixture.h"
#include "core/objects/document.h"
#include "core/stores/store.h"
#include "net/open/open_by_address.h"
#include "support/temp_dir.h"

namespace app_test {
namespace {

class ContentStore : public ShellTest {
 protected:
  // The document's content as the server sends it now.
  static std::string ServerContent(const Ref<KXObject>& doc) {
    std::string bytes;
    Ref<Store> store = doc->getStore();
    StoreEntry* entry = store ? store->openRequest(doc, kRequestRead, nullptr, CString()) : nullptr;
    if (!entry) return "<no transfer>";
    char buffer[kTransferChunk];
    int n;
    while ((n = store->readRequest(entry, buffer, sizeof buffer)) > 0) bytes.append(buffer, n);
    store->closeRequest(entry);
    return bytes;
  }
};

TEST_F(ContentStore, ALoggedInUserStoresNewContentFromMemoryAndFromAFile) {
  ini["CONNECT"]["Login"] = "alice";
  ini["CONNECT"]["Password"] = "stargazer";
  StartAndLogIn();
  const Ref<KXObject> doc = fetchObject("0x00000121", Ref<Store>());
  auto* document = dynamic_cast<Document*>(doc.get());
  ASSERT_NE(document, nullptr);

  const std::string note = "Mercury, observed again tonight.";
  EXPECT_TRUE(document->storeContentFromMemory(note.data(), static_cast<std::int32_t>(note.size())));
  EXPECT_EQ(ServerContent(doc), note);

  testing_support::TempDir dir;
  std::string text(20000, ' ');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  const std::string file = dir.write("mercury.ktf", text);
  EXPECT_TRUE(document->storeContentFromFile(file.c_str()));
  EXPECT_EQ(ServerContent(doc), text);
  EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());
}

}  // namespace
}  // namespace app_test
