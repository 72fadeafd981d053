// The lobby on the stepped clock with sources the test sets: the drawing, the red-point matrix,
// the right column, the match-count packet and its video, the timed box and wheel buttons, the
// menu, the mode buttons and the back key.
#include "src/app/views/lobby/LobbyMainLayer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/EventListenerKeyboard.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/scenes/LobbyScene.h"
#include "src/app/views/alert/ModeSelectAlertLayer.h"
#include "src/app/views/alert/RewardDialogViews.h"
#include "src/app/views/public/RedPointNode.h"
#include "tests/app/views/lobby/LobbyTestSupport.h"

namespace app::testing {
namespace {

// A test sets the fields of fake, the source the managers answer from, enters the lobby, then
// drives it with messages, clock steps, taps or direct handler calls and reads the widgets back.
// GoogleTest builds a new fixture object for each test, so a test must set up all the state it
// relies on. The empty subclass gives these tests their own suite name while all helpers come from
// LobbyTest.
class LobbyMainLayerTest : public LobbyTest {};

TEST_F(LobbyMainLayerTest, DrawsThePlayerFromTheRecordAndRedrawsOnReplies) {
  auto* main = enterLobby();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->getTarget(), current()->getController()->getSceneRootLayer()) << "the root layer hears the lobby";
  EXPECT_EQ(text(main, "lab_name"), "小兵张嘎");
  EXPECT_EQ(text(main, "lab_level"), "下士");
  ASSERT_NE(main->getRmbLabel(), nullptr);
  // The first check ties the label to the shared formatter. The next one pins the literal text, so
  // a change inside the formatter is noticed too. Amounts count hundredths: 12345 gives 123.45
  // and, further down, 50 gives 0.50.
  EXPECT_EQ(main->getRmbLabel()->getString(), ex::getCurrencyStr(12345));
  EXPECT_EQ(main->getRmbLabel()->getString(), "123.45元");
  // Timed and activity buttons start hidden without offers.
  for (const char* name : {"btn_draw", "btn_rdbox", "btn_rdround", "btn_activity"}) EXPECT_FALSE(widget(name)->isVisible()) << name;

  // The lobby keeps nothing: a reply redraws from the managers, whatever its code.
  fake->user["amount"] = 50;
  fake->user["name"] = "新名字";
  sendMsg("responseChangeName", json{{"code", 105}});
  EXPECT_EQ(main->getRmbLabel()->getString(), "0.50元");
  EXPECT_EQ(text(main, "lab_name"), "新名字");

  // A long title widens the level background to the title's width + 30.
  fake->levels[1]["title"] = "一个很长很长的段位名称";
  // Changing the fake alone redraws nothing; the reply message makes the layer read the level
  // title again.
  sendMsg("responseFetchData", json{{"code", 200}});
  auto* title = widget("lab_level");
  // The expected width is taken from the title as laid out, not from a constant, so the check does
  // not depend on the metrics of the font in use. The height stays at 38 however long the title
  // gets.
  EXPECT_FLOAT_EQ(widget("img_lv_bg")->getContentSize().width, title->getContentSize().width + 30);
  EXPECT_FLOAT_EQ(widget("img_lv_bg")->getContentSize().height, 38);
}

// The sources are plain counts and flags, and the expected columns say which badges they light.
// Most rows switch on one source, so a badge wired to the wrong source shows up as one unexpected
// light and one missing.
TEST_F(LobbyMainLayerTest, RedPointMatrix) {
  struct Row {
    int sign, task, invite, mail;
    bool actShowed;
    int wumk;
    std::optional<std::string> bubble;
    // Expected: sign, task, invite, mail, more, activity, bubble badge.
    bool eSign, eTask, eInvite, eMail, eMore, eActivity, eBubble;
  };
  // Quiet rows need actShowed true, because false by itself lights the activity badge. A missing
  // bubble and an empty one both hide the bubble badge. The last row uses counts above one to show
  // that a badge depends on being non-zero, not on being exactly 1.
  const Row rows[] = {
      {0, 0, 0, 0, true, 0, std::nullopt, false, false, false, false, false, false, false},
      {1, 0, 0, 0, true, 0, std::nullopt, true, false, false, false, false, false, false},
      {0, 2, 0, 0, true, 0, std::nullopt, false, true, false, false, false, false, false},
      {0, 0, 1, 0, true, 0, std::nullopt, false, false, true, false, false, false, false},
      // One unread mail lights both the mail and the more badge.
      {0, 0, 0, 1, true, 0, std::nullopt, false, false, false, true, true, false, false},
      // The activity is lit until its dialog was opened today, whatever can be claimed.
      {0, 0, 0, 0, false, 0, std::nullopt, false, false, false, false, false, true, false},
      {0, 0, 0, 0, true, 1, std::nullopt, false, false, false, false, false, true, false},
      {0, 0, 0, 0, true, 0, std::string("3元"), false, false, false, false, false, false, true},
      {0, 0, 0, 0, true, 0, std::string(""), false, false, false, false, false, false, false},
      {3, 1, 2, 5, false, 2, std::string("可签到"), true, true, true, true, true, true, true},
  };
  auto* main = enterLobby();
  ASSERT_NE(main, nullptr);
  // All rows run on the same layer, so a refresh must also switch badges off: the second row
  // lights the sign badge and the third expects it dark again.
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "sign " << r.sign << " task " << r.task << " invite " << r.invite << " mail "
                                      << r.mail << " showed " << r.actShowed << " wumk " << r.wumk << " bubble "
                                      << r.bubble.value_or("-"));
    fake->signUnread = r.sign;
    fake->taskUnread = r.task;
    fake->inviteUnread = r.invite;
    fake->mailUnread = r.mail;
    fake->actShowed = r.actShowed;
    fake->wumkUnread = r.wumk;
    fake->bubble = r.bubble;
    // The message carries no data, so the counts can only come from the sources set just above.
    // They have to be set before it is sent.
    sendMsg("event_refresh_redpoint", nullptr);
    EXPECT_EQ(badge("btn_sign"), r.eSign);
    EXPECT_EQ(badge("btn_task"), r.eTask);
    EXPECT_EQ(badge("btn_invite"), r.eInvite);
    EXPECT_EQ(badge("btn_mail"), r.eMail);
    EXPECT_EQ(badge("btn_more"), r.eMore);
    EXPECT_EQ(badge("btn_activity"), r.eActivity);
    ASSERT_NE(main->getSignBadge(), nullptr);
    EXPECT_EQ(main->getSignBadge()->isVisible(), r.eBubble);
    // The text is compared only when a bubble is expected; dereferencing the empty optional of the
    // other rows would be undefined.
    if (r.eBubble) {
      EXPECT_EQ(main->getSignBadge()->getContentLabel()->getString(), *r.bubble);
    }
  }
}

// Visible buttons fill slots 128 apart from the top, at -78, -206 and -334, in the order draw,
// box, round. A hidden button takes no slot, so those after it move up.
TEST_F(LobbyMainLayerTest, RightColumnPositions) {
  const std::int64_t now = static_cast<std::int64_t>(kStart);
  // An endTp of -1 means no end. Compared with the clock like an ordinary time it would count as
  // long past, yet the offer must be shown.
  const json running = {{"endTp", -1}, {"rcEndTp", 0}, {"count", 3}};
  const json later = {{"endTp", now + 3600}, {"rcEndTp", 0}, {"count", 3}};
  const json ended = {{"endTp", now - 1}, {"rcEndTp", 0}, {"count", 3}};
  struct Row {
    std::optional<json> draw, box;
    bool fetched;
    // y of btn_draw, btn_rdbox, btn_rdround; none: hidden.
    std::optional<float> yDraw, yBox, yRound;
  };
  // In the second row there is no draw offer, so the box takes -78 and the round button -206. In
  // the fourth both offers ended a second before the start, which leaves -78 to the round button.
  const Row rows[] = {
      {running, running, true, -78, -206, -334},
      {std::nullopt, running, true, std::nullopt, -78, -206},
      {later, std::nullopt, true, -78, std::nullopt, -206},
      {ended, ended, true, std::nullopt, std::nullopt, -78},
      {running, later, false, -78, -206, std::nullopt},
      {std::nullopt, std::nullopt, false, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << "draw " << (r.draw ? r.draw->dump() : "-") << " box "
                                      << (r.box ? r.box->dump() : "-") << " fetched " << r.fetched);
    // The sources are filled before the lobby is entered, because this test checks the layout made
    // on entry and not a later redraw.
    fake->draw = r.draw;
    fake->box = r.box;
    fake->tasksFetched = r.fetched;
    // The match group is present even in rows with fetched false, so there it is the missing fetch
    // alone that keeps btn_rdround hidden.
    fake->matchGroup = readyGroup(1, 5);
    enterLobby();
    const std::pair<const char*, std::optional<float>> wants[] = {
        {"btn_draw", r.yDraw}, {"btn_rdbox", r.yBox}, {"btn_rdround", r.yRound}};
    for (const auto& [name, y] : wants) {
      SCOPED_TRACE(name);
      ASSERT_NE(widget(name), nullptr);
      EXPECT_EQ(widget(name)->isVisible(), y.has_value());
      // A hidden button has no slot, so its position is left unchecked.
      if (y) {
        EXPECT_FLOAT_EQ(widget(name)->getPositionY(), *y);
      }
    }
  }
}

// Two kinds of time are involved: endTp ends the offer and hides its button, while rcEndTp ends
// the cooling between claims and opens the next one. The tick handles both, but only a redraw
// moves the buttons.
TEST_F(LobbyMainLayerTest, AnOfferEndingWhileShownHidesAtTheNextTickAndTheOthersKeepTheirPlaces) {
  const std::int64_t now = static_cast<std::int64_t>(kStart);
  // The wheel ends after 2 seconds and the box cools for 3, so the single step of 4 seconds below
  // passes both moments.
  fake->draw = json{{"endTp", now + 2}, {"rcEndTp", 0}, {"count", 1}};
  fake->box = json{{"endTp", -1}, {"rcEndTp", now + 3}, {"count", 2}};
  auto* main = enterLobby();
  EXPECT_TRUE(widget("btn_draw")->isVisible());
  EXPECT_EQ(main->getDrawAdStatus(), 1) << "cooling over and claims left: open";
  EXPECT_EQ(main->getBoxAdStatus(), 0) << "still cooling";
  // For the timed offers the pulse runs on the inner picture img_act, not on the button, so
  // running actions have to be counted there.
  auto* picture = ex::findViewByName(*widget("btn_draw"), "img_act");
  EXPECT_GT(picture->getNumberOfRunningActions(), 0u) << "an open claim pulses";

  step(4);
  EXPECT_FALSE(widget("btn_draw")->isVisible()) << "the wheel's offer ended";
  EXPECT_EQ(main->getDrawAdStatus(), 0);
  EXPECT_EQ(main->getBoxAdStatus(), 1) << "the box's cooling ended";
  // The wheel has left the first slot free, but the box stays in the second until a redraw, so the
  // column does not jump under the player's finger.
  EXPECT_FLOAT_EQ(widget("btn_rdbox")->getPositionY(), -206) << "no relayout when a timed button hides itself";

  // A claim used up stops the pulse at the next tick.
  (*fake->box)["count"] = 0;
  // The count was changed without any message, so only the tick can notice it; 1.1 seconds is long
  // enough for one to run.
  step(1.1);
  EXPECT_EQ(main->getBoxAdStatus(), 0);
  EXPECT_EQ(ex::findViewByName(*widget("btn_rdbox"), "img_act")->getNumberOfRunningActions(), 0u);

  // The next redraw lays the column out again.
  sendMsg("responseRecRdBoxRw", json{{"code", 200}});
  // With the wheel hidden the box is now the first visible button, so it moves from -206 to -78.
  EXPECT_FLOAT_EQ(widget("btn_rdbox")->getPositionY(), -78);
}

// The packet has three looks: unfinished shows the tip with the games left, reached shows the
// video mark and pulses, and taken (status 2) no longer pulses. With 2 of 5 played the bar is at
// 40 and the tip names 5 - 2 = 3 games.
TEST_F(LobbyMainLayerTest, MatchCountPacket) {
  struct Row {
    int progress, most, status;
    std::string value;
    float percent;
    bool tips, tvb, pulses;
    std::string desc;
  };
  // The rows 29/100, 57/100 and 29/50 guard the order of the percent calculation. In binary
  // floating point 0.29 * 100 falls just below 29, so dividing first and then cutting to an
  // integer would give 28, and likewise 56 and 57 instead of 57 and 58.
  const Row rows[] = {
      {0, 5, 0, "0/5", 0, true, false, false, "再玩5局可领红包"},
      {2, 5, 0, "2/5", 40, true, false, false, "再玩3局可领红包"},
      {29, 100, 0, "29/100", 29, true, false, false, "再玩71局可领红包"},
      {57, 100, 0, "57/100", 57, true, false, false, "再玩43局可领红包"},
      {29, 50, 0, "29/50", 58, true, false, false, "再玩21局可领红包"},
      {5, 5, 0, "5/5", 100, false, true, true, ""},
      // Progress above the target shows the target over the target and a full bar.
      {7, 5, 0, "5/5", 100, false, true, true, ""},
      // A taken reward stops the pulse and leaves the video mark as the last draw left it.
      {5, 5, 2, "5/5", 100, false, true, false, ""},
      // A zero target counts as reached, never a division by zero.
      {0, 0, 0, "0/0", 100, false, true, true, ""},
  };
  // The button stays hidden until the tasks are fetched, so the flag and a group must be in place
  // before the lobby is entered.
  fake->tasksFetched = true;
  fake->matchGroup = readyGroup(0, 5);
  enterLobby();
  auto* round = widget("btn_rdround");
  ASSERT_NE(round, nullptr);
  EXPECT_TRUE(round->isVisible());
  // The order of the rows matters, since they redraw one layer. The status 2 row expects the video
  // mark only because the 7/5 row before it turned the mark on; placed after an unfinished row it
  // would find the mark off.
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.progress << "/" << r.most << " status " << r.status);
    fake->matchGroup = readyGroup(r.progress, r.most, r.status);
    sendMsg("event_daily_task_increased", nullptr);
    EXPECT_EQ(text(round, "Text_value"), r.value);
    EXPECT_FLOAT_EQ(ex::findViewByName<engine::ui::LoadingBar>(*round, "LoadingBar_ce")->getPercent(), r.percent);
    auto* tips = ex::findViewByName(*round, "Image_tips");
    EXPECT_EQ(tips->isVisible(), r.tips);
    // The description is compared only while the tip is shown; the finished rows leave their
    // expected text empty.
    if (r.tips) {
      EXPECT_EQ(text(tips, "Text_desc"), r.desc);
      EXPECT_GT(tips->getNumberOfRunningActions(), 0u) << "the tip bobs";
    }
    EXPECT_EQ(ex::findViewByName(*round, "Image_tvb")->isVisible(), r.tvb);
    // Here the pulse runs on the button itself, unlike the wheel and the box, whose inner picture
    // pulses.
    EXPECT_EQ(round->getNumberOfRunningActions() > 0, r.pulses);
  }
  // The activation statistic goes once per main layer.
  EXPECT_EQ(fake->actived, (std::vector<std::pair<std::string, int>>{{"90_3", 1}}));
}

// A claim passes three checks: enough games, reward not yet taken, and no video already under way.
// The video then locks the button, and the rest of the test goes through the ways the lock is
// released.
TEST_F(LobbyMainLayerTest, MatchCountPacketTapChecksThenOneVideoGivenBackByItsAnswer) {
  fake->tasksFetched = true;
  fake->matchGroup = readyGroup(2, 5);
  auto* main = enterLobby();
  auto* round = dynamic_cast<engine::ui::Button*>(widget("btn_rdround"));
  ASSERT_NE(round, nullptr);

  // The handler is called directly, not through a touch, so a disabled button cannot swallow the
  // call and the handler's own checks are what is tested.
  main->menuOnClicked(LobbyMainLayer::kMenuRdRound);
  EXPECT_EQ(toasts, std::vector<std::string>{"对局数不足，无法领取。"});
  // The group changes without a redraw message, so the handler must read the current state when
  // clicked. Progress is full here, which leaves status 2 as the reason for refusing.
  fake->matchGroup = readyGroup(5, 5, 2);
  main->menuOnClicked(LobbyMainLayer::kMenuRdRound);
  EXPECT_EQ(toasts.back(), "红包奖励已领完，请明天再来。");
  EXPECT_TRUE(fake->videos.empty()) << "a taken reward plays no video";
  EXPECT_TRUE(round->isEnabled());

  fake->matchGroup = readyGroup(5, 5);
  main->menuOnClicked(LobbyMainLayer::kMenuRdRound);
  ASSERT_EQ(fake->videos.size(), 1u);
  EXPECT_EQ(fake->videos[0].position, 90);
  EXPECT_EQ(fake->videos[0].suffix, 3);
  EXPECT_EQ(fake->videos[0].award, *fake->matchGroup);
  EXPECT_FALSE(round->isEnabled());
  // The button is disabled by now, but this call bypasses touch handling, so the handler itself
  // has to refuse while a video is pending.
  main->menuOnClicked(LobbyMainLayer::kMenuRdRound);
  EXPECT_EQ(fake->videos.size(), 1u) << "a second tap starts no second video";

  // Messages of another position, or a good start, keep it locked.
  sendMsg("event_mgr_ad_showed", json{{"code", 501}, {"positionId", 100}});
  // Code 200 on the showed message means the video is playing, so the lock must hold until the
  // closed message for position 90.
  sendMsg("event_mgr_ad_showed", json{{"code", 200}, {"positionId", 90}});
  EXPECT_FALSE(round->isEnabled());
  sendMsg("event_mgr_ad_closed", json{{"code", 200}, {"positionId", 90}});
  EXPECT_TRUE(round->isEnabled());

  main->menuOnClicked(LobbyMainLayer::kMenuRdRound);
  sendMsg("event_mgr_ad_showed", json{{"code", 501}, {"positionId", 90}});
  EXPECT_TRUE(round->isEnabled()) << "a video that could not start gives the button back";

  // A video that never answers, or a lost connection, never leaves the button dead.
  main->menuOnClicked(LobbyMainLayer::kMenuRdRound);
  // The two steps bracket the timeout: still locked after 14 seconds, free again by 15.5. Without
  // it a lost answer would keep the packet unclaimable.
  step(14);
  EXPECT_FALSE(round->isEnabled());
  step(1.5);
  EXPECT_TRUE(round->isEnabled());
  main->menuOnClicked(LobbyMainLayer::kMenuRdRound);
  // The closed connection releases the lock although its message names no ad position.
  sendMsg("didSocketClose", json::object());
  EXPECT_TRUE(round->isEnabled());

  // Refused before any ad started (no network): back at once.
  fake->videoStarts = false;
  // No clock step or message follows, so the lock must be undone within this very call.
  main->menuOnClicked(LobbyMainLayer::kMenuRdRound);
  EXPECT_TRUE(round->isEnabled());
}

// The flag reported with a click tells whether the entry was lit. The wheel's offer runs but has
// no claims left, so it reports false, while the box with one claim reports true.
TEST_F(LobbyMainLayerTest, MenuEntriesOpenTheirDialogsAndReportTheirBadge) {
  fake->signUnread = 1;
  fake->mailUnread = 2;
  fake->box = json{{"endTp", -1}, {"rcEndTp", 0}, {"count", 1}};
  fake->draw = json{{"endTp", -1}, {"rcEndTp", 0}, {"count", 0}};
  struct Row {
    int index;
    std::string view;  // the dialog opened
    std::string label;
    bool flag;
  };
  const Row rows[] = {
      {LobbyMainLayer::kMenuProfile, "ProfileAlertLayer", "个人信息", false},
      {LobbyMainLayer::kMenuSign, "alert.SignAlertLayer", "签到", true},
      {LobbyMainLayer::kMenuInvite, "alert.ShareAlertLayer", "邀请", false},
      {LobbyMainLayer::kMenuShiming, "alert.AttestAlertLayer", "实名认证", false},
      {LobbyMainLayer::kMenuMail, "alert.MailAlertLayer", "邮件", true},
      {LobbyMainLayer::kMenuSetting, "SettingAlertLayer", "设置", false},
      {LobbyMainLayer::kMenuCashout, "alert.HongzuanAlertLayer", "提现", false},
      {LobbyMainLayer::kMenuTask, "alert.TaskAlertLayer", "每日任务", false},
      {LobbyMainLayer::kMenuRdBox, "alert.HongzuanBoxAlertLayer", "红包宝箱", true},
      {LobbyMainLayer::kMenuDraw, "alert.HongzuanDrawAlertLayer", "红包抽奖", false},
  };
  auto* main = enterLobby();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    // The panel is opened before each entry, including those whose button lies outside it, because
    // closing it belongs to the common click path.
    main->moreOnClicked();
    ASSERT_TRUE(main->getShowMore());
    // Opening the panel may not count towards the row, so the list is emptied just before the
    // click under test.
    fake->clicks.clear();
    main->menuOnClicked(r.index);
    EXPECT_EQ(openViews(), std::vector<std::string>{r.view});
    EXPECT_EQ(fake->clicks, (std::vector<std::pair<std::string, bool>>{{r.label, r.flag}}));
    EXPECT_FALSE(main->getShowMore()) << "the more panel closes";
    // The next row expects exactly one open dialog, so this one is removed and the clock stepped
    // before going on.
    alerts()->popAllAlertLayer(true);
    step(0.1);
  }
  // The daily tasks open with their id.
  main->menuOnClicked(LobbyMainLayer::kMenuTask);
  // In this test the task dialog is a placeholder that keeps its arguments, which makes the id
  // passed to it readable.
  auto* task = dynamic_cast<views::PlaceholderAlertLayer*>(alerts()->getAlertArr().front());
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->getArgs()["id"], 40);
  alerts()->popAllAlertLayer(true);
  step(0.1);

  // After verification the real-name entry only toasts; customer service goes to the host.
  fake->idCard = true;
  fake->clicks.clear();
  main->menuOnClicked(LobbyMainLayer::kMenuShiming);
  EXPECT_TRUE(openViews().empty());
  EXPECT_EQ(toasts.back(), "您已经进行过实名认证");
  // Toasts pile up over the whole test, so the absence of a new one is shown by comparing the
  // count before and after.
  const std::size_t toastsBefore = toasts.size();
  main->menuOnClicked(LobbyMainLayer::kMenuCall);
  EXPECT_EQ(bridge->serviceCalls, std::vector<std::string>{"0:"});
  EXPECT_EQ(toasts.size(), toastsBefore) << "the host opened customer service";
  EXPECT_EQ(fake->clicks, (std::vector<std::pair<std::string, bool>>{{"实名认证", false}})) << "no statistic for the call";
  // The host's answer is not read: a host without customer service (the desktop's) tells the
  // player itself, and the lobby adds nothing.
  bridge->serviceAnswer = false;
  main->menuOnClicked(LobbyMainLayer::kMenuCall);
  EXPECT_EQ(bridge->serviceCalls.size(), 2u);
  EXPECT_EQ(toasts.size(), toastsBefore);
  EXPECT_TRUE(openViews().empty());
}

TEST_F(LobbyMainLayerTest, TapsReachTheirEntriesAndTheMorePanelOpensAndCloses) {
  fake->mailUnread = 1;
  auto* main = enterLobby();
  tapNode(*widget("btn_more"));
  EXPECT_TRUE(main->getShowMore());
  EXPECT_TRUE(widget("pnl_more")->isVisible());
  // The mail button sits inside the more panel, so this tap depends on the panel having been
  // opened just before.
  tapNode(*widget("btn_mail"));
  EXPECT_EQ(openViews(), std::vector<std::string>{"alert.MailAlertLayer"});
  EXPECT_FALSE(widget("pnl_more")->isVisible());
  alerts()->popAllAlertLayer(true);
  step(0.1);

  tapNode(*widget("btn_more"));
  EXPECT_TRUE(main->getShowMore());
  tap({320, 260});  // an empty spot of the background
  step(0.25);
  EXPECT_FALSE(main->getShowMore()) << "a tap on the background closes the panel";

  // The balance picture is a second way into the cash-out dialog.
  tapNode(*widget("img_rmb"));
  EXPECT_EQ(openViews(), std::vector<std::string>{"alert.HongzuanAlertLayer"});
}

// Every button of the lobby, tapped where it is drawn (inside the more panel once that is open),
// answers: a dialog, a toast, a video or the host's customer service. A button covered by
// another, or laid outside the screen, fails here.
TEST_F(LobbyMainLayerTest, EveryButtonAnswersATapWhereItIsDrawn) {
  // The timed buttons are hidden without an offer, so every source is switched on before the tour.
  // The match group is 5 of 5 because an unfinished one would answer with a toast instead of a
  // video.
  fake->box = json{{"endTp", -1}, {"rcEndTp", 0}, {"count", 1}};
  fake->draw = json{{"endTp", -1}, {"rcEndTp", 0}, {"count", 1}};
  fake->tasksFetched = true;
  fake->matchGroup = readyGroup(5, 5);
  fake->activityLeft = 3600;
  bridge->serviceAnswer = false;
  auto* main = enterLobby();
  ASSERT_NE(main, nullptr);
  struct Row {
    const char* button;
    bool inMore;
    const char* answer;  // the dialog opened, or "host" (customer service), "video"
  };
  const Row rows[] = {
      {"btn_profile", false, "ProfileAlertLayer"},
      {"btn_sign", false, "alert.SignAlertLayer"},
      {"btn_invite", false, "alert.ShareAlertLayer"},
      {"btn_task", false, "alert.TaskAlertLayer"},
      {"btn_cashout", false, "alert.HongzuanAlertLayer"},
      {"img_rmb", false, "alert.HongzuanAlertLayer"},
      {"btn_draw", false, "alert.HongzuanDrawAlertLayer"},
      {"btn_rdbox", false, "alert.HongzuanBoxAlertLayer"},
      {"btn_rdround", false, "video"},
      {"btn_activity", false, "alert.HongzuanWumkexAlert"},
      {"btn_start", false, "ModeSelectAlertLayer"},
      {"btn_start_1", false, "ModeSelectAlertLayer"},
      {"icon_start_1", false, "ModeSelectAlertLayer"},
      {"icon_start_2", false, "ModeSelectAlertLayer"},
      {"btn_mail", true, "alert.MailAlertLayer"},
      {"btn_shiming", true, "alert.AttestAlertLayer"},
      {"btn_setting", true, "SettingAlertLayer"},
      {"btn_call", true, "host"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.button);
    engine::Node* button = widget(r.button);
    ASSERT_NE(button, nullptr);
    if (r.inMore) {
      tapNode(*widget("btn_more"));
      ASSERT_TRUE(main->getShowMore());
    }
    // Checked before the tap, so a hidden button fails as hidden and not as one that gave no
    // answer.
    ASSERT_TRUE(ex::isRealVisible(*button));
    // Toasts, videos and host calls accumulate over the rows, so each row compares with the counts
    // taken before its own tap.
    const std::size_t toastsBefore = toasts.size(), videosBefore = fake->videos.size();
    const std::size_t callsBefore = bridge->serviceCalls.size();
    tapNode(*button);
    const std::string answer = r.answer;
    if (answer == "host") {
      EXPECT_EQ(bridge->serviceCalls.size(), callsBefore + 1);
      EXPECT_EQ(toasts.size(), toastsBefore) << "the host's answer is not read";
      EXPECT_TRUE(openViews().empty());
    } else if (answer == "video") {
      ASSERT_EQ(fake->videos.size(), videosBefore + 1);
      EXPECT_EQ(fake->videos.back().position, LobbyMainLayer::kAdPosDailyTask);
      // The closing message releases the lock the video put on btn_rdround, so the row leaves no
      // pending video behind.
      sendMsg("event_mgr_ad_closed", json{{"code", 200}, {"positionId", LobbyMainLayer::kAdPosDailyTask}});
    } else {
      EXPECT_EQ(openViews(), std::vector<std::string>{answer});
    }
    alerts()->popAllAlertLayer(true);
    step(0.1);
    // An inMore row taps btn_more and then requires the panel to be open, so every row should
    // start with it closed.
    main->nodeUiOnClicked();
  }
}

// No dialog of the lobby traps the player: each one it opens, and each one those open, closes by
// its close button and by the back key, and the lobby is there again.
TEST_F(LobbyMainLayerTest, EveryDialogItOpensClosesByItsButtonAndByTheBackKey) {
  // The rows compare real class names and tap real close buttons, which the placeholder dialogs
  // could not stand in for, so the reward dialogs are registered before the lobby is entered.
  views::registerRewardDialogViews();
  fake->box = json{{"endTp", -1}, {"rcEndTp", 0}, {"count", 1}};
  fake->draw = json{{"endTp", -1}, {"rcEndTp", 0}, {"count", 1}};
  auto* main = enterLobby();
  ASSERT_NE(main, nullptr);
  struct Row {
    int entry;
    const char* inner;  // a button of that dialog opening another one, or null
    const char* view;   // the class of the dialog to close
  };
  const Row rows[] = {
      {LobbyMainLayer::kMenuProfile, nullptr, "ProfileAlertLayer"},
      {LobbyMainLayer::kMenuProfile, "btnInfo", "LevelInfoAlertLayer"},
      {LobbyMainLayer::kMenuProfile, "btnChange", "ChangeNameAlertLayer"},
      {LobbyMainLayer::kMenuSetting, nullptr, "SettingAlertLayer"},
      {LobbyMainLayer::kMenuSign, nullptr, "SignAlertLayer"},
      {LobbyMainLayer::kMenuTask, nullptr, "TaskAlertLayer"},
      {LobbyMainLayer::kMenuRdBox, nullptr, "HongzuanBoxAlertLayer"},
      {LobbyMainLayer::kMenuDraw, nullptr, "HongzuanDrawAlertLayer"},
  };
  auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
  // Opens the row's dialog, and through its inner button a second one, then returns the topmost.
  // It returns null on failure because the ASSERT macros work only in functions returning void;
  // the caller does the asserting.
  auto open = [&](const Row& r) -> views::AlertLayerBase* {
    main->menuOnClicked(r.entry);
    step(0.1);
    if (r.inner) {
      if (alerts()->getAlertArr().empty()) return nullptr;
      auto* button = ex::findViewByName(*alerts()->getAlertArr().back(), r.inner);
      if (!button) return nullptr;
      tapNode(*button);
    }
    const auto& open = alerts()->getAlertArr();
    return open.empty() ? nullptr : open.back();
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.view);
    for (const bool byKey : {false, true}) {
      SCOPED_TRACE(byKey ? "back key" : "close button");
      views::AlertLayerBase* dialog = open(r);
      ASSERT_NE(dialog, nullptr);
      // If the inner button opened nothing, the topmost dialog would still be the outer one; the
      // class name catches that before the closing is tested.
      ASSERT_EQ(std::string(dialog->getClassName()), r.view);
      // For a dialog opened alone this is 0. For one lying over another it keeps the lower one in
      // the count, so closing both at once fails.
      const int below = alerts()->getAlertCount() - 1;
      if (byKey) {
        // Press and release are both sent, as a real key would do, and the step leaves time for
        // the closing to finish.
        dispatcher.dispatchKey(engine::KeyCode::Back, true);
        dispatcher.dispatchKey(engine::KeyCode::Back, false);
        step(0.25);
      } else {
        auto* close = ex::findViewByName(*dialog, "btnClose");
        ASSERT_NE(close, nullptr);
        ASSERT_TRUE(ex::isRealVisible(*close));
        tapNode(*close);
      }
      EXPECT_EQ(alerts()->getAlertCount(), below) << "closed, and only it";
      alerts()->popAllAlertLayer(true);
      step(0.1);
      // Comparing the pointer shows that the same layer is still there, not a lobby built anew.
      EXPECT_EQ(lobby(), main);
    }
  }
}

// btn_start and both icons lead to one mode, btn_start_1 to the other. The dialog is looked up by
// its id 44, which is also how a test can tell it from other alerts.
TEST_F(LobbyMainLayerTest, ModeButtonsOpenTheModeDialogOnTheirTabOnce) {
  auto* main = enterLobby();
  struct Row {
    const char* button;
    const char* mode;
  };
  for (const Row r : {Row{"btn_start", "fanfanqi_mode"}, Row{"icon_start_1", "fanfanqi_mode"},
                      Row{"icon_start_2", "fanfanqi_mode"}, Row{"btn_start_1", "anqi_mode"}}) {
    SCOPED_TRACE(r.button);
    tapNode(*widget(r.button));
    auto* dialog = dynamic_cast<views::ModeSelectAlertLayer*>(alerts()->getAlertLayerWithId(44));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getCurModel(), r.mode);
    ASSERT_NE(dialog->getRootNode(), nullptr);
    EXPECT_TRUE(ex::isRealVisible(*dialog->getRootNode())) << "shown";
    // A second tap while the dialog is open does nothing.
    main->duizhanOnClicked("anqi_mode");
    EXPECT_EQ(alerts()->getAlertCount(), 1);
    // In the first three rows the second request names the other mode, so an unchanged mode proves
    // that it was ignored and did not switch the tab.
    EXPECT_EQ(dialog->getCurModel(), r.mode);
    alerts()->popAllAlertLayer(true);
    step(0.1);
  }
}

TEST_F(LobbyMainLayerTest, TheBackKeyDoesNothingInTheLobbyButClosesADialog) {
  auto* main = enterLobby();
  ASSERT_NE(main, nullptr);
  auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
  // The number of scenes entered is noted first, since entering the lobby has already added to it.
  const std::size_t scenes = entered.size();
  dispatcher.dispatchKey(engine::KeyCode::Back, true);
  dispatcher.dispatchKey(engine::KeyCode::Back, false);
  // The wait gives a delayed scene change or exit alert time to appear before its absence is
  // checked.
  step(0.6);
  EXPECT_EQ(entered.size(), scenes) << "no scene change";
  EXPECT_EQ(alerts()->getAlertCount(), 0) << "no exit alert";
  EXPECT_EQ(bridge->exits, 0);
  EXPECT_EQ(lobby(), main);

  main->menuOnClicked(LobbyMainLayer::kMenuSetting);
  ASSERT_EQ(alerts()->getAlertCount(), 1);
  dispatcher.dispatchKey(engine::KeyCode::Back, true);
  dispatcher.dispatchKey(engine::KeyCode::Back, false);
  step(0.1);
  EXPECT_EQ(alerts()->getAlertCount(), 0) << "the dialog closes";
  EXPECT_EQ(lobby(), main);
}

// Visibility follows both messages and the time left: the finish message hides the button at once,
// a fetch reply brings it back, and a tap checks the remaining time again.
TEST_F(LobbyMainLayerTest, TheActivityButtonFollowsItsTimeAndItsMessages) {
  fake->activityLeft = 600;
  fake->actShowed = false;
  auto* main = enterLobby();
  auto* activity = widget("btn_activity");
  EXPECT_TRUE(activity->isVisible());
  fake->clicks.clear();
  main->wumkOnClicked();
  EXPECT_EQ(openViews(), std::vector<std::string>{"alert.HongzuanWumkexAlert"});
  // The flag is true because the dialog had not been opened today when the click came, so the
  // badge was lit.
  EXPECT_EQ(fake->clicks, (std::vector<std::pair<std::string, bool>>{{"无门槛红包2", true}}));
  alerts()->popAllAlertLayer(true);
  step(0.1);

  // The fake still reports 600 seconds, so it is the message and not the clock that hides the
  // button here.
  sendMsg("event_wumk_finish", nullptr);
  EXPECT_FALSE(activity->isVisible());
  EXPECT_EQ(toasts.back(), "无门槛红包活动已经结束。");
  sendMsg("responseFetchWumkSecondTask", json{{"code", 200}});
  EXPECT_TRUE(activity->isVisible());
  // No clock step has run since the reply, so the fade is still at its start; 0.4 seconds later it
  // must be complete.
  EXPECT_EQ(activity->getOpacity(), 0) << "it fades in";
  step(0.4);
  EXPECT_EQ(activity->getOpacity(), 255);

  // Tapped once the time has run out: treated as ended, no dialog.
  fake->activityLeft = 0;
  // Nothing has told the layer that the time ran out, so the handler must check it itself before
  // opening a dialog.
  main->wumkOnClicked();
  EXPECT_TRUE(openViews().empty());
  EXPECT_FALSE(activity->isVisible());
}

TEST_F(LobbyMainLayerTest, FetchedTasksShowTheMatchCountPacketFadingInAtTheEndOfTheColumn) {
  fake->draw = json{{"endTp", -1}, {"rcEndTp", 0}, {"count", 1}};
  enterLobby();
  auto* round = widget("btn_rdround");
  EXPECT_FALSE(round->isVisible());
  // A good reply alone is not enough: the managers still report the tasks as not fetched, and the
  // button follows them and not the code.
  sendMsg("responseFetchTaskData", json{{"code", 200}});
  EXPECT_FALSE(round->isVisible()) << "not fetched yet";
  fake->tasksFetched = true;
  fake->matchGroup = readyGroup(1, 5);
  sendMsg("responseFetchTaskData", json{{"code", 200}});
  EXPECT_TRUE(round->isVisible());
  EXPECT_EQ(round->getOpacity(), 0);
  // The place is fixed before the fade begins. The wheel holds -78 and no box is offered, so the
  // packet takes the second slot at once.
  EXPECT_FLOAT_EQ(round->getPositionY(), -206);
  step(0.4);
  EXPECT_EQ(round->getOpacity(), 255);
}

}  // namespace
}  // namespace app::testing
