// The lobby's plain dialogs: settings (switches kept across a restart, the exit alert, the
// version line, the agreement pages), the profile card, renaming with its nickname check, and
// the rank ladder.
#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentBackend.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/utils/AudioManager.h"
#include "src/app/utils/GameStateConfig.h"
#include "tests/app/FakeHost.h"
#include "src/app/views/alert/ChangeNameAlertLayer.h"
#include "src/app/views/alert/LevelInfoAlertLayer.h"
#include "src/app/views/alert/ProfileAlertLayer.h"
#include "src/app/views/alert/SettingAlertLayer.h"
#include "tests/app/views/lobby/LobbyTestSupport.h"

namespace app::testing {
namespace {

using views::ChangeNameAlertLayer;
using views::checkNickname;

// Drives the lobby's plain dialogs on a stepped clock and checks what they draw, store and send. A
// test first sets the store or the fake sources, then enters the lobby, opens a dialog by its menu
// entry or from the profile card, and reads widgets by name through the dialog's layout. Delayed
// work such as the store's save happens only while step() runs, so the place of each step() is
// part of what is tested. The nickname and win rate rules are also called directly, with tables of
// inputs.
class LobbyDialogsTest : public LobbyTest {
 protected:
  // Null means either that no dialog is open or that the topmost one is of another class. A dialog
  // covered by another is therefore not found: expecting null says "not on top", not "not open".
  template <class T>
  T* top() {
    auto list = alerts()->getAlertArr();
    return list.empty() ? nullptr : dynamic_cast<T*>(list.back());
  }
  static std::string textIn(engine::Node* scope, std::string_view name) { return text(scope, name); }
  // What the next start of the program reads from the store's file.
  static json storedAfterRestart(std::string_view key) {
    // A second manager reads the file afresh. The shared one already holds a changed value before
    // it is saved, so asking it could not tell a saved change from a pending one.
    UserDefaultManager next;
    next.init();
    return next.getValueForKey(key);
  }
  // The picture is searched under its button because both switches hold pictures with the same
  // names. A missing button or picture also gives false, so an expectation of "hidden" means more
  // when the other picture is expected to be shown.
  static bool shows(engine::Node* layout, const char* button, const char* picture) {
    auto* sw = ex::findViewByName(*layout, button);
    auto* p = sw ? ex::findViewByName(*sw, picture) : nullptr;
    return p && p->isVisible();
  }
};

// ---- settings ----

TEST_F(LobbyDialogsTest, SettingSwitchesShowTheStoreAndEachChangeSurvivesARestart) {
  auto& store = UserDefaultManager::shared();
  // The two switches start with opposite values, so a dialog that mixed up the two keys would show
  // the wrong text on both lines.
  store.setValueForKey(kBgMusicState, false);
  store.setValueForKey(kSoundState, true);
  auto* main = enterLobby();
  main->menuOnClicked(LobbyMainLayer::kMenuSetting);
  auto* dialog = top<views::SettingAlertLayer>();
  ASSERT_NE(dialog, nullptr);
  engine::Node* layout = dialog->getLayout();
  EXPECT_EQ(textIn(layout, "labMusic"), "关闭");
  EXPECT_FALSE(shows(layout, "btnMusic", "btn_switch_on"));
  EXPECT_TRUE(shows(layout, "btnMusic", "btn_switch_off"));
  EXPECT_EQ(textIn(layout, "labEffect"), "开启");
  EXPECT_TRUE(shows(layout, "btnEffect", "btn_switch_on"));

  // Both values flip within the same save delay, and both must reach the file: music goes from
  // false to true, sound from true to false.
  tapNode(*ex::findViewByName(*layout, "btnMusic"));
  tapNode(*ex::findViewByName(*layout, "btnEffect"));
  EXPECT_EQ(textIn(layout, "labMusic"), "开启");
  EXPECT_TRUE(shows(layout, "btnMusic", "btn_switch_on"));
  EXPECT_EQ(textIn(layout, "labEffect"), "关闭");
  EXPECT_TRUE(shows(layout, "btnEffect", "btn_switch_off"));
  step(0.2);  // the store's delayed save
  EXPECT_EQ(storedAfterRestart(kBgMusicState), json(true));
  EXPECT_EQ(storedAfterRestart(kSoundState), json(false));

  // A dialog opened after the change shows it.
  dialog->close();
  step(0.1);
  main->menuOnClicked(LobbyMainLayer::kMenuSetting);
  // The dialog is fetched again with top() because the earlier pointer belongs to the closed one.
  EXPECT_EQ(textIn(top<views::SettingAlertLayer>()->getLayout(), "labMusic"), "开启");
  EXPECT_EQ(textIn(top<views::SettingAlertLayer>()->getLayout(), "labEffect"), "关闭");
}

TEST_F(LobbyDialogsTest, TheMusicSwitchPausesAndResumesAndTheSoundSwitchStopsOrClicks) {
  auto& files = engine::FileUtils::getInstance();
  for (const char* dir : {"sound", "back_music"}) files.createDirectory(writable.path() + dir);
  // The files only have to exist under the names the audio code looks for; one byte is enough, as
  // the silent backend is used to record operations.
  for (const char* name : {"sound/click.mp3", "back_music/lobby_bg.mp3"}) writeRaw(writable.file(name), "x");
  files.addSearchPath(writable.path());
  auto silent = std::make_unique<engine::SilentBackend>();
  // The raw pointer is taken before the move, which leaves the unique_ptr empty. It is the test's
  // way to read the records while the engine owns the backend.
  engine::SilentBackend* backend = silent.get();
  engine::AudioEngine::getInstance().setBackend(std::move(silent));
  gAudioMgr().setAudioFileSuffix("mp3");
  UserDefaultManager::shared().setValueForKey(kBgMusicState, true);
  UserDefaultManager::shared().setValueForKey(kSoundState, true);
  // Music has to be playing with its switch on, so that the first press of the music switch has
  // something to pause.
  gAudioMgr().playBackgroundMusic("back_music/lobby_bg.mp3");

  auto* main = enterLobby();
  main->menuOnClicked(LobbyMainLayer::kMenuSetting);
  auto* dialog = top<views::SettingAlertLayer>();
  ASSERT_NE(dialog, nullptr);
  // Returns the operations recorded since the last call and clears them, so each expectation sees
  // what a single press caused.
  auto ops = [&] {
    std::vector<engine::AudioOp> out;
    for (const auto& r : backend->records()) out.push_back(r.op);
    backend->clearRecords();
    return out;
  };
  // Throws away what starting the music and entering the lobby recorded; otherwise the first
  // comparison would contain those operations too.
  ops();
  dialog->musicOnClicked();
  EXPECT_EQ(ops(), std::vector<engine::AudioOp>{engine::AudioOp::PauseMusic});
  // Switching back on must resume. A fresh start of the track would be recorded as another
  // operation and fail the comparison.
  dialog->musicOnClicked();
  EXPECT_EQ(ops(), std::vector<engine::AudioOp>{engine::AudioOp::ResumeMusic}) << "the lobby's music goes on";
  dialog->effectOnClicked();
  EXPECT_EQ(ops(), std::vector<engine::AudioOp>{engine::AudioOp::StopAllEffects});
  dialog->effectOnClicked();
  // The records are copied here instead of going through ops(), which keeps the operation and
  // drops the path. The click sounds on the press that turns the sound on, which shows that the
  // new state was set before the effect was played.
  const auto played = backend->records();
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].op, engine::AudioOp::PlayEffect);
  EXPECT_NE(played[0].path.find("sound/click.mp3"), std::string::npos);
  // The audio engine is shared by the whole process, so it is put back before the next test.
  engine::AudioEngine::getInstance().reset();
}

TEST_F(LobbyDialogsTest, ExitLeavesItsAlertAndFlushesTheSaveStillPending) {
  getAlertManager().setAlertDataDict({{1, json{{"id", 1}, {"msg", "确定退出游戏吗？"}}}});
  // Brings the file to a known true first; the step lets the delayed save run. The press on the
  // music switch below then makes the value false in memory alone.
  UserDefaultManager::shared().setValueForKey(kBgMusicState, true);
  step(0.2);
  auto* main = enterLobby();
  main->menuOnClicked(LobbyMainLayer::kMenuSetting);
  auto* dialog = top<views::SettingAlertLayer>();
  ASSERT_NE(dialog, nullptr);
  // No step() follows until the end of the test, so the 0.1 s delay never passes and the change to
  // false stays pending.
  dialog->musicOnClicked();
  dialog->exitOnClicked();
  EXPECT_TRUE(hasAlert(1)) << "the exit alert stays after the settings dialog closed";
  EXPECT_EQ(top<views::SettingAlertLayer>(), nullptr);
  EXPECT_EQ(storedAfterRestart(kBgMusicState), json(true)) << "not saved yet: the save waits 0.1 s";

  game->exit();  // what the exit alert's right button does
  EXPECT_EQ(bridge->exits, 1);
  // The clock has not moved since the press, so false can have reached the file only because the
  // exit wrote the pending save.
  EXPECT_EQ(storedAfterRestart(kBgMusicState), json(false));
}

TEST_F(LobbyDialogsTest, VersionLineAndAgreementPages) {
  launchGlobals().dataVerNum = 7;
  app::testing::FakeHostActions host;
  // A reference, not a copy, so that pages opened later in the test show up in it.
  std::vector<std::string>& opened = host->opened;
  auto* main = enterLobby();
  main->menuOnClicked(LobbyMainLayer::kMenuSetting);
  auto* dialog = top<views::SettingAlertLayer>();
  ASSERT_NE(dialog, nullptr);
  // The line is the device version, the resource version, the data version and, in brackets, the
  // channel followed by "a". Here these are t.1.0.1, 100001, 7 and 997.
  const std::string expected = gAppMiddleMgr().device_getVersion() + "." + std::to_string(launchGlobals().resVersion) +
                               ".7(" + std::to_string(gAppMiddleMgr().device_getChannelId()) + "a)";
  EXPECT_EQ(textIn(dialog->getLayout(), "labVerInfo"), expected);
  // Pins the text as a literal. The comparison with the dialog takes its parts from the same
  // getters and would still pass if one of them changed.
  EXPECT_EQ(expected, "t.1.0.1.100001.7(997a)");
  dialog->serverOnClicked();
  dialog->secretOnClicked();
  EXPECT_EQ(opened, (std::vector<std::string>{std::string(ServiceAgreementUrl), std::string(SecretAgreementUrl)}));
  // The launch globals outlive the test, so the data version is set back for the tests that
  // follow.
  launchGlobals().dataVerNum = 0;
}

// ---- profile ----

TEST_F(LobbyDialogsTest, ProfileCardShowsTheRecordAndTheTotals) {
  auto* main = enterLobby();
  main->menuOnClicked(LobbyMainLayer::kMenuProfile);
  auto* profile = top<views::ProfileAlertLayer>();
  ASSERT_NE(profile, nullptr);
  engine::Node* layout = profile->getLayout();
  // The numbers belong together: one each of won, lost and labPiece makes 3 in total, and 1 of 3
  // gives the 33.33% in the last row.
  const std::pair<const char*, const char*> want[] = {
      {"labUid", "100001"}, {"labName", "小兵张嘎"}, {"labLevel", "下士"},  {"labJifen", "480"},
      {"labWin", "1 场"},   {"labLose", "1 场"},     {"labPiece", "1 场"}, {"labTotal", "3 场"},
      {"labWinRate", "33.33%"}};
  for (const auto& [name, value] : want) EXPECT_EQ(textIn(layout, name), value) << name;
  auto* level = ex::findViewByName(*layout, "labLevel");
  // The button is placed from the measured width of the level title, 20 to the right of its end,
  // so a longer title pushes it along and is not covered by it.
  EXPECT_FLOAT_EQ(ex::findViewByName(*layout, "btnInfo")->getPositionX(),
                  level->getPositionX() + level->getContentSize().width + 20);

  struct Rate {
    long long wins, total;
    const char* text;
  };
  // No games played gives a plain "0%", which avoids a division by zero. Other rates have two
  // decimals, rounded and not cut: 2 of 3 is 66.666... and reads 66.67%, and a full rate keeps its
  // zeros as 100.00%.
  for (const Rate r : {Rate{0, 0, "0%"}, Rate{1, 3, "33.33%"}, Rate{2, 3, "66.67%"}, Rate{3, 3, "100.00%"},
                       Rate{1, 8, "12.50%"}})
    EXPECT_EQ(views::ProfileAlertLayer::winRateText(r.wins, r.total), r.text) << r.wins << "/" << r.total;

  // The information button opens the rank ladder above the card.
  profile->infoOnClicked();
  EXPECT_NE(top<views::LevelInfoAlertLayer>(), nullptr);
}

TEST_F(LobbyDialogsTest, RenamesUsedUpGreyTheButtonAndAReplyRedrawsTheCard) {
  // Three renames are the limit. The count is set before the card opens, because the button's
  // colour is chosen when the card is drawn.
  fake->renames = 3;
  auto* main = enterLobby();
  main->menuOnClicked(LobbyMainLayer::kMenuProfile);
  auto* profile = top<views::ProfileAlertLayer>();
  ASSERT_NE(profile, nullptr);
  auto* change = ex::findViewByName(*profile->getLayout(), "btnChange");
  EXPECT_EQ(change->getColor(), (engine::Color3B{160, 160, 160}));
  // The grey button still answers: it explains itself with a toast and opens no rename dialog.
  profile->changeOnClicked();
  EXPECT_EQ(toasts.back(), "昵称修改次数已用完");
  EXPECT_EQ(top<ChangeNameAlertLayer>(), nullptr);
  alerts()->popAllAlertLayer(true);
  step(0.1);

  fake->renames = 2;
  main->menuOnClicked(LobbyMainLayer::kMenuProfile);
  // Both pointers are taken again, since the first card was popped with its widgets. The new card
  // reads the count of 2 and draws the button in its normal colour.
  profile = top<views::ProfileAlertLayer>();
  change = ex::findViewByName(*profile->getLayout(), "btnChange");
  EXPECT_EQ(change->getColor(), (engine::Color3B{255, 255, 255}));
  tapNode(*change);
  auto* rename = top<ChangeNameAlertLayer>();
  ASSERT_NE(rename, nullptr);
  ASSERT_NE(rename->getEditBox(), nullptr);
  EXPECT_EQ(rename->getEditBox()->getText(), "小兵张嘎");
  EXPECT_EQ(textIn(rename->getLayout(), "labLimit"), "昵称只能修改3次(已修改2次)");
  EXPECT_EQ(ex::findViewByName(*rename->getLayout(), "labName"), nullptr) << "the box took the label's place";

  // A failed change only sets the name again; a good one toasts and may grey the button.
  fake->user["name"] = "老名字";
  // The profile card is still open beneath the rename dialog and hears the reply there. Its label
  // takes the name from the player's record, even though code 106 reports a failure.
  sendMsg("responseChangeName", json{{"code", 106}});
  EXPECT_EQ(textIn(profile->getLayout(), "labName"), "老名字");
  EXPECT_EQ(toasts.back(), "昵称修改次数已用完");
  fake->user["name"] = "新名字";
  fake->renames = 3;
  sendMsg("responseChangeName", json{{"code", 200}});
  EXPECT_EQ(toasts.back(), "昵称修改成功");
  EXPECT_EQ(textIn(profile->getLayout(), "labName"), "新名字");
  // The reply made the card read the count again: it is now 3, so the button opened as usable
  // turns grey without reopening the card.
  EXPECT_EQ(change->getColor(), (engine::Color3B{160, 160, 160}));
}

// ---- renaming ----

TEST_F(LobbyDialogsTest, NicknameCheckNamesEachStepsFirstFailure) {
  // An accepted name comes back trimmed in name. A refusal leaves name without a value and fills
  // either notice, which the dialog shows in its own label, or toast, used for names that look
  // like a default one.
  struct Row {
    std::string typed;
    std::optional<std::string> name;
    std::string notice;
    std::string toast;
  };
  const std::string empty;
  // The width rows fix the limit at 14, with a Chinese character counting 2 and an ASCII one 1:
  // seven characters make 14 and pass, eight make 16 and fail, as do fifteen letters. A name is
  // taken when it starts with 玩家 and the whole rest reads as a number, so 玩家1e5 is refused while
  // 玩家12a, 玩家e5 and 我是玩家1 pass.
  const Row rows[] = {
      {"  小兵  ", "小兵", empty, empty},
      {"\t\n", std::nullopt, ChangeNameAlertLayer::kNoticeEmpty, empty},
      {"", std::nullopt, ChangeNameAlertLayer::kNoticeEmpty, empty},
      {"小_兵", std::nullopt, ChangeNameAlertLayer::kNoticePunctuation, empty},
      {"小.兵", std::nullopt, ChangeNameAlertLayer::kNoticePunctuation, empty},
      // Punctuation comes before the sensitive words, and they before the width.
      {"坏蛋!", std::nullopt, ChangeNameAlertLayer::kNoticePunctuation, empty},
      {"大坏蛋", std::nullopt, ChangeNameAlertLayer::kNoticeSensitive, empty},
      {"坏蛋坏蛋坏蛋坏蛋坏蛋", std::nullopt, ChangeNameAlertLayer::kNoticeSensitive, empty},
      {"七个汉字七个字", "七个汉字七个字", empty, empty},
      {"八个汉字八个汉字", std::nullopt, ChangeNameAlertLayer::kNoticeTooWide, empty},
      {"abcdefghijklmn", "abcdefghijklmn", empty, empty},
      {"abcdefghijklmno", std::nullopt, ChangeNameAlertLayer::kNoticeTooWide, empty},
      // Punctuation outside ASCII is not caught here.
      {"小兵，你好", "小兵，你好", empty, empty},
      {"小 兵", std::nullopt, ChangeNameAlertLayer::kNoticeSpace, empty},
      {"小\n兵", std::nullopt, ChangeNameAlertLayer::kNoticeLineFeed, empty},
      {"a\nb c", std::nullopt, ChangeNameAlertLayer::kNoticeLineFeed, empty},
      {"玩家123", std::nullopt, empty, ChangeNameAlertLayer::kToastTaken},
      {"玩家1e5", std::nullopt, empty, ChangeNameAlertLayer::kToastTaken},
      {"玩家0x1F", std::nullopt, empty, ChangeNameAlertLayer::kToastTaken},
      {"玩家", "玩家", empty, empty},
      {"玩家小兵", "玩家小兵", empty, empty},
      {"玩家12a", "玩家12a", empty, empty},
      {"玩家e5", "玩家e5", empty, empty},
      {"我是玩家1", "我是玩家1", empty, empty},
  };
  // The word check is handed to checkNickname by its caller, so the table depends on this one word
  // and not on a real word list.
  const auto sensitive = [](std::string_view text) { return text.find("坏蛋") != std::string_view::npos; };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.typed);
    const views::NicknameVerdict v = checkNickname(r.typed, sensitive);
    EXPECT_EQ(v.name, r.name);
    EXPECT_EQ(v.notice, r.notice);
    EXPECT_EQ(v.toast, r.toast);
  }
  struct Number {
    const char* text;
    bool number;
  };
  // The whole text has to be a number: signs, a leading point, exponents and hexadecimal count. A
  // number followed by anything else, such as "1.2.3" or "0x1g", does not, nor do surrounding
  // spaces, an exponent without digits, "inf" or "nan".
  for (const Number n : {Number{"0", true}, Number{"12", true}, Number{"1e5", true}, Number{"1E+5", true},
                         Number{"-3", true}, Number{"0x1f", true}, Number{"1.5", true}, Number{".5", true},
                         Number{"", false}, Number{"e5", false}, Number{"1e", false}, Number{"0x", false},
                         Number{"inf", false}, Number{"nan", false}, Number{" 1", false}, Number{"1 ", false},
                         Number{"0x1g", false}, Number{"1.2.3", false}})
    EXPECT_EQ(views::readsAsNumber(n.text), n.number) << n.text;
}

TEST_F(LobbyDialogsTest, RenameCommitSendsOnlyAChangedCheckedNameAndThenCloses) {
  fake->renames = 1;
  auto* main = enterLobby();
  main->menuOnClicked(LobbyMainLayer::kMenuProfile);
  top<views::ProfileAlertLayer>()->changeOnClicked();
  auto* rename = top<ChangeNameAlertLayer>();
  ASSERT_NE(rename, nullptr);
  auto* box = rename->getEditBox();

  // The comparison with the old name is made after trimming, so added spaces neither send a
  // request nor use up one of the three renames.
  box->setText("  小兵张嘎 ");
  rename->commitOnClicked();
  EXPECT_EQ(toasts.back(), ChangeNameAlertLayer::kToastUnchanged) << "trimmed, it is the old name";
  EXPECT_TRUE(fake->renameRequests.empty());

  box->setText("小_兵");
  rename->commitOnClicked();
  EXPECT_EQ(textIn(rename->getLayout(), "labNotice"), ChangeNameAlertLayer::kNoticePunctuation);
  EXPECT_EQ(top<ChangeNameAlertLayer>(), rename) << "a refusal keeps the dialog open";
  // Called directly because setText above is a change by code; this is the call that stands for
  // the player typing.
  rename->onNicknameEdit("changed");
  EXPECT_EQ(textIn(rename->getLayout(), "labNotice"), "") << "typing clears the notice";

  box->setText(" 新兵 ");
  rename->commitOnClicked();
  // The request carries the trimmed name, and it is the first one sent: the unchanged and the
  // refused attempt added nothing to the list.
  EXPECT_EQ(fake->renameRequests, std::vector<std::string>{"新兵"});
  step(0.1);
  EXPECT_EQ(top<ChangeNameAlertLayer>(), nullptr) << "closed without waiting for the reply";

  // No chances left: the commit only toasts.
  fake->renames = 3;
  // The dialog is built and pushed by hand because the card's button refuses to open it once three
  // renames are used. The commit must check the count itself, as it can run out while the dialog
  // is open.
  auto dialog = mvc::LayerBase::create<ChangeNameAlertLayer>(json{{"name", "小兵张嘎"}});
  ASSERT_TRUE(alerts()->pushAlertLayer(dialog));
  dialog->getEditBox()->setText("另一个");
  dialog->commitOnClicked();
  EXPECT_EQ(toasts.back(), ChangeNameAlertLayer::kToastNoChances);
  EXPECT_EQ(fake->renameRequests.size(), 1u);
}

// ---- rank ladder ----

TEST_F(LobbyDialogsTest, RankLadderListsEveryLevelFromTheTopUnderABoldHeader) {
  fake->levels.clear();
  // Ids rise from 1 to 17, enough rows to be taller than the scroll area. The player's level 4 is
  // matched by id and gives the title 段位4.
  for (int i = 1; i <= 17; ++i) fake->levels.push_back(json{{"id", i}, {"title", "段位" + std::to_string(i)}, {"exp", i * 100}});
  fake->user["level"] = 4;
  auto* main = enterLobby();
  main->menuOnClicked(LobbyMainLayer::kMenuProfile);
  top<views::ProfileAlertLayer>()->infoOnClicked();
  auto* ladder = top<views::LevelInfoAlertLayer>();
  ASSERT_NE(ladder, nullptr);
  EXPECT_EQ(textIn(ladder->getLayout(), "lab_dw"), "积分段位：段位4");
  // The score shown is the player's own 480, not the 400 that the table gives for level 4.
  EXPECT_EQ(textIn(ladder->getLayout(), "lab_exp"), "当前积分：480");

  auto* scroll = ladder->getScrollView();
  ASSERT_NE(scroll, nullptr);
  EXPECT_TRUE(scroll->isBounceEnabled());
  const engine::Size area = ex::findViewByName(*ladder->getLayout(), "pnlScroll")->getContentSize();
  EXPECT_EQ(scroll->getContentSize(), area);
  auto* table = ex::findViewByName(*scroll, "node_level_table");
  ASSERT_NE(table, nullptr);
  // Each row is 46 high and 2 are added once, so 17 rows give 784.
  EXPECT_FLOAT_EQ(table->getContentSize().height, 46 * 17 + 2);
  EXPECT_GT(table->getContentSize().height, area.height) << "longer than the area: it scrolls";
  // The first row at the top of the container, the last at its bottom.
  auto rows = table->getChildren();
  ASSERT_EQ(rows.size(), 17u);
  // Adding half a row, 23, to a row's position gives its centre: 759 for the first row and 23 for
  // the last. The y axis points up, so the first row has the largest y.
  EXPECT_FLOAT_EQ(rows.front()->getPositionY() + 23, 46 * 17 - 23);
  EXPECT_FLOAT_EQ(rows.back()->getPositionY() + 23, 23);
  // Shown from the top: the container's top meets the view's top.
  EXPECT_FLOAT_EQ(scroll->getInnerContainerPosition().y + table->getContentSize().height, area.height);

  // Only the header is bold.
  auto boldLabels = [](engine::Node& n) {
    int bold = 0, plain = 0;
    for (auto& child : n.getChildren())
      if (auto* l = dynamic_cast<engine::Label*>(child.get())) (l->getTextStyle().bold ? bold : plain)++;
    return std::pair{bold, plain};
  };
  // The header hangs under the title panel and not in the scroll view, so it stays in place while
  // the rows move.
  auto* header = ex::findViewByName(*ex::findViewByName(*ladder->getLayout(), "pnlTitle"), "node_level_header");
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(boldLabels(*header), (std::pair{2, 0}));
  EXPECT_EQ(boldLabels(*rows.front()), (std::pair{0, 2}));
}

TEST_F(LobbyDialogsTest, AShortRankTableStartsAtTheTopOfItsArea) {
  auto* main = enterLobby();  // two levels
  main->menuOnClicked(LobbyMainLayer::kMenuProfile);
  top<views::ProfileAlertLayer>()->infoOnClicked();
  auto* ladder = top<views::LevelInfoAlertLayer>();
  auto* scroll = ladder->getScrollView();
  const engine::Size area = scroll->getContentSize();
  auto* table = ex::findViewByName(*scroll, "node_level_table");
  EXPECT_FLOAT_EQ(table->getContentSize().height, 46 * 2 + 2);
  // Both top edges are converted to world space because the table and the scroll view have
  // different parents. The table is 94 high here, and a short one placed from the bottom of its
  // container would leave a gap above it.
  const engine::Vec2 top = table->convertToWorldSpace({0, table->getContentSize().height});
  const engine::Vec2 areaTop = scroll->convertToWorldSpace({0, area.height});
  EXPECT_NEAR(top.y, areaTop.y, 0.5);
}

}  // namespace
}  // namespace app::testing
