// The launcher's download bars, hot-update alert, tips label, debug panel and the hot-update
// scene's way on, against a hot-update manager the test drives.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/layout/LayoutLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/ui/AnimationCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutKinds.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "src/launch/LaunchManager.h"
#include "src/launch/LaunchOperations.h"
#include "src/launch/configs/LaunchGameStateConfig.h"
#include "src/launch/configs/LaunchStatusConfig.h"
#include "src/launch/models/regeng/RegengLaunchManager.h"
#include "src/launch/scenes/LogoScene.h"
#include "src/launch/scenes/RegengScene.h"
#include "src/launch/utils/LaunchDisplayEx.h"
#include "src/launch/utils/LaunchNodeEx.h"
#include "src/launch/utils/LaunchUserDefaultManager.h"
#include "src/launch/utils/LaunchUtils.h"
#include "src/launch/views/SceneBackgroundMediator.h"
#include "src/launch/views/public/TipsLabelNode.h"
#include "src/launch/views/regeng/RegengAlertMediator.h"
#include "src/launch/views/regeng/RegengDebugInfoLayer.h"
#include "src/launch/views/regeng/RegengProgressMediator.h"
#include "src/launch/views/update/UpdateProgressMediator.h"
#include "tests/launch/LaunchTestSupport.h"
#include "junqi_source_dir.h"

namespace launchtest {
namespace {

using launch::Mediator;
using namespace launch::RegengStatus;

// Hot-update manager whose answers are plain fields the test sets before or between reports. The
// counters record which operations the views ask for. Progress is a fraction from 0 to 1.
struct FakeRegeng : launch::RegengOperations {
  int status = NONE;
  std::optional<double> progress = 1.0;
  bool small = true, forced = false, wanted = true;
  // Empty stands for a download list that is not known yet.
  std::optional<double> size;
  int downloads = 0, nonWifi = 0;
  int getStatus() const override { return status; }
  std::optional<double> getProgress() const override { return progress; }
  bool isSmallResDownload() const override { return small; }
  bool getNewResForce() const override { return forced; }
  std::optional<double> getTotalDownloadSize() const override { return size; }
  bool isNeedShowRegeng() const override { return wanted; }
  void startDownloadFile() override { ++downloads; }
  // Adds 1 for true and 0 for false, so only calls that allow the download without WiFi are
  // counted.
  void setNonWifiDownload(bool flag) override { nonWifi += flag; }
  // What the manager does: store the status, then tell the bus.
  void report(int s, double p) {
    // The fields are set before the message goes out, so a view that asks the manager while
    // handling it sees the new state.
    status = s;
    progress = p;
    launch::sendLaunchMsg(launch::RegengLaunchManager::statusMessage(s), app::Payload{{"status", s}, {"progress", p}});
  }
};

// Counterpart for the update download. Its progress runs from 0 to 100, unlike the fraction above,
// and its message carries the status alone, so the percentage is available through getProgress.
struct FakeUpdate : launch::UpdateOperations {
  int status = 0;
  double percent = 0;
  int getDownloadStatus() const override { return status; }
  double getProgress() const override { return percent; }
  void report(int s, double p, const char* message) {
    status = s;
    percent = p;
    launch::sendLaunchMsg(message, app::Payload{{"status", s}});
  }
};

// Puts both fakes in place of the managers and runs an empty scene for the layouts to hang in.
// Views read the managers when they are created, so a test sets the starting status before it
// makes one.
class LaunchViews : public LaunchFixture {
 protected:
  void SetUp() override {
    LaunchFixture::SetUp();
    // Layouts are loaded by name from the source tree's resources, so the root path and the layout
    // kinds have to be set up before the first layout call.
    engine::FileUtils::getInstance().setDefaultResourceRootPath(std::string(JUNQI_SOURCE_DIR) + "/res");
    engine::ui::registerLayoutKinds();
    launch::setRegengOperations(regeng);
    launch::setUpdateOperations(update);
    scene = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene);
    // These are messages the views send out, not the status reports they receive. They are
    // listened for in lower case, while the recorded names are in upper case.
    for (const char* name : {"e_regeng_alert_cancel", "e_regeng_auto_show_alert", "e_update_auto_show_alert"})
      recorder.listen(name);
  }
  void TearDown() override {
    // The fakes are unhooked before the base fixture tears down the rest.
    launch::setRegengOperations(nullptr);
    launch::setUpdateOperations(nullptr);
    LaunchFixture::TearDown();
  }
  // Attaches the loaded node to the running scene, so that its actions advance when time is run. A
  // failed load is reported here and returns null.
  std::shared_ptr<engine::Node> layout(const char* name) {
    auto node = launch::LaunchUtils::getCcsViewByName(name);
    EXPECT_TRUE(node) << name;
    if (node) scene->addChild(node);
    return node;
  }
  template <class T>
  T* child(engine::Node& node, const char* name) {
    return launch::findViewByName<T>(node, name);
  }

  std::shared_ptr<FakeRegeng> regeng = std::make_shared<FakeRegeng>();
  std::shared_ptr<FakeUpdate> update = std::make_shared<FakeUpdate>();
  std::shared_ptr<engine::Scene> scene;
};

TEST_F(LaunchViews, AHotUpdateBarFollowsProgressAndStatus) {
  regeng->status = DOWNLOADING;
  regeng->progress = 0.379;
  auto node = layout("ccs/launch/public/node_top_progress_bar");
  auto bar = Mediator::create<launch::RegengTopProgressMediator>(node);
  // The label cuts the fraction off, so 37.9 reads 37%, while the bar keeps the exact value.
  EXPECT_EQ(child<engine::ui::Text>(*node, "Text_progress")->getString(), "37%");
  EXPECT_NEAR(child<engine::ui::LoadingBar>(*node, "LoadingBar_progress")->getPercent(), 37.9, 1e-4);
  engine::Node* icon = child<engine::Node>(*node, "Sprite_status");
  // The bobbing icon is recognised by its action tag: the action is present while downloading and
  // gone in an end state.
  EXPECT_NE(icon->getActionByTag(launch::DownloadProgressMediator::kBobTag), nullptr);
  EXPECT_TRUE(child<engine::Node>(*node, "Sprite_download_bottom")->isVisible());
  EXPECT_FALSE(child<engine::Node>(*node, "Image_progress_grow")->isVisible());

  // The same status again moves the bar only.
  regeng->report(DOWNLOADING, 0.5);
  EXPECT_EQ(child<engine::ui::Text>(*node, "Text_progress")->getString(), "50%");
  EXPECT_TRUE(recorder.heard.empty());
  // An end state shows the glow, makes the bar opaque and asks for the alert once.
  regeng->report(COMPLETE, 1.0);
  EXPECT_TRUE(child<engine::Node>(*node, "Image_progress_grow")->isVisible());
  EXPECT_EQ(icon->getActionByTag(launch::DownloadProgressMediator::kBobTag), nullptr);
  // Stopping the bob could leave the icon anywhere on its path, so it is put back at its low
  // position.
  EXPECT_FLOAT_EQ(icon->getPositionY(), launch::DownloadProgressMediator::kIconLowY);
  EXPECT_FALSE(child<engine::Node>(*node, "Sprite_download_bottom")->isVisible());
  ASSERT_EQ(recorder.heard.size(), 1u);
  EXPECT_EQ(recorder.heard[0].name, "E_REGENG_AUTO_SHOW_ALERT");
  EXPECT_EQ(recorder.heard[0].payload["status"], COMPLETE);
  EXPECT_EQ(child<engine::Node>(*node, "Panel_progress")->getOpacity(), 255);
}

// Being created in an end state shows the glow but sends no request. The request belongs to the
// change into an end state, which comes with the later FINISH report.
TEST_F(LaunchViews, ABarMadeInAnEndStateAsksForNothingAndFadesWhenIdle) {
  update->status = launch::DownloadStatus::FAIL;
  auto node = layout("ccs/launch/public/node_top_progress_bar");
  auto bar = Mediator::create<launch::UpdateTopProgressMediator>(node);
  EXPECT_TRUE(child<engine::Node>(*node, "Image_progress_grow")->isVisible());
  EXPECT_TRUE(recorder.heard.empty());
  update->report(launch::DownloadStatus::DOWNLOADING, 40, "e_did_download_update_progress");
  engine::Node* panel = child<engine::Node>(*node, "Panel_progress");
  // The two waits straddle the idle delay: full opacity at 1.9 seconds, the idle value by 2.1
  // seconds.
  runFor(1.9);
  EXPECT_EQ(panel->getOpacity(), 255);
  runFor(0.2);
  EXPECT_EQ(panel->getOpacity(), launch::DownloadProgressMediator::kIdleOpacity);
  update->report(launch::DownloadStatus::FINISH, 100, "e_did_download_finished");
  // No time is run after the report, so the panel turns opaque at once and not through a fade.
  EXPECT_EQ(panel->getOpacity(), 255);
  ASSERT_EQ(recorder.heard.size(), 1u);
  EXPECT_EQ(recorder.heard[0].name, "E_UPDATE_AUTO_SHOW_ALERT");
  EXPECT_EQ(recorder.heard[0].payload["status"], launch::DownloadStatus::FINISH);
}

// For a small download, an unforced pause hides the alert and sends a cancel, a forced failure
// keeps it open, and a running download hides it without a cancel.
TEST_F(LaunchViews, TheAlertOfASmallDownloadDecidesWhetherItShows) {
  struct Case {
    int status;
    bool forced;
    bool visible;
    int cancels;
    const char* text;
  };
  const Case cases[] = {
      {PAUSE, false, false, 1, "检测到网络变更，下载被暂停"},
      {FAIL, true, true, 0, "下载失败，请保持网络畅通再试"},
      {DOWNLOADING, false, false, 0, "下载中，请保持网络畅通"},
  };
  for (const auto& c : cases) {
    recorder.heard.clear();
    // None of the rows uses this starting status, so the first report in each round is a real
    // change.
    regeng->status = FLIST_DOWNLOADING;
    regeng->forced = c.forced;
    auto node = layout("ccs/launch/regeng/node_regeng_alert");
    // Shown beforehand, so that a hidden node at the end is the alert's own doing.
    node->setVisible(true);
    auto alert = Mediator::create<launch::RegengAlertMediator>(node);
    regeng->report(c.status, 0.2);
    regeng->report(c.status, 0.3);  // a repeated status changes nothing
    EXPECT_EQ(node->isVisible(), c.visible) << c.status;
    EXPECT_EQ(static_cast<int>(recorder.heard.size()), c.cancels) << c.status;
    EXPECT_EQ(child<engine::ui::Text>(*node, "Text_info")->getString(), c.text);
    // The next round builds a new node and alert, since an old one would still remember its last
    // status.
    node->removeFromParent();
  }
}

TEST_F(LaunchViews, TheAlertTellsTheSizeOnOfferAndTheButtonsOperations) {
  auto node = layout("ccs/launch/regeng/node_regeng_alert");
  auto alert = Mediator::create<launch::RegengAlertMediator>(node);
  // Made before the list is known: the size counts as nothing.
  EXPECT_EQ(child<engine::ui::Text>(*node, "Text_info")->getString(), "发现更新内容，更新大小:0.0M，是否立即更新？");
  // The size is shown with one decimal, so 12.34 reads 12.3M.
  EXPECT_EQ(launch::RegengAlertMediator::infoText(FLIST_COMPLETE, 12.34), "发现更新内容，更新大小:12.3M，是否立即更新？");
  // 3 of 8 is 37.5 percent, which is cut to 37 and not rounded up.
  EXPECT_EQ(launch::RegengAlertMediator::getProgressText(3, 8), "37%");
  alert->downloadOnClicked();
  EXPECT_EQ(regeng->downloads, 1);
  // The permission to download without WiFi is given only when the device is off WiFi, so the
  // click starts the download and leaves it alone.
  EXPECT_EQ(regeng->nonWifi, 0);  // the desktop is on WiFi
  alert->hideOnClicked();
  ASSERT_EQ(recorder.heard.size(), 1u);
  EXPECT_EQ(recorder.heard[0].name, "E_REGENG_ALERT_CANCEL");
}

// Follows a large, unforced download through failure, retry and completion. The alert stays hidden
// while data flows, opens on the failure and closes again once the retry is under way.
TEST_F(LaunchViews, TheHotUpdateSceneOffersAWayOnWhereALargeDownloadStops) {
  regeng->small = false;
  regeng->status = DOWNLOADING;
  regeng->progress = 0.25;
  int ended = 0;
  auto regengScene = launch::RegengScene::create([&](std::optional<int>) { ++ended; });
  engine::Director::getInstance().runWithScene(regengScene);
  // Gives the scene some frames after it is entered, before its alert node is asked for.
  runFor(0.1);
  engine::Node* alert = regengScene->getAlertNode();
  ASSERT_TRUE(alert);
  EXPECT_FALSE(alert->isVisible());
  regeng->report(FAIL, 0.25);
  EXPECT_TRUE(alert->isVisible());
  auto* left = child<engine::ui::Button>(*alert, "Button_left");
  auto* right = child<engine::ui::Button>(*alert, "Button_right");
  EXPECT_EQ(left->getTitleText(), "隐藏弹窗");
  EXPECT_EQ(right->getTitleText(), "继续下载");
  // Button 2 is the right one and starts the download again; button 1 is the left one.
  regengScene->onAlertButton(2);
  EXPECT_EQ(regeng->downloads, 1);
  regeng->report(DOWNLOADING, 0.5);
  EXPECT_FALSE(alert->isVisible());
  regeng->report(COMPLETE, 1.0);
  // Completion does not end the scene at once: it is still there after 0.4 seconds and has ended
  // by 0.6, with the background progress at 100.
  runFor(0.4);
  EXPECT_EQ(ended, 0);
  runFor(0.2);
  EXPECT_EQ(ended, 1);
  EXPECT_NEAR(regengScene->getBackground()->getCurrentProgress(), 100, 1e-3);
}

TEST_F(LaunchViews, AForcedFailureOffersOnlyQuitOrRetry) {
  regeng->small = false;
  regeng->forced = true;
  // The scene starts in the failed state and no report follows, so the alert has to open from the
  // status read at the start.
  regeng->status = FAIL;
  auto regengScene = launch::RegengScene::create([](std::optional<int>) {});
  engine::Director::getInstance().runWithScene(regengScene);
  runFor(0.1);
  engine::Node* alert = regengScene->getAlertNode();
  ASSERT_TRUE(alert && alert->isVisible());
  EXPECT_EQ(child<engine::ui::Button>(*alert, "Button_left")->getTitleText(), "退出游戏");
  recorder.listen("e_regeng_alert_exit");
  // The left button hides the alert in an unforced failure. In a forced one it leads to the exit,
  // because the player may not go on without the download.
  regengScene->onAlertButton(1);
  EXPECT_EQ(exits, 1);  // the scene ends the program on the alert's exit
}

// Showing the current text again keeps the same label node. A different text creates a new label
// that starts at vertical scale 0 and grows to 1 while the old one leaves.
TEST_F(LaunchViews, TipsRollOverAndTheSameTipStays) {
  auto tips = launch::TipsLabelNode::create();
  scene->addChild(tips);
  tips->showTip("正在加载");
  engine::Node* first = tips->getLabelNode();
  ASSERT_TRUE(first);
  EXPECT_FLOAT_EQ(first->getScaleY(), 1);  // the first tip shows at once
  tips->showTip("正在加载");
  EXPECT_EQ(tips->getLabelNode(), first);
  tips->showTip("即将完成");
  engine::Node* second = tips->getLabelNode();
  EXPECT_NE(second, first);
  EXPECT_FLOAT_EQ(second->getScaleY(), 0);
  runFor(0.6);
  EXPECT_FLOAT_EQ(second->getScaleY(), 1);
  // The old label has been removed by now, so first may no longer point at a live node.
  EXPECT_EQ(tips->getChildrenCount(), 1u);
}

TEST_F(LaunchViews, TheDebugPanelPrintsTheManagersState) {
  regeng->status = BACK_DOWNLOADING;
  auto panel = launch::RegengDebugInfoLayer::create();
  scene->addChild(panel);
  // The panel's text is read only after some frames have run.
  runFor(0.1);
  const std::string text = panel->getLabel()->getString();
  EXPECT_NE(text.find("是否有热更新: false"), std::string::npos);
  EXPECT_NE(text.find("是否是小量热更新: true"), std::string::npos);
  // The status is printed as its number followed directly by its name.
  EXPECT_NE(text.find("状态: 3后台下载中"), std::string::npos);
}

// Both scenes' test hook shows nothing unless the store asks for it; then the panel sits at level
// 100 and a tap on "跳过" at the top right ends the scene.
TEST_F(LaunchViews, TheTestHookOfTheLogoAndHotUpdateScenesSkipsOnlyWhenAskedFor) {
  // The download stays unfinished throughout, so an end of the hot-update scene can only come from
  // the tap.
  regeng->status = DOWNLOADING;
  regeng->progress = 0.5;
  int logoEnds = 0, regengEnds = 0;
  auto logo = launch::LogoScene::create({{}, [&] { ++logoEnds; }});
  auto regengScene = launch::RegengScene::create([&](std::optional<int>) { ++regengEnds; });
  // Counts the children at level 100, which is how the test controls are told from the scene's own
  // nodes.
  const auto testChildren = [](engine::Scene& s) {
    int n = 0;
    for (const auto& c : s.getChildren()) n += c->getLocalZOrder() == 100;
    return n;
  };
  // Called before the setting is stored, so neither scene gains a child.
  logo->addTestUI();
  regengScene->addTestUI();
  EXPECT_EQ(testChildren(*logo), 0);
  EXPECT_EQ(testChildren(*regengScene), 0);

  // The setting is looked up at the time of the addTestUI call, so the same scenes can be asked
  // again below.
  launch::gLaunchMgr().getUserDefaultManager().setValueForKey(launch::kDebugIsShowRegengDebugInfo, true);
  const engine::Size win = engine::Director::getInstance().getWinSize();
  // A press and release 10 units inside the top right corner make one click; the wait then leaves
  // time for the scene's end to arrive.
  const auto tapSkip = [&] {
    auto& events = engine::Director::getInstance().getEventDispatcher();
    events.dispatchTouch(engine::TouchPhase::Began, {win.width - 10, win.height - 10});
    events.dispatchTouch(engine::TouchPhase::Ended, {win.width - 10, win.height - 10});
    runFor(0.3);
  };
  engine::Director::getInstance().runWithScene(logo);
  runFor(0.1);
  logo->addTestUI();
  // One of the two is the debug panel, the other the skip control.
  EXPECT_EQ(testChildren(*logo), 2);
  EXPECT_EQ(std::count_if(logo->getChildren().begin(), logo->getChildren().end(),
                          [](const auto& c) { return dynamic_cast<launch::RegengDebugInfoLayer*>(c.get()); }),
            1);
  tapSkip();
  EXPECT_EQ(logoEnds, 1);  // well before the logo's own second

  engine::Director::getInstance().runWithScene(regengScene);
  runFor(0.1);
  regengScene->addTestUI();
  tapSkip();
  EXPECT_EQ(regengEnds, 1);  // the download is still running
}

// The launcher's builder and the game's reach the engine's one cache: whoever asks first makes it.
TEST_F(LaunchViews, TheLaunchersAnimationBuilderUsesTheEnginesCache) {
  // Starts from an empty cache, as an lx_spin entry left by other code would be returned in place
  // of a new one.
  engine::ui::AnimationCache::getInstance().removeAllAnimations();
  const auto& made = launch::launchAnimationCache("lx_spin", "_%02d", 1, 3, 0.1f, true);
  // The file names join the name, the formatted number and .png. The last argument reverses the
  // order, so frame 3 comes first.
  EXPECT_EQ(made.frames, (std::vector<std::string>{"lx_spin_03.png", "lx_spin_02.png", "lx_spin_01.png"}));
  EXPECT_EQ(engine::ui::AnimationCache::getInstance().getAnimation("lx_spin"), &made);
  // The name alone decides: the other pattern, range and delay are ignored because lx_spin already
  // exists, and the same object comes back.
  EXPECT_EQ(&engine::ui::cacheFrameAnimation("lx_spin", "%d", 5, 9, 1.0f), &made);
  // Leaves nothing behind for later tests. The reference made is not valid after this call.
  engine::ui::AnimationCache::getInstance().removeAllAnimations();
}

}  // namespace
}  // namespace launchtest
