// What a user is told when the display named cannot be opened: a server
// that is not there, and a server that runs but lacks the screen named
// (":44.5"), are told apart.
#include <gtest/gtest.h>

#include <string>

#include "display/display.h"
#include "reserved_display.h"
#include "support/tools.h"
#include "xvfb_server.h"

namespace {

TEST(X11Open, AScreenTheServerLacksIsToldAsSuchAndAMissingServerAsUnreachable) {
  x11_test::XvfbServer server;
  std::string error;
  ZEMRA_SKIP_WITHOUT(server.Start(320, 240, &error), error);
  const x11_test::ReservedDisplay nobody;
  ASSERT_FALSE(nobody.name().empty()) << "no display number is free";
  struct Case {
    std::string name;
    std::string told;
  };
  const Case cases[] = {
      {server.name() + ".5",
       "the X server " + server.name() + " runs, but has no screen 5: its only screen is " + server.name() + ".0"},
      {server.name() + ".1", "has no screen 1"},
      {nobody.name(), "the X server " + nobody.name() + " cannot be reached"},
      {nobody.name() + ".5", "the X server " + nobody.name() + ".5 cannot be reached"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(win::display::MakeX11(c.name.c_str(), &why), nullptr) << c.name;
    EXPECT_NE(why.find(c.told), std::string::npos) << c.name << ": " << why;
  }
  // The screen there is opens.
  std::string why;
  EXPECT_NE(win::display::MakeX11((server.name() + ".0").c_str(), &why), nullptr) << why;
}

}  // namespace
