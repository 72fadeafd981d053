/*
 * Lets a test script the lobby through the public fields of one shared fake, then enter the real
 * scene and read back widgets, badges and open views. The same object records what the views sent,
 * such as renames, videos and clicks, so it serves as both input and log. The fixture installs it
 * in SetUp, before a test enters the scene. The lookup helpers start again from the current scene
 * at each call and give null, false or a placeholder text when a step of the path is missing.
 */
#pragma once
// The lobby's scenes with sources the test sets: a fake of every manager answer the lobby and
// its plain dialogs read, the real lobby and dialog views, and captured toasts.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/app/views/alert/LobbyDialogViews.h"
#include "src/app/views/alert/MatchDialogViews.h"
#include "src/app/views/lobby/LobbyMainLayer.h"
#include "src/app/views/lobby/LobbyRootLayer.h"
#include "src/app/views/lobby/LobbyScreenServices.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/scenes/ScenesTestSupport.h"

namespace app::testing {

using views::LobbyMainLayer;

class FakeSources : public views::ILobbySources {
 public:
  json getUserData() override { return user; }
  // Takes the first row whose id matches: with the default rows level 4 gives the 450 exp row,
  // while level 2 gives nullopt. Each row a test adds needs an "id", since a const lookup cannot
  // create the key.
  std::optional<json> getLevelData(int level) override {
    for (const json& row : levels)
      if (row["id"] == level) return row;
    return std::nullopt;
  }
  std::vector<json> getLevelConfigs() override { return levels; }
  std::string getGroupTag() override { return "a"; }
  bool hasPlayerIDCard() override { return idCard; }
  int getChangeNameTime() override { return renames; }
  // Only logs the name and reports success; user and renames stay as they were, so a test that
  // expects a changed profile sets them itself.
  bool requestChangeName(const std::string& name) override {
    renameRequests.push_back(name);
    return true;
  }
  json getMatchTotal() override { return totals; }
  std::optional<json> getRdBoxData() override { return box; }
  std::optional<json> getRdDrawData() override { return draw; }
  std::int64_t getLeftTimeOfActivity() override { return activityLeft; }
  int getWumkSecondRdUnreadNum() override { return wumkUnread; }
  bool getWdAmountActShowed() override { return actShowed; }
  // Group 3 is the only one that can have data; any other number gives nullopt even when
  // matchGroup is set.
  std::optional<json> getDailyTaskData(int group) override {
    return group == 3 ? matchGroup : std::nullopt;
  }
  int getDailyTaskUnreadNum() override { return taskUnread; }
  bool getBoolFetchTaskFinish() override { return tasksFetched; }
  int getSignUnreadNum() override { return signUnread; }
  std::optional<std::string> getSignBubble() override { return bubble; }
  int getInviteUnreadNum() override { return inviteUnread; }
  int getMailUnreadNum() override { return mailUnread; }
  // The request is logged even when videoStarts is false, so a refused video still counts in
  // videos.
  bool showVideoAd(int position, const json& award, int suffix) override {
    videos.push_back({position, award, suffix});
    return videoStarts;
  }
  void stLESceneButtonClicked(const std::string& label, bool flag) override { clicks.emplace_back(label, flag); }
  void stLERmbFuncActived(const std::string& adId, int status) override { actived.emplace_back(adId, status); }

  // Level 4 has its own row in levels, and 480 exp is 30 above that row's 450. Change the two
  // together.
  json user = {{"pid", 100001}, {"name", "小兵张嘎"}, {"headId", 3}, {"level", 4}, {"dw", 2}, {"exp", 480},
               {"amount", 12345}};
  std::vector<json> levels = {json{{"id", 1}, {"title", "新兵"}, {"exp", 0}}, json{{"id", 4}, {"title", "下士"}, {"exp", 450}}};
  json totals = {{"total", 3}, {"winTotal", 1}, {"loseTotal", 1}, {"tieTotal", 1}};
  bool idCard = false;
  int renames = 0;
  std::vector<std::string> renameRequests;
  std::optional<json> box, draw, matchGroup;
  std::int64_t activityLeft = 0;
  int wumkUnread = 0, taskUnread = 0, signUnread = 0, inviteUnread = 0, mailUnread = 0;
  bool actShowed = true, tasksFetched = false, videoStarts = true;
  std::optional<std::string> bubble;
  struct Video {
    int position;
    json award;
    int suffix;
  };
  std::vector<Video> videos;
  std::vector<std::pair<std::string, bool>> clicks;
  std::vector<std::pair<std::string, int>> actived;
};

class LobbyTest : public ScenesTest {
 protected:
  // The base fixture comes first, and the fake must be in place before enterLobby builds the
  // scene.
  void SetUp() override {
    ScenesTest::SetUp();
    fake = std::make_shared<FakeSources>();
    views::setLobbySources(fake);
    views::registerMatchDialogViews();
    views::registerLobbyDialogViews();
    toastList.emplace(toasts);
  }
  // The fixture's own pointer keeps the fake alive through the base teardown, after the sources
  // are unset.
  void TearDown() override {
    views::setLobbySources(nullptr);
    ScenesTest::TearDown();
  }

  LobbyMainLayer* enterLobby() {
    enterScene("LobbyScene");
    step(0.05);
    return lobby();
  }
  static LobbyMainLayer* lobby() {
    auto* controller = current() ? current()->getController() : nullptr;
    auto* root = controller ? dynamic_cast<views::LobbyRootLayer*>(controller->getSceneRootLayer()) : nullptr;
    return root ? root->getLobbyMainLayer() : nullptr;
  }
  static engine::Node* widget(std::string_view name) {
    auto* main = lobby();
    return main && main->getLayout() ? ex::findViewByName(*main->getLayout(), name) : nullptr;
  }
  // False covers a missing button and a missing point as well as a hidden one; check widget() too
  // when the difference matters.
  static bool badge(std::string_view button) {
    auto* b = widget(button);
    auto* point = b ? ex::findViewByName(*b, "icon_redpoint") : nullptr;
    return point && point->isVisible();
  }
  static std::string text(engine::Node* scope, std::string_view name) {
    auto* t = scope ? ex::findViewByName<engine::ui::Text>(*scope, name) : nullptr;
    return t ? t->getString() : "<none>";
  }
  // Taps the middle of the node: a 100 by 40 node is hit at (50, 20) in its own space, converted
  // to world space.
  static void tapNode(engine::Node& node) {
    const engine::Size size = node.getContentSize();
    tap(node.convertToWorldSpace({size.width / 2, size.height / 2}));
    step(0.25);  // past the click lock
  }
  // Placeholder dialogs are listed by view name, all others by class name, in the order of the
  // alert array.
  static std::vector<std::string> openViews() {
    std::vector<std::string> names;
    for (auto* alert : alerts()->getAlertArr()) {
      if (auto* p = dynamic_cast<views::PlaceholderAlertLayer*>(alert)) names.push_back(p->getViewName());
      else names.emplace_back(alert->getClassName());
    }
    return names;
  }
  // Only builds the value; a test assigns it to fake->matchGroup to make the lobby see it.
  json readyGroup(int progress, int most, int status = 0) {
    return json{{"group", 3}, {"progress", progress}, {"maxProgress", most}, {"status", status}};
  }

  std::shared_ptr<FakeSources> fake;
  std::vector<std::string> toasts;
  // Declared after toasts, from which it is built, so it is destroyed before that vector.
  std::optional<app::testing::ToastList> toastList;
};

}  // namespace app::testing
