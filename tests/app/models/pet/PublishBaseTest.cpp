// Server-push listeners: one bus name each, a model, the callback, and dropping them.
#include <gtest/gtest.h>

#include "src/app/network/publish/PublishBase.h"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

// The bus is installed before the test body creates a publisher and removed after those local
// publishers are gone.
class PublishTest : public ::testing::Test {
 public:
  void SetUp() override { installService(&bus); }
  void TearDown() override { installService(static_cast<MsgManager*>(nullptr)); }
  MsgManager bus;
};

TEST_F(PublishTest, DefaultNamesModelsAndCallbacks) {
  std::vector<std::string> heard;
  auto note = [&](PublishBase& p) { heard.push_back(p.getName() + "=" + p.getResponseModel().dump()); };
  PublishAchievement a(note);
  PublishActivityAddCount b(note);
  PublishMarqueeInfo c(note);
  PublishTask d(note);
  PublishTitle e(note);
  PublishUserGold f(note);
  PublishUserItems g(note);
  PublishVipPointChange h(note);
  EXPECT_EQ(h.getName(), "on_usr_vip");
  sendMsg("ON_USER_GOLD", Json{{"data", {{"gold", 5}}}});  // names match without regard to case
  sendMsg("on_sys_marquee_info", Json::object());
  sendMsg("on_title", Json::object());
  // The same empty message leaves {} as the marquee's model but null as the title's, so the model
  // made from a message without data depends on the class. The publishers whose names were not
  // sent stay silent.
  EXPECT_EQ(heard, (std::vector<std::string>{"on_user_gold={\"gold\":5}", "on_sys_marquee_info={}", "on_title=null"}));
}

TEST_F(PublishTest, TwoPublishersOnOneNameBothFireUntilCleared) {
  int calls = 0;
  PublishTask one([&](PublishBase&) { ++calls; });
  PublishTask two([&](PublishBase&) { ++calls; }, "on_usr_task");
  PublishTask silent(nullptr);
  sendMsg("on_usr_task", Json{{"data", 1}});
  // One message gives two calls: the default name and the name passed explicitly are the same.
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(silent.getResponseModel().is_null());  // no callback: nothing kept
  one.clearEventListener();
  sendMsg("on_usr_task", Json{{"data", 2}});
  // Only the second publisher still listens, so the count rises by one; the cleared one keeps its
  // last model, 1.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(two.getResponseModel(), 2);
  EXPECT_EQ(one.getResponseModel(), 1);
}

}  // namespace
}  // namespace app
