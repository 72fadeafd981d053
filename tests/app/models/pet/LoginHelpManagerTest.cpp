// The help list's channel filter and numbering.
#include <gtest/gtest.h>

#include "src/app/models/login/LoginHelpManager.h"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

// The first list names the channels a row is for, the second those it is kept from. Null means no
// limit in either. Empty lists differ: an empty first list admits no channel, an empty second one
// bars none. When 997 is in both, the exclusion wins. Numbers compare by value, so 997.0 matches,
// while the text "997" neither admits nor bars.
TEST(LoginHelpManager, ChannelFilter) {
  struct Case {
    Json channel, unchannel;
    bool applies;
  };
  for (const Case& c : std::vector<Case>{{nullptr, nullptr, true},
                                         {Json::array({997}), nullptr, true},
                                         {Json::array({1, 2}), nullptr, false},
                                         {Json::array(), nullptr, false},
                                         {Json::array({"997"}), nullptr, false},  // text never matches
                                         {Json::array({997.0}), nullptr, true},
                                         {nullptr, Json::array({997}), false},
                                         {nullptr, Json::array({"997"}), true},
                                         {Json::array({997}), Json::array({997}), false},
                                         {nullptr, Json::array(), true}})
    EXPECT_EQ(LoginHelpManager::applies(c.channel, c.unchannel, 997), c.applies) << c.channel << " " << c.unchannel;
}

TEST(LoginHelpManager, RowsThatApplyAreNumberedOnce) {
  // For channel 997 the first row has no limits and stays, the second is only for channel 5 and
  // drops out, the third bars only channel 6 and stays, and the bare 7 is skipped as it is no row.
  // The two left are renumbered 1 and 2 in place of their table ids 10 and 12.
  Json table = Json::array({{{"id", 10}, {"seq", 3}, {"question", "甲?"}, {"answer", "甲"}, {"extra", 1}},
                            {{"id", 11}, {"question", "乙?"}, {"channel", {5}}},
                            {{"id", 12}, {"question", "丙?"}, {"unchannel", {6}}},
                            7});
  LoginHelpManager::Services services;
  services.configs = [&](std::string_view name) { return name == "FAQConfig" ? &table : nullptr; };
  services.channelId = [] { return std::int64_t{997}; };
  LoginHelpManager m(services);
  const auto& list = m.getLoginHelpDict();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].id, 1);
  EXPECT_EQ(list[0].seq, 3);
  EXPECT_EQ(list[1].id, 2);
  EXPECT_EQ(list[1].question, "丙?");
  // The third row has no answer, and the list gives 0 for it rather than null or empty text.
  EXPECT_EQ(list[1].answer, 0);
  table.clear();
  EXPECT_EQ(m.getLoginHelpDict().size(), 2u);  // built once
}

}  // namespace
}  // namespace app
