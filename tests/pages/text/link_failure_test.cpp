// What the user is told about a link that leads nowhere: the box names the
// address (or says the link has none) and why, on one line of the logbook
// too, whatever line ends the address holds.
#include "pages/text/link_failure.h"

#include <gtest/gtest.h>

#include <string>

#include "core/stores/store_registry.h"
#include "pages/support/pages_fixture.h"
#include "win/user.h"

namespace {

using LinkFailure = pages_test::PagesTest;

TEST_F(LinkFailure, TheBoxAndTheLogbookNameTheAddressAndTheReason) {
  ClearOpenStores();
  struct Case {
    const char* address;
    const char* box;
  };
  const Case cases[] = {
      {"http://www.example.org/",
       "Cannot follow the link to \"http://www.example.org/\".\nThis client fetches "
       "documents of other servers only through a Korvex server, and the data source in "
       "use is not one."},
      {"mailto:ida@quay.example", "Cannot follow the link to \"mailto:ida@quay.example\".\nThis client sends no mail."},
      {"korvex:nowhere", "Cannot follow the link to \"korvex:nowhere\".\nThe data source has no object of that name."},
      {"0x00000999", "Cannot follow the link to \"0x00000999\".\nThe data source has no object of that name."},
      {"", "Cannot follow the link.\nThe link names no destination."},
      {"gopher://a\nb",
       "Cannot follow the link to \"gopher://a b\".\nThis client fetches documents of other servers "
       "only through a Korvex server, and the data source in use is not one."},
  };
  for (const Case& c : cases) {
    win::ClearMessageBoxLog();
    ReportUnfollowableLink(c.address);
    ASSERT_EQ(win::MessageBoxLog().size(), 1u) << c.address;
    EXPECT_EQ(win::MessageBoxLog()[0].text, c.box);
  }
  int told = 0;
  for (const std::string& line : LogLines()) told += line.rfind("Cannot follow the link", 0) == 0;
  EXPECT_EQ(told, static_cast<int>(std::size(cases)));
  win::ClearMessageBoxLog();
}

}  // namespace
