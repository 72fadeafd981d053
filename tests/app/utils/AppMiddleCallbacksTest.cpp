/*
 * Checks how text lines handed over by the host become bus messages, payments or a program exit.
 * The fixture installs the test's own bus, initialises the shared bridge and subscribes the
 * recorder to the messages named in the event table. A test then feeds a line to an entry
 * function, moves time on with runFor and reads what the recorder, payments, toasts, exits and log
 * lines have collected. Event lines are split at | into a name, a code and further fields.
 * Delivery waits on a timer, so results can be read only after time has moved past the delay.
 */
#include "src/app/utils/AppMiddleCallbacks.h"

#include <gtest/gtest.h>

#include <set>

#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/bridge/HostEntries.h"
#include "tests/app/ServicesTestSupport.h"
#include "tests/app/utils/bridge/BridgeTestSupport.h"
#include "src/app/configs/BuildConfig.h"

namespace {

using bridgetest::HostValue;

// The bridge under test here is the shared one behind gAppMiddleMgr, not a member of the fixture,
// so the services it reaches through have to be built and installed before any line is fed to it.
class HostCallbacks : public bridgetest::BridgeFixture {
 protected:
  void SetUp() override {
    BridgeFixture::SetUp();
    services.build();
    // The services built a bus of their own; the messages go to the test's.
    app::installService(&gameBus);
    // The shared bridge outlives a single test. init empties its cache of host events, so lines
    // cached by an earlier test cannot turn up in this one.
    app::gAppMiddleMgr().init();
    for (const auto& row : app::gameEventRows()) {
      // A row with an empty message is a known event that publishes nothing, so there is nothing
      // to subscribe to.
      if (row.message.empty()) continue;
      // Listening on the row's own bus means that a message published on the wrong one goes
      // unheard and fails the count in the test.
      if (row.bus == app::bridge::Bus::Launch) {
        listenLaunch(row.message);
      } else {
        listenGame(row.message);
      }
    }
  }
  app::testing::TestServices services;
};

// One host line and the message it must turn into. The message is written in lower case here,
// while the recorder holds the form made by upperName, such as E_MIDDLE_AUTH_FINISHED.
struct EventCase {
  const char* line;
  const char* bus;
  const char* message;
  // Compared as a whole, so an extra or missing key fails the case just like a wrong value. Types
  // count as well: code 200 is a number, but the recorder's time "3" stays a string.
  HostValue payload;
};

TEST_F(HostCallbacks, EachEventBecomesItsMessageAfterTheDelay) {
  // Missing fields differ by event: app.authorizeFinished leaves out ticket and platform,
  // recorder.recordFinish sends empty strings, and the unreadable progress abc becomes 0. For ads
  // the text after the code is split at ##. Native, banner and interstitial ads take positionId
  // from the first part, so 12##more##x gives 12 and x##1 gives no positionId. Video ads read
  // three parts, so 3##4##5 gives position 3, task 4 and sdk 5. With two parts all three ids are
  // 0, and in 3##x##5 the unreadable taskId is left out.
  const EventCase cases[] = {
      {"profile.uplaodHead|200|/tmp/h.png|extra", "game", "e_middle_image_picker_result",
       {{"filePath", "/tmp/h.png"}, {"info", "extra"}}},
      {"profile.uplaodHead|500|denied", "game", "e_middle_image_picker_result",
       {{"errorMsg", "denied"}}},
      {"app.authorizeFinished|200|tk1|vemo", "game", "e_middle_auth_finished",
       {{"code", 200},
        {"data", {{"authType", 1}, {"loginType", 3}, {"ticket", "tk1"}, {"platform", "vemo"}}}}},
      {"app.authorizeFinished|200|tk1", "game", "e_middle_auth_finished",
       {{"code", 200}, {"data", {{"authType", 1}, {"loginType", 3}, {"ticket", "tk1"}}}}},
      {"app.authorizeFinished|201", "game", "e_middle_auth_finished",
       {{"code", 201}, {"data", {{"authType", 1}, {"loginType", 3}}}}},
      {"app.authorizeSwitchAccountFinished|200|ok|3", "game", "e_middle_auth_switch_account_finished",
       {{"code", 200}, {"msg", "ok"}, {"authorizeType", 3}}},
      {"app.authorizeExit|200|bye|x", "game", "e_middle_auth_exit", {{"code", 200}, {"msg", "bye"}}},
      {"recorder.recordStart|200", "game", "e_middle_speech_record_start", {{"code", 200}}},
      {"recorder.recordFinish|200|3|ok|/r.amr", "game", "e_middle_speech_record_finish",
       {{"code", 200}, {"info", {{"time", "3"}, {"result", "ok"}, {"recordPath", "/r.amr"}}}}},
      {"recorder.recordFinish|200", "game", "e_middle_speech_record_finish",
       {{"code", 200}, {"info", {{"time", ""}, {"result", ""}, {"recordPath", ""}}}}},
      {"on.qq_invite_result|200", "game", "e_middle_qq_share_result", {{"code", 200}}},
      {"on.wx_invite_result|-1", "game", "e_middle_wx_share_result", {{"code", -1}}},
      {"on.share_result|200", "game", "e_middle_pyq_share_result", {{"code", 200}}},
      {"update.downloadStart|1|go", "launch", "e_middle_did_download_start",
       {{"updateStatus", 1}, {"msg", "go"}}},
      {"update.downloadUpdateProgress|0|42", "launch", "e_middle_did_download_update_progress",
       {{"progress", 42}}},
      {"update.downloadUpdateProgress|0|abc", "launch", "e_middle_did_download_update_progress",
       {{"progress", 0}}},
      {"update.downloadPause|2|wait", "launch", "e_middle_did_download_pause",
       {{"updateStatus", 2}, {"msg", "wait"}}},
      {"update.downloadFinished|1", "launch", "e_middle_did_download_finished", {{"result", 1}}},
      {"update.installFinished|0", "launch", "e_middle_did_install_finished", {{"result", 0}}},
      {"update.downloadFail|3|disk", "launch", "e_middle_did_download_fail",
       {{"updateStatus", 3}, {"msg", "disk"}}},
      {"ad.nativeLoaded|200|7##a", "game", "e_middle_ad_loaded",
       {{"adType", 1}, {"code", 200}, {"msg", "7##a"}, {"positionId", 7}}},
      {"ad.nativeExpressShowed|200|8", "game", "e_middle_ad_showed",
       {{"adType", 4}, {"code", 200}, {"msg", "8"}, {"positionId", 8}}},
      {"ad.bannerClicked|200|12##more##x", "game", "e_middle_ad_clicked",
       {{"adType", 3}, {"code", 200}, {"msg", "12##more##x"}, {"positionId", 12}}},
      {"ad.interstitialClosed|200|x##1", "game", "e_middle_ad_closed",
       {{"adType", 2}, {"code", 200}, {"msg", "x##1"}}},
      {"ad.videoLoaded|200|3##4##5", "game", "e_middle_ad_loaded",
       {{"adType", 5}, {"code", 200}, {"msg", "3##4##5"}, {"positionId", 3}, {"taskId", 4},
        {"sdkId", 5}}},
      {"ad.videoShowed|500|3##4##5##no fill", "game", "e_middle_ad_showed",
       {{"adType", 5}, {"code", 500}, {"msg", "3##4##5##no fill"}, {"positionId", 3}, {"taskId", 4},
        {"sdkId", 5}, {"error", "no fill"}}},
      {"ad.videoClicked|200|3##4", "game", "e_middle_ad_clicked",
       {{"adType", 5}, {"code", 200}, {"msg", "3##4"}, {"positionId", 0}, {"taskId", 0}, {"sdkId", 0}}},
      {"ad.videoClosed|200|3##x##5", "game", "e_middle_ad_closed",
       {{"adType", 5}, {"code", 200}, {"msg", "3##x##5"}, {"positionId", 3}, {"sdkId", 5}}},
      {"ad.videoPlayEnd|200|1##2##3", "game", "e_middle_ad_play_end",
       {{"adType", 5}, {"code", 200}, {"msg", "1##2##3"}, {"positionId", 1}, {"taskId", 2}, {"sdkId", 3}}},
      {"ad.videoRewarded|200|1##2##3", "game", "e_middle_ad_rewarded",
       {{"adType", 5}, {"code", 200}, {"msg", "1##2##3"}, {"positionId", 1}, {"taskId", 2}, {"sdkId", 3}}},
      {"app.socialCenter|200|hi", "game", "e_middle_go_to_social_center", {{"code", 200}, {"msg", "hi"}}},
      {"app.cashBind|200|{\"way\":20000}", "game", "e_middle_cash_bind_finished",
       {{"code", 200}, {"data", "{\"way\":20000}"}}},
  };
  for (const auto& c : cases) {
    // The recorder keeps what earlier cases produced, so it is emptied to let the count below
    // speak for this line alone.
    recorder.heard.clear();
    app::Event_callBack(c.line);
    // The two runs bracket the delay of 0.05 s: nothing may be there at 0.0499 s, and the message
    // must be there at 0.0501 s.
    runFor(0.0499);
    EXPECT_TRUE(recorder.heard.empty()) << c.line << " arrived before 0.05 s";
    runFor(0.0002);
    // An ASSERT leaves the test at once, which keeps heard[0] from being read when nothing
    // arrived. The cases after a failing one are then not run.
    ASSERT_EQ(recorder.heard.size(), 1u) << c.line;
    const auto& h = recorder.heard[0];
    EXPECT_EQ(h.bus, c.bus) << c.line;
    EXPECT_EQ(h.name, app::MsgManager::upperName(c.message)) << c.line;
    EXPECT_EQ(h.payload, c.payload) << c.line << "\n got " << h.payload.dump();
  }
}

// insert reports false for a name already in the set, so a duplicate row is named in the failure.
// The total is fixed at 41, and adding or removing an event means changing it here too.
TEST_F(HostCallbacks, TheTableCoversEveryEventNameOnce) {
  std::set<std::string_view> names;
  for (const auto& row : app::gameEventRows()) {
    EXPECT_TRUE(names.insert(row.event).second) << row.event;
  }
  EXPECT_EQ(names.size(), 41u);
}

// Both lines are handed over before time moves, so they wait together. Each needs its own pending
// delivery, since one shared slot would lose code 1, and they must arrive in the order they were
// given.
TEST_F(HostCallbacks, LinesInOneFrameAreEachHandled) {
  app::Event_callBack("on.qq_invite_result|1");
  app::Event_callBack("on.qq_invite_result|2");
  runFor(0.1);
  ASSERT_EQ(recorder.heard.size(), 2u);
  EXPECT_EQ(recorder.heard[0].payload["code"], 1);
  EXPECT_EQ(recorder.heard[1].payload["code"], 2);
}

TEST_F(HostCallbacks, MalformedAndUnknownLinesAreLoggedRedactedAndDropped) {
  // The first five are refused: an empty line, an empty name, a name without a code, a code that
  // is not a number and an unknown name. Two of them carry a marker text in the place of a ticket,
  // which must not appear in the log.
  const char* lines[] = {"",
                         "|200|x",
                         "ad.videoShowed",
                         "app.authorizeFinished|notanumber|SECRETTICKET|vemo",
                         "no.such.event|200|SECRETTICKET",
                         "app.enterScene|200"};
  for (const char* line : lines) app::Event_callBack(line);
  // Well past the delay, so a message or an exit that was wrongly scheduled would have happened by
  // now.
  runFor(0.2);
  EXPECT_TRUE(recorder.heard.empty());
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(logLines.size(), 5u);  // every refused line; app.enterScene is known and does nothing
  for (const auto& line : logLines) {
    EXPECT_EQ(line.find("SECRETTICKET"), std::string::npos) << line;
  }
}

// The exit waits like the messages do: nothing has happened at 0.04 s, and at 0.06 s the exit hook
// has run once.
TEST_F(HostCallbacks, ExitEventEndsTheProgramAfterTheDelay) {
  app::Event_callBack("app.exit|0");
  runFor(0.04);
  EXPECT_EQ(exits, 0);
  runFor(0.02);
  EXPECT_EQ(exits, 1);
}

// Payment lines wait 0.1 s, twice as long as event lines, and the checks at 0.0999 s and 0.1001 s
// bracket that. Just three fields are given, so the other payload entries show their defaults: 0
// for numbers and an empty string for texts.
TEST_F(HostCallbacks, PaymentLineReachesDidPayAfterATenthOfASecond) {
  app::Pay_callBack("200|ok|77");
  runFor(0.0999);
  EXPECT_TRUE(payments.empty());
  runFor(0.0002);
  ASSERT_EQ(payments.size(), 1u);
  EXPECT_EQ(payments[0], (HostValue{{"code", 200}, {"actMsg", "ok"}, {"uid", 77}, {"gid", 0},
                                    {"price", 0}, {"payType", 0}, {"orderId", ""}, {"errorMsg", ""},
                                    {"errorCode", 0}}));
  // Outside release builds the whole line is toasted for 5 s.
  if constexpr (app::kIsRelease) {
    EXPECT_TRUE(toasts.empty());
    return;
  }
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0], "200|ok|77");
  EXPECT_FLOAT_EQ(toastSeconds[0], 5.0f);
}

// Works on the parser alone and needs no fixture. The tenth field, extra, is ignored. An
// unreadable number becomes 0 without shifting its neighbours, so x|2 gives uid 0 and gid 2. A
// line whose first field is not a number gives no result at all.
TEST(PayLine, ReadsNineFieldsWithDefaults) {
  auto full = app::parsePayLine("201|err|1|2|300|4|ord-9|bad|17|extra");
  ASSERT_TRUE(full);
  EXPECT_EQ(*full, (HostValue{{"code", 201}, {"actMsg", "err"}, {"uid", 1}, {"gid", 2}, {"price", 300},
                              {"payType", 4}, {"orderId", "ord-9"}, {"errorMsg", "bad"},
                              {"errorCode", 17}}));
  auto odd = app::parsePayLine("200|ok|x|2");
  ASSERT_TRUE(odd);
  EXPECT_EQ((*odd)["uid"], 0);
  EXPECT_EQ((*odd)["gid"], 2);
  EXPECT_FALSE(app::parsePayLine(""));
  EXPECT_FALSE(app::parsePayLine("ok|200"));
}

// The key picks the parser: event lines and payment lines each go their own way. The third line is
// a valid event under an unknown key and must be dropped, which is why one message is expected and
// not two.
TEST_F(HostCallbacks, HandleEventRoutesByKeyAndLogsRedacted) {
  auto& bridge = app::gAppMiddleMgr();
  bridge.handleEvent("Event_callBack", "app.authorizeFinished|200|SECRETTICKET|vemo");
  bridge.handleEvent("Pay_callBack", "200|ok|1");
  bridge.handleEvent("Other_callBack", "on.qq_invite_result|200");
  runFor(0.2);
  ASSERT_EQ(recorder.heard.size(), 1u);
  EXPECT_EQ(recorder.heard[0].name, "E_MIDDLE_AUTH_FINISHED");
  EXPECT_EQ(payments.size(), 1u);
  if constexpr (app::kIsRelease) {
    EXPECT_TRUE(logLines.empty()) << "a release build logs nothing";
    return;
  }
  ASSERT_FALSE(logLines.empty());
  for (const auto& line : logLines) EXPECT_EQ(line.find("SECRETTICKET"), std::string::npos) << line;
}

// The cache is a queue, and one read forwards one event. After two events and one read, code 1 has
// been published and one event is left, which init then discards.
TEST_F(HostCallbacks, CachedEventsAreForwardedOldestFirstOneAtATime) {
  auto& bridge = app::gAppMiddleMgr();
  // Reading an empty cache must do nothing, and in particular must not use up the reads that
  // follow.
  bridge.readCacheMsgListAction();  // empty: nothing
  bridge.cacheHostEvent("Event_callBack", "on.qq_invite_result|1");
  bridge.cacheHostEvent("Event_callBack", "on.qq_invite_result|2");
  bridge.readCacheMsgListAction();
  runFor(0.1);
  ASSERT_EQ(recorder.heard.size(), 1u);
  EXPECT_EQ(recorder.heard[0].payload["code"], 1);
  EXPECT_EQ(bridge.cachedHostEventCount(), 1u);
  bridge.init();
  EXPECT_EQ(bridge.cachedHostEventCount(), 0u);
}

// Chess lines pass through handleChess with a key of their own. The third line has an unknown name
// and the fourth a known name under the event key, so two of the four calls produce messages. The
// test subscribes to both chess messages itself.
TEST_F(HostCallbacks, ChessLinesHaveTheirOwnKeyAndNames) {
  listenGame("e_middle_move_chess");
  listenGame("e_middle_remind_chess");
  auto& bridge = app::gAppMiddleMgr();
  bridge.handleChess("Chess_callBack", "cpp.movechess|200|a1b2");
  bridge.handleChess("Chess_callBack", "cpp.remindchess|201|hint");
  bridge.handleChess("Chess_callBack", "cpp.other|200|x");
  bridge.handleChess("Event_callBack", "cpp.movechess|200|x");
  runFor(0.1);
  ASSERT_EQ(recorder.heard.size(), 2u);
  EXPECT_EQ(recorder.heard[0].name, "E_MIDDLE_MOVE_CHESS");
  EXPECT_EQ(recorder.heard[0].payload, (HostValue{{"code", 200}, {"msg", "a1b2"}}));
  EXPECT_EQ(recorder.heard[1].name, "E_MIDDLE_REMIND_CHESS");
}

#if !JUNQI_IS_RELEASE
// The hook takes the same key and line as handleEvent and goes through the same delay, so it can
// stand for a real host call. The surrounding condition leaves this test out of release builds,
// along with its use of the hook.
TEST_F(HostCallbacks, DevelopmentHookInjectsALineAsTheHostWould) {
  app::injectHostCallback("Event_callBack", "on.share_result|200");
  runFor(0.1);
  ASSERT_EQ(recorder.heard.size(), 1u);
  EXPECT_EQ(recorder.heard[0].name, "E_MIDDLE_PYQ_SHARE_RESULT");
}
#endif

}  // namespace
