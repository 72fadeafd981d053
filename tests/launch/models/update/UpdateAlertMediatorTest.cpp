/*
 * Drives the launcher's update alert from a version reply to the messages its buttons send, on the
 * real layouts and sprite sheets and through the director's touch dispatch. offer() hands the
 * update manager a reply, then show() picks the layout from the award and banner the manager holds
 * and builds the mediator on it, so the offer has to come first. Host reports go in as event
 * strings, followed by a short run before the alert is checked. Tests that show several alerts
 * reset the launcher manager and detach the old node in between.
 */
#include "src/launch/models/update/UpdateAlertMediator.h"

#include <gtest/gtest.h>

#include "engine/art/SpriteFrameCache.h"
#include "engine/net/NetLoop.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutKinds.h"
#include "engine/ui/Text.h"
#include "src/launch/models/update/UpdateManager.h"
#include "src/launch/utils/LaunchNodeEx.h"
#include "src/launch/utils/LaunchUtils.h"
#include "tests/launch/LaunchTestSupport.h"
#include "junqi_source_dir.h"

namespace launch {
namespace {

using Value = nlohmann::ordered_json;
using engine::ui::Button;
using engine::ui::Text;

// Sets the app version that offers are measured against: 1.0.1 lies above the min_ver 1.0.0 of an
// optional update and below the 2.0 of a forced one.
struct VersionedBridge : LaunchAppMiddleManager {
  std::string device_getVersion() override { return "1.0.1"; }
};

class UpdateAlertTest : public launchtest::LaunchFixture {
 protected:
  void SetUp() override {
    LaunchFixture::SetUp();
    auto& director = engine::Director::getInstance();
    director.setDesignResolutionSize({640, 1138}, engine::ResolutionPolicy::ShowAll);
    // Layouts and sheets are named relative to this root, so it is set before the sheets below are
    // loaded.
    engine::FileUtils::getInstance().setDefaultResourceRootPath(std::string(JUNQI_SOURCE_DIR) + "/res");
    // The caches are singletons that outlive a test; they are emptied here so that frames and
    // layouts from an earlier one don't count.
    engine::SpriteFrameCache::getInstance().reset();
    engine::LayoutLoader::getInstance().reset();
    engine::ui::registerLayoutKinds();
    engine::SpriteFrameCache::getInstance().installAsSpriteResolver();
    for (const char* sheet : {"texture/public.plist", "texture/launch.plist"}) {
      ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet));
    }
    setLaunchAppMiddleMgr(std::make_unique<VersionedBridge>());
    scene = engine::Scene::create();
    director.runWithScene(scene);
    director.runFrames(1);
  }
  void TearDown() override {
    // The mediator goes before the scene that shows its layout, the caches after both, and the
    // base fixture last.
    alert.reset();
    scene.reset();
    engine::LayoutLoader::getInstance().reset();
    engine::SpriteFrameCache::getInstance().reset();
    LaunchFixture::TearDown();
  }

  UpdateManager& update() { return gLaunchMgr().getUpdateManager(); }
  void offer(bool forced, Value extra = Value::object()) {
    Value upd{{"min_ver", forced ? "2.0" : "1.0.0"}, {"max_ver", "2.0"}, {"new_url", "https://dl.example/app.apk"},
              {"new_ver", "2.0.0"}};
    // Merged last, so extra can replace a default as well as add a key: {"new_ver": "%s%d%n"}
    // takes the place of "2.0.0".
    upd.update(extra);
    update().didGetData(200, Value{{"upd", upd}});
  }
  // Loads the layout the update scene would choose and builds the alert on it.
  void show() {
    auto& m = update();
    const auto layout = UpdateAlertMediator::layoutFor(m.getNewAppAward().has_value(), m.getNewAppBanner().has_value());
    node = LaunchUtils::getCcsViewByName(layout);
    ASSERT_TRUE(node) << layout;
    scene->addChild(node);
    alert = Mediator::create<UpdateAlertMediator>(node);
    engine::Director::getInstance().runFrames(1);
  }
  Button* button(const char* name) { return alert->findViewByName<Button>(name); }
  // A hidden button reads as "", which lets a table of expected titles cover visibility too.
  std::string title(const char* name) {
    auto* b = button(name);
    return b->isVisible() ? launch::findViewByName<Text>(*b, "text_title")->getString() : "";
  }
  // Touches the button's centre, converted from its own coordinates to world ones, so the press
  // goes through the scene's hit testing instead of calling the handler. The run afterwards gives
  // the button time to act before the caller checks.
  void tap(const char* name) {
    auto* b = button(name);
    const engine::Vec2 p = b->convertToWorldSpace({b->getContentSize().width / 2, b->getContentSize().height / 2});
    auto& d = engine::Director::getInstance().getEventDispatcher();
    d.dispatchTouch(engine::TouchPhase::Began, p);
    d.dispatchTouch(engine::TouchPhase::Ended, p);
    runFor(0.25);
  }

  std::shared_ptr<engine::Scene> scene;
  std::shared_ptr<engine::Node> node;
  std::shared_ptr<UpdateAlertMediator> alert;
};

TEST_F(UpdateAlertTest, EveryLayoutHoldsTheWidgetsTheAlertFinds) {
  const std::vector<std::string> common = {"Panel_root", "Button_green", "Button_yellow", "Text_info", "alert_title"};
  const std::vector<std::string> award = {"ImageView_goldBig", "BitmapFontLabel_goldBig", "BitmapFontLabel_goldSmall",
                                          "ImageView_goldSmall", "BitmapFontLabel_diamondSmall",
                                          "ImageView_diamondSmall", "LineSprite"};
  const std::vector<std::string> banner = {"ImageView_banner", "Panel_banner"};
  for (bool a : {false, true}) {
    for (bool b : {false, true}) {
      auto root = LaunchUtils::getCcsViewByName(UpdateAlertMediator::layoutFor(a, b));
      ASSERT_TRUE(root) << a << b;
      // Optional widgets add up: with both award and banner the layout must hold 5 + 7 + 2 = 14
      // names, so the combined layout is not allowed to drop either group.
      std::vector<std::string> names = common;
      if (a) names.insert(names.end(), award.begin(), award.end());
      if (b) names.insert(names.end(), banner.begin(), banner.end());
      for (const auto& n : names) EXPECT_NE(findViewByName(*root, n), nullptr) << n << " in " << a << b;
      for (const char* btn : {"Button_green", "Button_yellow"}) {
        // Both buttons have a child of the same name, so the title is searched below each button
        // and not from the root.
        auto* w = findViewByName(*root, btn);
        ASSERT_NE(w, nullptr);
        EXPECT_NE(findViewByName(*w, "text_title"), nullptr);
      }
    }
  }
  EXPECT_EQ(UpdateAlertMediator::layoutFor(true, true), "ccs/launch/update/node_update_banner_award_alert");
  EXPECT_EQ(UpdateAlertMediator::layoutFor(true, false), "ccs/launch/update/node_update_award_alert");
  EXPECT_EQ(UpdateAlertMediator::layoutFor(false, true), "ccs/launch/update/node_update_banner_alert");
  EXPECT_EQ(UpdateAlertMediator::layoutFor(false, false), "ccs/launch/update/node_update_alert");
}

TEST_F(UpdateAlertTest, ButtonsFollowTheForceFlagAndTheDownloadStatus) {
  struct Row {
    bool forced;
    int status;
    std::string green, yellow;
  };
  // An empty title stands for a hidden button. A forced update in DOWNLOADING shows neither, an
  // optional one in START keeps only the green button, and FAIL keeps only the yellow one.
  const Row rows[] = {
      {false, DownloadStatus::NONE, "稍后更新", "立即更新"},  {true, DownloadStatus::NONE, "退出游戏", "立即更新"},
      {false, DownloadStatus::START, "隐藏弹窗", ""},         {true, DownloadStatus::DOWNLOADING, "", ""},
      {false, DownloadStatus::FINISH, "暂不安装", "立即安装"}, {false, DownloadStatus::FAIL, "", "继续下载"},
      {true, DownloadStatus::PAUSE, "退出游戏", "继续下载"},
  };
  for (const auto& r : rows) {
    // Gives each row a fresh manager, so the previous row's offer and status don't carry over. On
    // the first row node is still null, hence the check below.
    gLaunchMgr().reset();
    if (node) node->removeFromParent();
    offer(r.forced);
    show();
    // Taken before setStatus, because a button left alone is moved to the middle: with the two at
    // 100 and 300, the remaining one must stand at 200.
    const float left = button("Button_green")->getPositionX(), right = button("Button_yellow")->getPositionX();
    alert->setStatus(r.status);
    EXPECT_EQ(title("Button_green"), r.green) << r.forced << r.status;
    EXPECT_EQ(title("Button_yellow"), r.yellow) << r.forced << r.status;
    EXPECT_EQ(button("Button_green")->isEnabled(), !r.green.empty());
    // True when exactly one title is empty; with both shown or both hidden there is no position to
    // check.
    const bool one = r.green.empty() != r.yellow.empty();
    if (one) {
      auto* shown = r.green.empty() ? button("Button_yellow") : button("Button_green");
      EXPECT_FLOAT_EQ(shown->getPositionX(), (left + right) / 2) << r.status;
    }
  }
}

TEST_F(UpdateAlertTest, TheQuestionNamesTheVersionAndThePanelGrowsWithTheText) {
  offer(false, Value{{"new_info", "1. 新玩法\n2. 修复问题\n3. 更流畅"}});
  show();
  auto* info = alert->findViewByName<Text>("Text_info");
  EXPECT_EQ(info->getString(), "发现新版本 2.0.0，是否立即更新？\n1. 新玩法\n2. 修复问题\n3. 更流畅");
  // A second instance of the plain layout, which no alert has touched, supplies the designed
  // height and title position for the comparison.
  auto fresh = LaunchUtils::getCcsViewByName(UpdateAlertMediator::kLayoutPlain);
  const float designed = findViewByName(*fresh, "Panel_root")->getContentSize().height;
  const float grown = alert->findViewByName("Panel_root")->getContentSize().height;
  EXPECT_GT(grown, designed);
  // The title keeps its distance from the panel's top.
  EXPECT_FLOAT_EQ(grown - alert->findViewByName("alert_title")->getPositionY(),
                  designed - findViewByName(*fresh, "alert_title")->getPositionY());
  // A version text is put in as it stands, never read as a format.
  gLaunchMgr().reset();
  node->removeFromParent();
  offer(false, Value{{"new_ver", "%s%d%n"}});
  show();
  // This offer has no new_info, so the text ends with the question and no line break follows it.
  EXPECT_EQ(alert->findViewByName<Text>("Text_info")->getString(), "发现新版本 %s%d%n，是否立即更新？");
}

TEST_F(UpdateAlertTest, HostReportsReachTheAlertAndTheButtonsAct) {
  offer(false);
  show();
  recorder.listen("e_update_alert_cancel");
  recorder.listen("e_update_alert_hide");
  recorder.listen("e_update_alert_exit");
  tap("Button_yellow");  // 立即更新: the address goes to the host, the alert waits for its reports
  EXPECT_EQ(opened, std::vector<std::string>{"https://dl.example/app.apk"});
  EXPECT_EQ(title("Button_yellow"), "立即更新");
  launchEventCallBack("update.downloadStart|0|");
  runFor(0.06);
  EXPECT_EQ(alert->getShownStatus(), DownloadStatus::START);
  EXPECT_EQ(alert->findViewByName<Text>("Text_info")->getString(), "下载中，请保持网络畅通");
  // Hiding only sends a message here: the same alert goes on receiving reports and its buttons are
  // tapped again below.
  tap("Button_green");  // 隐藏弹窗
  launchEventCallBack("update.downloadPause|0|wifi");
  runFor(0.06);
  tap("Button_yellow");  // 继续下载: the desktop simulates the host's download to its end
  // Long enough for the simulated download to finish, since FINISH is expected right after.
  runFor(1.1);
  EXPECT_EQ(alert->getShownStatus(), DownloadStatus::FINISH);
  EXPECT_EQ(title("Button_yellow"), "立即安装");
  tap("Button_yellow");
  tap("Button_green");  // 暂不安装
  // Names are listened for in lower case and recorded in upper case. The tap on 立即安装 adds none of
  // the three, so only the hide and the cancel are in the list.
  EXPECT_EQ(recorder.names(), (std::vector<std::string>{"E_UPDATE_ALERT_HIDE", "E_UPDATE_ALERT_CANCEL"}));

  gLaunchMgr().reset();
  node->removeFromParent();
  offer(true);
  show();
  tap("Button_green");  // 退出游戏
  // The recorder still listens after the manager's reset and keeps the earlier names, so only the
  // last one is compared.
  EXPECT_EQ(recorder.names().back(), "E_UPDATE_ALERT_EXIT");
}

TEST_F(UpdateAlertTest, TheAlertDropsItsListenersWithItsLayout) {
  offer(false);
  show();
  EXPECT_EQ(bus.listenerCount("e_did_download_start"), 1u);
  node->removeFromParent();
  // The scene and the fixture both hold the node; it is destroyed only once this second reference
  // is gone too. The mediator does not keep it alive, which is why its component reads as null
  // afterwards.
  node.reset();
  EXPECT_EQ(bus.listenerCount("e_did_download_start"), 0u);
  EXPECT_EQ(alert->getComponent(), nullptr);
  launchEventCallBack("update.downloadStart|0|");
  runFor(0.06);  // reaches only the manager
  EXPECT_EQ(update().getDownloadStatus(), DownloadStatus::START);
}

TEST_F(UpdateAlertTest, AButtonThatOutlivesItsAlertDoesNothing) {
  offer(false);
  show();
  recorder.listen("e_update_alert_cancel");
  // Fetched while the alert exists, because button() searches through it; tap() can't be used
  // later for the same reason. The pointer stays valid after the alert is reset, since the scene
  // and the fixture still hold the layout.
  auto* green = button("Button_green");
  alert.reset();
  const engine::Vec2 p = green->convertToWorldSpace({10, 10});
  auto& d = engine::Director::getInstance().getEventDispatcher();
  d.dispatchTouch(engine::TouchPhase::Began, p);
  d.dispatchTouch(engine::TouchPhase::Ended, p);
  runFor(0.25);
  EXPECT_TRUE(recorder.heard.empty());
}

TEST_F(UpdateAlertTest, AwardsOfOneAndOfTwoEntries) {
  offer(false, Value{{"newAppAward", "[{\"id\":1,\"count\":300},{\"id\":2,\"count\":20}]"}});
  show();
  // Two entries use the pair of small places, 300 for id 1 and 20 for id 2, and the big place is
  // hidden.
  EXPECT_FALSE(alert->findViewByName("ImageView_goldBig")->isVisible());
  EXPECT_FALSE(alert->findViewByName("BitmapFontLabel_goldBig")->isVisible());
  EXPECT_EQ(alert->findViewByName<Text>("BitmapFontLabel_goldSmall")->getString(), "300");
  EXPECT_EQ(alert->findViewByName<Text>("BitmapFontLabel_diamondSmall")->getString(), "20");

  gLaunchMgr().reset();
  node->removeFromParent();
  offer(false, Value{{"newAppAward", "[{\"id\":2,\"count\":8}]"}});
  show();
  // A single entry takes the big place whatever its id: for id 2 the gold widget gets the other
  // icon and a scale of 1.2, and the small widgets and the line are hidden.
  auto* big = alert->findViewByName<engine::ui::ImageView>("ImageView_goldBig");
  EXPECT_FLOAT_EQ(big->getScale(), 1.2f);
  EXPECT_EQ(big->getRenderFile(), "launch_update_award_icon_02.png");
  EXPECT_EQ(alert->findViewByName<Text>("BitmapFontLabel_goldBig")->getString(), "8");
  for (const char* hidden : {"BitmapFontLabel_goldSmall", "ImageView_goldSmall", "BitmapFontLabel_diamondSmall",
                             "ImageView_diamondSmall", "LineSprite"}) {
    EXPECT_FALSE(alert->findViewByName(hidden)->isVisible()) << hidden;
  }
}

TEST_F(UpdateAlertTest, TheBannerComesFromItsCacheUnderADigestOfItsAddress) {
  const std::string url = "http://127.0.0.1:9/static/zq_lf.data?v=2";
  const std::string path = UpdateAlertMediator::bannerPath(url);
  // The digest covers the whole address with its query, so the same picture under ?v=3 would get a
  // file of its own.
  EXPECT_EQ(path, dir.path() + "launch_banner/" + LaunchUtils::md5(url) + ".png");
  ASSERT_TRUE(LaunchUtils::createDirectory(dir.path() + "launch_banner/"));
  // The file must exist before show(), so that the alert finds it in the cache. Its content is
  // just the eight bytes of the PNG signature, with no image data behind them.
  ASSERT_TRUE(LaunchUtils::writeFile(path, std::string("\x89PNG\r\n\x1a\n", 8)));
  offer(false, Value{{"newAppBanner", url}});
  show();
  EXPECT_FALSE(alert->findViewByName("ImageView_banner")->isVisible());
  // The cached picture is a new child of the panel, placed exactly where the hidden placeholder
  // stands.
  auto* picture = findViewByName(*alert->findViewByName("Panel_banner"), "banner_picture");
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->getPosition(), alert->findViewByName("ImageView_banner")->getPosition());
}

TEST_F(UpdateAlertTest, ABannerThatCannotBeFetchedLeavesThePlaceholder) {
  // One address is a web address where no server is expected to answer, the other has a scheme
  // that is not fetched; both must end the same way.
  for (const std::string url : {"http://127.0.0.1:9/banner.png", "file:///etc/passwd"}) {
    gLaunchMgr().reset();
    if (node) node->removeFromParent();
    offer(false, Value{{"newAppBanner", url}});
    show();
    // The condition never holds, so the network loop runs for the full 0.3 seconds and a failed
    // request has time to report back.
    engine::net::runUntil([] { return false; }, 0.3);
    runFor(0.1);
    EXPECT_TRUE(alert->findViewByName("ImageView_banner")->isVisible()) << url;
    // A file under this path is shown as the banner by the next alert, so a failed fetch must not
    // leave one behind.
    EXPECT_FALSE(LaunchUtils::isFileExists(UpdateAlertMediator::bannerPath(url))) << url;
  }
}

}  // namespace
}  // namespace launch
