// Which version replies the launcher takes: only one that names a game server and numeric data
// versions; anything else counts as a failed request.
#include <gtest/gtest.h>

#include "src/launch/LaunchMain.h"

namespace {

using launch::LaunchJson;

TEST(VersionReply, TakesOnlyAReplyWithAServerAndNumericVersions) {
  const LaunchJson server = LaunchJson::array({{{"addr", "ws://a/"}, {"wt", 1}}});
  struct Case {
    const char* what;
    LaunchJson reply;
    bool taken;
  };
  // Each refused object differs from the good reply in one field, so a failure points at a single
  // rule. A sole server of weight 0 counts as no server. 1ull << 40 is 1099511627776, a proper
  // number but too large for 32 bits.
  const Case cases[] = {
      {"good", {{"login_list", server}, {"data_ver_num", 3}}, true},
      {"with customisation version", {{"login_list", server}, {"data_ver_num", 3}, {"cust_ver_num", 2}}, true},
      {"no server list", {{"data_ver_num", 3}}, false},
      {"weights of 0", {{"login_list", {{{"addr", "ws://a/"}, {"wt", 0}}}}, {"data_ver_num", 3}}, false},
      {"empty address", {{"login_list", {{{"addr", ""}, {"wt", 1}}}}, {"data_ver_num", 3}}, false},
      {"text version", {{"login_list", server}, {"data_ver_num", "3"}}, false},
      {"negative version", {{"login_list", server}, {"data_ver_num", -1}}, false},
      {"huge version", {{"login_list", server}, {"data_ver_num", 1ull << 40}}, false},
      {"text customisation version", {{"login_list", server}, {"data_ver_num", 3}, {"cust_ver_num", "x"}}, false},
      {"not an object", LaunchJson::array(), false},
  };
  for (const auto& c : cases) {
    auto taken = launch::LaunchMain::takeVersionReply(c.reply);
    EXPECT_EQ(taken.has_value(), c.taken) << c.what;
    // A refused reply comes back empty, so there is nothing to look into.
    if (taken) {
      // None of the replies above holds a code; takeVersionReply() adds it to those it takes.
      EXPECT_EQ((*taken)["code"], 200) << c.what;
    }
  }
}

}  // namespace
