// Global ids as page links and the session write them: both numbers of 32
// bits are read, in either case of the "0x"; a number that needs more bits
// names no object rather than wrapping onto another server's.
#include <gtest/gtest.h>

#include <optional>

#include "net/requests/global_id.h"

namespace {

TEST(GlobalId, BothNumbersAreReadWithinThirtyTwoBits) {
  struct Case {
    const char* text;
    std::optional<GlobalId> expected;
  };
  const Case cases[] = {
      {"0x0a000001 0x00000099", GlobalId{0x0a000001, 0x99}},
      {"0xffffffff 0xffffffff", GlobalId{0xffffffff, 0xffffffff}},
      {"0x0a000001 0x00000000", GlobalId{0x0a000001, 0}},
      {"0XC0A80001   0X7 trailing", GlobalId{0xc0a80001, 7}},
      {"0x-1 0x1", GlobalId{0xffffffff, 1}},
      {"0x100000000 0x1", std::nullopt},
      {"0x10a000001 0x00000099", std::nullopt},
      {"0x0a000001 0x100000099", std::nullopt},
      {"0x0a000001", std::nullopt},
      {"0x0a000001 99", std::nullopt},
      {" 0x0a000001 0x99", std::nullopt},
      {"no numbers here", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<GlobalId> got = ReadGlobalId(c.text);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (!got) continue;
    EXPECT_EQ(got->server, c.expected->server);
    EXPECT_EQ(got->id, c.expected->id);
  }
}

}  // namespace
