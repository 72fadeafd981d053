/*
 * Drives the lobby controller through scene entries and checks when it offers the registration
 * packet, how it answers reward replies and what survives from one entry to the next. Entry itself
 * runs the start-alert chain, so the tests set the fake progress beforehand: flag 1 keeps the
 * chain from offering anything, while flag 0 with offered unset lets the packet through. Replies
 * and the foreground event are then sent as messages, and results are read from the alert layer,
 * the bridge reports and the progress object.
 */
#include "src/app/controllers/LobbyController.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "src/app/utils/UserDefaultManager.h"
#include "src/app/views/public/AlertLayerBase.h"
#include "tests/app/FakeServices.h"
#include "tests/app/scenes/ScenesTestSupport.h"

namespace app::testing {
namespace {

constexpr int kGotAmountId = 42;

// The progress as the test sets it; the entry time is kept as the process keeps it.
class SetLobbyProgress : public RunLobbyProgress {
 public:
  int newRecvRdFlag() override { return flag; }
  bool registerRwFlag() override { return offered; }
  void setRegisterRwFlag(bool on) override { offered = on; }

  int flag = 0;
  bool offered = false;
};

class LobbyControllerTest : public ScenesTest {
 protected:
  LobbyController* enterLobby() {
    enterScene("LobbyScene");
    return dynamic_cast<LobbyController*>(current()->getController());
  }
  // rfind with start position 0 can match at index 0 alone, so this counts by prefix and ignores
  // whatever follows the colon.
  int rolePlayReports() const {
    return static_cast<int>(std::count_if(bridge->reports.begin(), bridge->reports.end(),
                                          [](const std::string& r) { return r.rfind("role_play:", 0) == 0; }));
  }

  // One object serves the whole test, so offered and the entry time carry over from one
  // enterLobby() to the next.
  InFront<LobbyProgress, SetLobbyProgress> progress;
};

TEST_F(LobbyControllerTest, FirstEntryOffersTheRegistrationPacketOncePerRun) {
  auto* lobby = enterLobby();
  ASSERT_NE(lobby, nullptr);
  EXPECT_TRUE(lobby->getEnableAutoLogin());
  EXPECT_TRUE(progress->offered);
  EXPECT_TRUE(hasAlert(kGotAmountId));
  EXPECT_EQ(rolePlayReports(), 1);

  // The pop-up has to go first, because an open alert would stop the chain before it reaches the
  // offer.
  alerts()->popAllAlertLayer(true);
  step(0.1);
  EXPECT_EQ(lobby->showStartAlert(20), std::nullopt) << "offered already: the guide hook, which gives nothing";
  EXPECT_FALSE(hasAlert(kGotAmountId));

  enterLobby();
  EXPECT_FALSE(hasAlert(kGotAmountId));
  EXPECT_EQ(rolePlayReports(), 1) << "once per process";
}

TEST_F(LobbyControllerTest, PacketStateDecidesTheOffer) {
  struct Case {
    int flag;
    bool offeredBefore;
    // Three outcomes: true when the packet is offered, false when an open alert stops the chain,
    // nullopt when the chain passes on to the guide hook.
    std::optional<bool> result;
  };
  for (const Case c : {Case{0, false, true}, Case{1, false, std::nullopt}, Case{0, true, std::nullopt}}) {
    SCOPED_TRACE(::testing::Message() << "flag " << c.flag << " offered " << c.offeredBefore);
    progress->flag = 1;  // nothing on entry
    auto* lobby = enterLobby();
    // Set after entry, so the explicit call below is the first to meet this case's state.
    progress->flag = c.flag;
    progress->offered = c.offeredBefore;
    EXPECT_EQ(lobby->showStartAlert(0), c.result);
    EXPECT_EQ(hasAlert(kGotAmountId), c.result.has_value());
  }
}

TEST_F(LobbyControllerTest, AnOpenAlertBlocksTheChainUntilTheNextTrigger) {
  progress->flag = 1;
  auto* lobby = enterLobby();
  ASSERT_NE(alerts()->addAlertLayerWithConfig(6), nullptr);
  // The flag now permits an offer, so the open alert is what holds it back; offered stays false
  // and the next trigger can still make the offer.
  progress->flag = 0;
  EXPECT_EQ(lobby->showStartAlert(0), false);
  EXPECT_FALSE(progress->offered);

  alerts()->popAllAlertLayer(true);
  step(0.1);
  ASSERT_EQ(alerts()->getAlertCount(), 0);
  sendMsg("APP_ENTER_FOREGROUND_EVENT");
  EXPECT_TRUE(progress->offered);
  EXPECT_TRUE(hasAlert(kGotAmountId));
}

TEST_F(LobbyControllerTest, RewardRepliesOpenTheAmountPopUpOnlyOnSuccessWithItems) {
  progress->flag = 1;
  enterLobby();
  const json items{{"items", json::array({json{{"id", 202}, {"count", 30}}})}};
  // Each half of the condition fails once: code 500 with items, then code 200 without items.
  sendMsg("responseRecvTaskRw", json{{"code", 500}, {"data", items}});
  sendMsg("responseRecRdBoxRw", json{{"code", 200}, {"data", json::object()}});
  EXPECT_EQ(alerts()->getAlertCount(), 0);
  for (std::string_view name : {"responseRecRdBoxRw", "responseRecvTaskRw", "responseRecInviteAchieve"})
    sendMsg(name, json{{"code", 200}, {"data", items}});
  EXPECT_EQ(alerts()->getAlertCount(), 3);
}

TEST_F(LobbyControllerTest, FirstLobbyFlagIsReadOnceAndStoredFalse) {
  progress->flag = 1;
  EXPECT_TRUE(enterLobby()->getFirstEnterHomeFlag());
  // This stored false is what the second entry reads, which is why its flag is false.
  EXPECT_EQ(gMgr().getUserDefaultManager().getValueForKey("kFirstEnterHomeFlag"), json(false));
  EXPECT_FALSE(enterLobby()->getFirstEnterHomeFlag());
}

TEST_F(LobbyControllerTest, EntryTimeIsKeptUntilCleared) {
  progress->flag = 1;
  enterLobby();
  ASSERT_TRUE(progress->enterHomeTime());
  const long long first = *progress->enterHomeTime();
  step(5);
  enterLobby();
  EXPECT_EQ(*progress->enterHomeTime(), first);
  progress->setEnterHomeTime(std::nullopt);
  enterLobby();
  // At least 5 s later, because that much was stepped; the entries themselves may add a little
  // more.
  EXPECT_GE(*progress->enterHomeTime(), first + 5);
}

}  // namespace
}  // namespace app::testing
