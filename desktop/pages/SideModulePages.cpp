/*
 * Builds demonstration scenes for the marquee, some dialogs, the guides and small widgets, each
 * found by name in pages(). makeSideModulePage loads the sheets and runs the builder, which starts
 * from backdrop() and adds its nodes. The marquee and guide pages first register their own module
 * with the manager registry, so the manager made from it talks to sample services in place of the
 * network and the game's tables. Timed steps run on the director's scheduler after the scene has
 * been returned.
 */
#include "SideModulePages.h"

#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/art/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "src/app/manager.h"
#include "src/app/models/guide/GuideManager.h"
#include "src/app/models/marquee/MarqueeManager.h"
#include "src/app/network/RequestBase.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/services/StripMarqueeSource.h"
#include "src/app/views/alert/FeedbackAlertLayer.h"
#include "src/app/views/alert/NoticeAlertLayer.h"
#include "src/app/views/alert/ServiceProtocolAlertLayer.h"
#include "src/app/views/guide/GuideLayer.h"
#include "src/app/views/guide/GuideNode.h"
#include "src/app/views/public/ClockNode.h"
#include "src/app/views/public/DraggableProtocolEx.h"
#include "src/app/views/public/GameEffect.h"
#include "src/app/views/public/ScrollButtonNode.h"
#include "src/app/views/public/SparkEffect.h"
#include "src/app/views/public/TipsLabelNode.h"
#include "src/app/views/public/TitleIconNode.h"
#include "src/app/views/root/MarqueeStrip.h"

namespace desktop {
namespace {

using json = nlohmann::ordered_json;
using app::mvc::LayerBase;

constexpr float kW = 640, kH = 1138;

// What the development server keeps for "FetchPublicMsgList", answered a moment later.
void installSampleMarquee() {
  // Takes the usual module description and swaps only its make function, so the manager is still
  // found under its own path but is built with sample services. It has to be registered before the
  // page calls getMarqueeManager().
  app::Manager::Module module = app::Manager::managerModule<app::MarqueeManager>();
  module.make = [] {
    app::MarqueeServices s;
    s.send = [](const json& data, app::RequestBase::Callback callback, std::string_view name, std::string*) {
      // The request is owned by the timer's closure, which keeps it alive until the reply comes
      // 0.1 seconds later. send returns true before that, so the reply is handled only after the
      // caller has finished sending.
      auto request = std::make_shared<app::RequestBase>(data, std::move(callback), std::string(name));
      // One player name has angle brackets, the same signs that the notice above it uses for
      // markup. Each cashout row is one string with three fields parted by bars.
      const json reply{{"E", 0},
                       {"F", std::string(name)},
                       {"D",
                        {{"sys", json::array({"<div1 fontcolor=#ffffff>欢迎来到军棋，对局即可赢取红包！</div1>"})},
                         {"cashout", json::array({"小兵|3|1.00", "<参谋>|6|5.00"})}}}};
      engine::Director::getInstance().getScheduler().scheduleOnce([request, reply](float) { request->handleResponse(reply); },
                                                                  0.1f);
      return true;
    };
    s.configs = [](std::string_view) -> const json* { return nullptr; };
    // A shared_ptr to void still destroys the manager as a MarqueeManager, because the deleter is
    // fixed when the pointer is first made.
    return std::static_pointer_cast<void>(std::make_shared<app::MarqueeManager>(std::move(s)));
  };
  app::gMgr().addModule(app::ManagerPath::kMarquee, std::move(module));
}

// Lives for the whole run, since the guide service below hands out a pointer to it and not a copy.
// It is parsed during static initialisation, where malformed text would throw with nothing to
// catch it.
const json kGuideRows = json::parse(R"([
  {"id": 9, "guideLine": 1, "content": "点击<div1 fontcolor=#ff245d>开始寻宝</div1>，派宠物出发寻找宝藏吧！"},
  {"id": 15, "guideLine": 1, "content": "把宠物拖到另一只同级宠物上，就能合成更高级的宠物。"},
  {"id": 3, "guideLine": 2, "content": "点这里可以领取今天的红包"}])");

void installSampleGuide() {
  app::Manager::Module guide = app::Manager::managerModule<app::GuideManager>();
  guide.make = [] {
    app::GuideServices s;
    // Only GuideConfig is answered; any other table name gets null.
    s.configs = [](std::string_view name) -> const json* { return name == "GuideConfig" ? &kGuideRows : nullptr; };
    return std::static_pointer_cast<void>(std::make_shared<app::GuideManager>(std::move(s)));
  };
  app::gMgr().addModule(app::ManagerPath::kGuide, std::move(guide));
}

std::shared_ptr<engine::Scene> backdrop() {
  auto scene = engine::Scene::create();
  scene->addChild(engine::LayerColor::create({46, 74, 52, 255}, kW, kH));
  return scene;
}

// A labelled stand-in for a lobby button.
std::shared_ptr<engine::Node> sampleWidget(std::string_view title, float x, float y, float w, float h) {
  auto panel = engine::LayerColor::create({242, 153, 74, 255}, w, h);
  panel->setPosition(x, y);
  auto label = engine::Label::create(std::string(title), {}, 26);
  label->setTextColor({80, 40, 10, 255});
  label->setPosition(w / 2, h / 2);
  panel->addChild(label);
  return panel;
}

std::shared_ptr<engine::Scene> dialogPage(const std::shared_ptr<app::views::AlertLayerBase>& dialog) {
  auto scene = backdrop();
  scene->addChild(dialog, 10);
  dialog->show();
  return scene;
}

std::shared_ptr<engine::Scene> marqueePage() {
  installSampleMarquee();
  auto scene = backdrop();
  auto title = engine::Label::create("跑马灯", {}, 28);
  title->setPosition(kW / 2, kH - 60);
  scene->addChild(title);
  // Made as the scene root layer makes it, through the marquee source.
  static app::StripMarqueeSource source;
  // The service is given by address, so the source is static and outlives this function.
  app::views::installService(&source);
  auto strip = std::dynamic_pointer_cast<app::views::MarqueeStrip>(
      app::views::marqueeSource().createMarqueeBox(json{{"speed", 2}}));
  strip->setPosition(120, kH - 160);
  scene->addChild(strip, 5);
  // The timer holds the strip weakly: if the page is gone by then, lock() gives null and nothing
  // is shown.
  std::weak_ptr<app::views::MarqueeStrip> weak = strip;
  app::MarqueeManager& manager = app::getMarqueeManager();
  // Asks for the notices. The sample reply is due after 0.1 seconds and the strip starts at 0.3,
  // so they have arrived by then.
  manager.getMarqueeInfo();
  // The strip starts once the notices have come, as the controller does.
  engine::Director::getInstance().getScheduler().scheduleOnce(
      [weak](float) {
        if (auto s = weak.lock()) s->showMessage();
      },
      0.3f);
  return scene;
}

std::shared_ptr<engine::Scene> noticePage() {
  // Shows three kinds of content entry: text, space and image. The middle text gives no size,
  // alignment or colour, so it also shows the dialog's treatment of missing keys.
  const json notice = {
      {"content",
       json::array({{{"text", "亲爱的玩家："}, {"size", 30}},
                    {{"space", 16}},
                    {{"text", "新版本已经上线，对局结束后领取红包的速度更快了。连续对局还能获得额外奖励，快来试试吧！"}},
                    {{"space", 16}},
                    {{"image", "notice_banner.png"}, {"width", 600}, {"height", 160}},
                    {{"space", 16}},
                    {{"text", "军棋运营团队"}, {"align", "右对齐"}, {"color", "#8b5b11"}}})},
      {"btnTitle", "联系客服"},
      {"actionInfo", {{"id", 14}, {"params", json::object()}}}};
  return dialogPage(LayerBase::create<app::views::NoticeAlertLayer>(notice));
}

std::shared_ptr<engine::Scene> homeGuidePage(int step) {
  installSampleGuide();
  auto scene = backdrop();
  auto a = sampleWidget("开始寻宝", 80, 260, 220, 90);
  auto b = sampleWidget("宠物", 380, 420, 160, 160);
  scene->addChild(a);
  scene->addChild(b);
  // Step 15 is about dragging one pet onto another and takes two widgets; other steps take one.
  // The step is also the id of a row in kGuideRows, so a new step needs a row there.
  auto overlay = step == 15 ? app::views::MainGuideLayer::forWidgets(step, *a, b.get())
                            : app::views::MainGuideLayer::forWidgets(step, *a);
  scene->addChild(overlay, 100);
  return scene;
}

std::shared_ptr<engine::Scene> stepGuidePage() {
  installSampleGuide();
  auto scene = backdrop();
  auto widget = sampleWidget("领红包", 200, 500, 250, 82);
  scene->addChild(widget);
  // pos and rect repeat the widget's position and size; moving the widget means changing them here
  // too.
  auto layer = LayerBase::create<app::views::GuideLayer>(
      json{{"pos", {200, 500}}, {"rect", {250, 82}}, {"growType", 1}, {"handPos", {380, 560}}});
  scene->addChild(layer, 100);
  // guideId 3 is the last sample row. The bubble is a child of the guide layer and not of the
  // scene, so it goes when the layer goes.
  auto bubble = std::make_shared<app::views::GuideNode>(json{{"guideId", 3}});
  bubble->setPosition(110, 620);
  layer->addChild(bubble, 3);
  return scene;
}

std::shared_ptr<engine::Scene> widgetsPage() {
  auto scene = backdrop();
  auto clock = std::make_shared<app::views::ClockNode>();
  clock->setPosition(120, kH - 140);
  scene->addChild(clock);
  auto badge = std::make_shared<app::views::TitleIconNode>(json{{"id", 101}});
  badge->setPosition(320, kH - 140);
  scene->addChild(badge);
  auto tips = std::make_shared<app::views::TipsLabelNode>(
      json{{"textArr", {"提示：工兵可以在铁路上拐弯", "提示：地雷不能移动", "提示：炸弹与任何棋子同归于尽"}}});
  tips->setPosition(kW / 2, kH - 280);
  scene->addChild(tips);
  tips->showRandomTip();
  auto column = std::make_shared<app::views::ScrollButtonNode>();
  column->setPosition(120, 120);
  scene->addChild(column);
  column->setDataSource({{1, {}}, {3, {}}, {9, {}}, {10, {}}, {99, {}}});
  column->reloadView();
  // A draggable badge showing its position, the layout aid.
  auto drag = sampleWidget("拖我", 430, 780, 160, 70);
  scene->addChild(drag, 5);
  app::views::DraggableProtocolEx::exportMethods(*drag);
  return scene;
}

std::shared_ptr<engine::Scene> sparkPage() {
  auto scene = backdrop();
  app::views::SparkParams params;
  params.lifeTime = -1;
  params.emitTime = 0.3f;
  params.particleSpeed = 400;
  auto spark = std::make_shared<app::views::SparkEffect>(params);
  spark->setPosition(kW / 2, kH / 2 + 100);
  scene->addChild(spark, 2);
  auto title = sampleWidget("移动缩放淡入", 220, 200, 200, 70);
  scene->addChild(title);
  app::views::GameEffect::Params effect;
  effect.effectNode = title.get();
  effect.actionTime = 1.5f;
  // Starts where the widget already stands, so there is no jump at first; the same x in both
  // points makes the move purely vertical, from 200 to 400.
  effect.startPos = {220, 200};
  effect.endPos = {220, 400};
  effect.startScale = 0.5f;
  effect.isForever = true;
  title->runAction(app::views::GameEffect::getMoveToScaleToFadeToActionWithNode(effect));
  return scene;
}

const std::map<std::string, std::function<std::shared_ptr<engine::Scene>()>, std::less<>>& pages() {
  static const std::map<std::string, std::function<std::shared_ptr<engine::Scene>()>, std::less<>> all = {
      {"marquee", marqueePage},
      {"notice", noticePage},
      {"feedback", [] { return dialogPage(LayerBase::create<app::views::FeedbackAlertLayer>()); }},
      {"terms",
       [] {
         // Added without show(), unlike the dialogs that go through dialogPage.
         auto scene = backdrop();
         scene->addChild(LayerBase::create<app::views::ServiceProtocolAlertLayer>(), 10);
         return scene;
       }},
      {"guide-home", [] { return homeGuidePage(9); }},
      {"guide-home-15", [] { return homeGuidePage(15); }},
      {"guide-step", stepGuidePage},
      {"side-widgets", widgetsPage},
      {"spark", sparkPage},
  };
  return all;
}

}  // namespace

const std::vector<std::string>& sideModulePageNames() {
  // Taken from the map, so a new page is listed by itself; the order is alphabetical, with
  // feedback first.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const auto& [name, make] : pages()) all.push_back(name);
    return all;
  }();
  return names;
}

std::shared_ptr<engine::Scene> makeSideModulePage(std::string_view name) {
  auto it = pages().find(name);
  if (it == pages().end()) return nullptr;
  for (const char* sheet : {"texture/public.plist", "texture/lobby.plist", "texture/guide.plist", "texture/home.plist"})
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
  return it->second();
}

}  // namespace desktop
