/*
 * Exercises a message bus on which targets register one callback per message name and senders
 * reach them by that name, with an optional JSON payload. Most tests run on a fresh bus whose
 * error reports and callback order are recorded in vectors, so that dispatch order can be compared
 * as a list. They concentrate on changes made while a dispatch is running: removal, addition,
 * nested sends, exceptions and destroyed targets. The last tests cover lifetimes across two buses,
 * the free functions on the shared bus, and the table of event names.
 */
#include "src/app/utils/MsgManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "src/app/configs/EventConfig.h"
#include "tests/app/ServicesTestSupport.h"

namespace app {
namespace {

// The name matters only for error texts; registrations belong to the object, so two listeners with
// the same default name stay separate.
struct Listener : MsgTarget {
  explicit Listener(std::string n = "Listener") : name(std::move(n)) {}
  std::string msgTargetName() const override { return name; }
  std::string name;
};

class MsgManagerTest : public ::testing::Test {
 protected:
  MsgManagerTest() {
    // The view is copied into a string because it need not outlive the hook call.
    bus.setErrorHook([this](std::string_view m) { errors.emplace_back(m); });
  }
  MsgManager bus;
  std::vector<std::string> errors;
  std::vector<std::string> calls;
};

// Four spellings of one name arrive and "didSocketClosed" does not, so the whole name must match,
// not a prefix. Listeners that compare e.name must use upper case, whatever spelling was
// registered or sent.
TEST_F(MsgManagerTest, NamesMatchWithoutRegardToCaseAndEventCarriesUpperName) {
  Listener a;
  std::vector<std::string> seen;
  bus.regMsg(a, [&](const MsgEvent& e) { seen.emplace_back(e.name); }, "didSocketClose");
  for (const char* sent : {"didSocketClose", "DIDSOCKETCLOSE", "didsocketclose", "DidSocketClose"}) {
    bus.sendMsg(sent);
  }
  bus.sendMsg("didSocketClosed");
  ASSERT_EQ(seen.size(), 4u);
  for (const auto& n : seen) EXPECT_EQ(n, "DIDSOCKETCLOSE");
}

TEST_F(MsgManagerTest, UnregMsgRemovesWhateverTheCase) {
  for (const char* removal : {"didSocketClose", "DIDSOCKETCLOSE", "didsocketclose"}) {
    SCOPED_TRACE(removal);
    Listener a;
    int count = 0;
    bus.regMsg(a, [&](const MsgEvent&) { ++count; }, "didSocketClose");
    bus.unregMsg(a, removal);
    bus.sendMsg("didSocketClose");
    EXPECT_EQ(count, 0);
    // Both sides of the registration are checked: the target's own count and the bus's list have
    // to drop together.
    EXPECT_EQ(a.msgRegistrationCount(), 0u);
    EXPECT_EQ(bus.listenerCount("didSocketClose"), 0u);
  }
}

// Two misses are tried: the right target with a wrong name, then the right name with a target that
// never registered. Neither may disturb the registration of a.
TEST_F(MsgManagerTest, UnregMsgOfAnotherNameKeepsTheListener) {
  Listener a;
  int count = 0;
  bus.regMsg(a, [&](const MsgEvent&) { ++count; }, "x");
  bus.unregMsg(a, "y");
  Listener b;
  bus.unregMsg(b, "x");  // b holds nothing under "x"
  bus.sendMsg("x");
  EXPECT_EQ(count, 1);
}

// Callbacks run in registration order. b removes itself during the first send, so that round gives
// a, b, c and the second a, c; removal must not make the running loop skip c.
TEST_F(MsgManagerTest, ListenerRemovingItselfStillLetsTheOthersRunAndIsNotCalledAgain) {
  Listener a, b, c;
  bus.regMsg(a, [&](const MsgEvent&) { calls.push_back("a"); }, "m");
  bus.regMsg(b, [&](const MsgEvent&) {
    calls.push_back("b");
    bus.unregMsg(b, "m");
  }, "m");
  bus.regMsg(c, [&](const MsgEvent&) { calls.push_back("c"); }, "m");
  bus.sendMsg("m");
  bus.sendMsg("m");
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c", "a", "c"}));
}

TEST_F(MsgManagerTest, ListenerRemovedBeforeItsTurnIsSkipped) {
  // Each removes the other: whichever runs first, the second must not run.
  Listener a, b;
  bus.regMsg(a, [&](const MsgEvent&) {
    calls.push_back("a");
    bus.unregAllMsg(b);
  }, "m");
  bus.regMsg(b, [&](const MsgEvent&) {
    calls.push_back("b");
    bus.unregAllMsg(a);
  }, "m");
  bus.sendMsg("m");
  // Only the number of calls is compared, so this test holds for either dispatch order.
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(MsgManagerTest, ListenerAddedDuringDispatchHearsOnlyLaterMessages) {
  Listener a, late;
  bus.regMsg(a, [&](const MsgEvent&) {
    calls.push_back("a");
    // Registers late once, during the first send. It is added under "M", which folds to the same
    // name as "m", so it would be heard at once if the running dispatch picked up new entries.
    if (late.msgRegistrationCount() == 0) {
      bus.regMsg(late, [&](const MsgEvent&) { calls.push_back("late"); }, "M");
    }
  }, "m");
  bus.sendMsg("m");
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
  bus.sendMsg("m");
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "late"}));
}

// Sending is synchronous: the inner listener finishes before sendMsg returns to the outer one, and
// only then does the second outer listener get its turn.
TEST_F(MsgManagerTest, NestedSendIsDispatchedCompletelyFirst) {
  Listener a, b, c;
  bus.regMsg(a, [&](const MsgEvent&) {
    calls.push_back("outer1");
    bus.sendMsg("inner");
    calls.push_back("outer1-after");
  }, "outer");
  bus.regMsg(b, [&](const MsgEvent&) { calls.push_back("outer2"); }, "outer");
  bus.regMsg(c, [&](const MsgEvent&) { calls.push_back("inner"); }, "inner");
  bus.sendMsg("outer");
  EXPECT_EQ(calls, (std::vector<std::string>{"outer1", "inner", "outer1-after", "outer2"}));
}

TEST_F(MsgManagerTest, ThrowingListenerIsReportedAndTheOthersStillRun) {
  Listener a, b, c;
  bus.regMsg(a, [&](const MsgEvent&) { calls.push_back("a"); }, "m");
  bus.regMsg(b, [&](const MsgEvent&) { throw std::runtime_error("boom"); }, "m");
  bus.regMsg(c, [&](const MsgEvent&) { calls.push_back("c"); }, "m");
  Listener d;
  // An int is thrown to cover exceptions not derived from std::exception. There is no what() text
  // to report, so only the folded message name "N" is expected in the error.
  bus.regMsg(d, [&](const MsgEvent&) { throw 42; }, "n");
  EXPECT_NO_THROW(bus.sendMsg("m"));
  EXPECT_NO_THROW(bus.sendMsg("n"));
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("boom"), std::string::npos);
  EXPECT_NE(errors[0].find("M"), std::string::npos);
  EXPECT_NE(errors[1].find("N"), std::string::npos);
}

// msg() can be read without checking hasMsg() first, since a send without payload yields an empty
// object. hasMsg() still tells the two cases apart.
TEST_F(MsgManagerTest, PayloadReachesListenersAndAbsentPayloadReadsAsEmptyRecord) {
  Listener a;
  std::vector<std::pair<bool, Payload>> got;
  bus.regMsg(a, [&](const MsgEvent& e) { got.emplace_back(e.hasMsg(), e.msg()); }, "m");
  bus.sendMsg("m");
  bus.sendMsg("m", Payload{{"isLogin", true}});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_FALSE(got[0].first);
  EXPECT_TRUE(got[0].second.is_object());
  EXPECT_TRUE(got[0].second.empty());
  EXPECT_TRUE(got[1].first);
  EXPECT_EQ(got[1].second["isLogin"], true);
}

TEST_F(MsgManagerTest, UnregAllMsgRemovesEveryNameOfThatTargetOnly) {
  Listener a, b, never;
  int aCount = 0, bCount = 0;
  bus.regMsg(a, [&](const MsgEvent&) { ++aCount; }, "x");
  bus.regMsg(a, [&](const MsgEvent&) { ++aCount; }, "y");
  bus.regMsg(b, [&](const MsgEvent&) { ++bCount; }, "x");
  // A target without registrations is accepted and changes nothing for the others.
  bus.unregAllMsg(never);
  bus.unregAllMsg(a);
  bus.sendMsg("x");
  bus.sendMsg("y");
  EXPECT_EQ(aCount, 0);
  EXPECT_EQ(bCount, 1);
  EXPECT_EQ(a.msgRegistrationCount(), 0u);
}

// A callback without a function and an empty name are each refused with false and one report. The
// text gives the message name as the caller spelled it, not folded, and ends in a space that the
// comparison includes.
TEST_F(MsgManagerTest, RefusedRegistrationReportsTheTextAndRegistersNothing) {
  Listener a("LobbyRootLayer");
  EXPECT_FALSE(bus.regMsg(a, MsgListener{}, "didPushAlert"));
  EXPECT_FALSE(bus.regMsg(a, [](const MsgEvent&) {}, ""));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "注册事件未实现 targetName LobbyRootLayer, msgName didPushAlert ");
  EXPECT_EQ(a.msgRegistrationCount(), 0u);
  EXPECT_EQ(bus.listenerCount("didPushAlert"), 0u);
}

// "m" and "M" are one name, so the second call replaces the callback and the target's count stays
// at 1.
TEST_F(MsgManagerTest, SecondRegistrationOfANameReplacesTheFirst) {
  Listener a;
  bus.regMsg(a, [&](const MsgEvent&) { calls.push_back("first"); }, "m");
  bus.regMsg(a, [&](const MsgEvent&) { calls.push_back("second"); }, "M");
  bus.sendMsg("m");
  EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
  EXPECT_EQ(a.msgRegistrationCount(), 1u);
}

// The target goes out of scope while still registered. The final listenerCount check shows that
// its entry is gone from the bus, not merely skipped.
TEST_F(MsgManagerTest, DestroyedTargetIsNeverCalled) {
  int count = 0;
  {
    Listener a;
    bus.regMsg(a, [&](const MsgEvent&) { ++count; }, "m");
  }
  bus.sendMsg("m");
  EXPECT_EQ(count, 0);
  EXPECT_EQ(bus.listenerCount("m"), 0u);
}

TEST_F(MsgManagerTest, TargetDestroyedInsideDispatchIsSafe) {
  // One listener destroys its own target, another destroys a target whose turn is still ahead.
  auto self = std::make_unique<Listener>();
  auto ahead = std::make_unique<Listener>();
  // Captured by value, so the string lives inside the callback itself. Reading it after
  // self.reset() works only if the bus keeps the callback alive until the call returns, even
  // though its registration has ended.
  std::string captured = "kept alive for the running call";
  bus.regMsg(*self, [&, captured](const MsgEvent&) {
    self.reset();
    calls.push_back(captured);
    ahead.reset();
  }, "m");
  bus.regMsg(*ahead, [&](const MsgEvent&) { calls.push_back("ahead"); }, "m");
  bus.sendMsg("m");
  EXPECT_EQ(calls, (std::vector<std::string>{captured}));
  EXPECT_EQ(bus.listenerCount("m"), 0u);
}

TEST(MsgManagerLifetime, TargetOutlivingItsBusAndSeparateBuses) {
  // Declared before both buses and so destroyed after them. A target must cope with a bus that
  // goes away first.
  Listener a;
  int game = 0, launch = 0;
  MsgManager gameBus;
  {
    MsgManager launchBus;
    gameBus.regMsg(a, [&](const MsgEvent&) { ++game; }, "m");
    launchBus.regMsg(a, [&](const MsgEvent&) { ++launch; }, "m");
    launchBus.sendMsg("m");
    EXPECT_EQ(game, 0);
    EXPECT_EQ(launch, 1);
    EXPECT_EQ(a.msgRegistrationCount(), 2u);
  }
  // The end of launchBus took its registration off the target, 2 down to 1, and left the one on
  // gameBus working.
  EXPECT_EQ(a.msgRegistrationCount(), 1u);
  gameBus.sendMsg("m");
  EXPECT_EQ(game, 1);
}

TEST(MsgManagerShared, FreeFunctionsUseTheGameBus) {
  testing::TestServices services("desktop");
  Listener a;
  int count = 0;
  // Reading with a default of 0 makes the send without payload add nothing. The first send adds 2
  // and the one after unregMsg is not heard, hence the total of 2.
  regMsg(a, [&](const MsgEvent& e) { count += e.msg().value("n", 0); }, EVENT_CHANGE_DAY);
  sendMsg("KDIDCHANGEDAY", Payload{{"n", 2}});
  sendMsg(EVENT_CHANGE_DAY);
  unregMsg(a, "kdidchangeday");
  sendMsg(EVENT_CHANGE_DAY, Payload{{"n", 5}});
  EXPECT_EQ(count, 2);
}

TEST(EventConfig, ConstantsAreUniqueAndHoldTheirTexts) {
  // The exact size is pinned, so adding or removing an event name means changing this number too.
  EXPECT_EQ(kEventNames.size(), 108u);
  std::set<std::string_view> constants;
  for (const auto& e : kEventNames) constants.insert(e.constant);
  EXPECT_EQ(constants.size(), kEventNames.size());
  // The bus folds case, so the texts must stay distinct in upper case, or two constants would
  // share listeners.
  std::set<std::string> folded;
  for (const auto& e : kEventNames) folded.insert(MsgManager::upperName(e.text));
  EXPECT_EQ(folded.size(), kEventNames.size());

  // Texts cannot be derived from the constants: EVENT_SOCKET_CONNECT_FAIL holds
  // "didSocketConnectError", and prefixes and letter styles vary. These rows pin a sample
  // literally.
  struct Row { std::string_view constant, text; };
  const Row rows[] = {
      {EVENT_CHANGE_DAY, "kDidChangeDay"},
      {EVENT_PAUSE_TABLE_SEAT, "didPauseTableSeat"},
      {EVENT_SOCKET_CLOSE, "didSocketClose"},
      {EVENT_SOCKET_CONNECT_FAIL, "didSocketConnectError"},
      {EVENT_HTTP_REQUEST_FAIL, "didHttpRequestFail"},
      {EVENT_RECONNECT_TIMEOUT, "reconnectTimeout"},
      {EVENT_NETWORK_STATUS_CHANGE, "didChangeNetworkStatus"},
      {EVENT_UI_DID_PUSH_ALERT, "didPushAlert"},
      {EVENT_UI_CLOSE_ALL_ALERT, "didCloseAllAlert"},
      {EVENT_ON_SURPASS_INFO, "e_on_surpass_info"},
      {EVENT_RESPONSE_ENTER, "responseEnter"},
      {EVENT_PUBLISH_START, "onPublishStart"},
      {EVENT_SEAT_END, "didSeatEnd"},
      {EVENT_TABLE_OPENING, "kDidOpening"},
      {EVENT_RESPONSE_SURPASS_GET_INFO, "e_response_surpass_get_info"},
      {EVENT_PACKAGE_ALERT_CLOSED, "e_package_alert_closed"},
      {EVENT_START_GAMEAI, "onStartGameAi"},
      {EVENT_ZHUO_JI, "handleZhuoJi"},
      {EVENT_RETORE_SEAT_TIMEOUT, "restoreSeatTimeout"},
  };
  for (const auto& r : rows) EXPECT_EQ(r.constant, r.text);
}

}  // namespace
}  // namespace app
