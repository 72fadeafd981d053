/*
 * Each constructor lays out one panel's widgets from the window size at z-order 5, and the clicks
 * then call a service directly or a method of the panel. Helpers in the unnamed namespace give the
 * toast and login panels their button column, and give the other code its toasts and view factory.
 * The marquee reply, the accelerometer readings and the area selector's close come back later from
 * outside, so those panels keep flags or a weak handle to decide what still applies. The
 * debug-toast switch lives in the user-default store, not in the panel.
 */
#include "src/app/views/test/panels/TestServicePanels.h"

#include <cstdio>
#include <functional>

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/ui/EditBox.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/network/RequestBase.h"
#include "src/app/network/SocketClient.h"
#include "src/app/uikit/button/ButtonHelper.h"
#include "src/app/uikit/netimage/NetImageView.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/Toasts.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/utils/Utils.h"
#include "src/app/views/test/panels/TestPanelWidgets.h"

namespace app::views {

namespace {

constexpr engine::Color4B kWhite{255, 255, 255, 255};

// Built on the first call and shared by every later drop; the reference stays valid until the
// program ends.
const mvc::AppBase& dropFactory() {
  static const mvc::AppBase factory;
  return factory;
}

void toast(std::string_view text) {
  toasts().showToast(text);
}

// Reads the store on every call, so the label at construction and each toggle start from the
// stored value, not from a copy in the panel.
bool debugToastOn() { return utils::boolWithString(UserDefaultManager::shared().getValueForKey(kIsShowDebugToast), false); }

// A column of standard buttons down the middle of the screen.
void addColumnButton(engine::Node& panel, const std::string& title, int row,
                     std::function<void(uikit::KVButton&)> onClick) {
  // Rows are 100 apart and start 180 below the top: row 0 sits at height - 180, row 2 at height -
  // 380.
  engine::Size win = engine::Director::getInstance().getWinSize();
  auto button = uikit::createButtonWithType(0, title);
  // The caption doubles as the node name, so a button can be looked up by its title; captions
  // within one panel should therefore differ.
  button->setName(title);
  button->setAnchorPoint({0.5f, 0.5f});
  button->setPosition(win.width / 2, win.height - 180 - 100.0f * static_cast<float>(row));
  button->setClickedListener([onClick](uikit::KVButton& b, bool) { onClick(b); });
  panel.addChild(button, 5);
}

}  // namespace

// ---- Toasts ----

TestToastLayer::TestToastLayer(const mvc::ViewArgs& args) : TestLayerBase(args) {
  // Turns a method without arguments into a click listener. Only the method pointer is captured;
  // the panel is looked up from the clicked button, and a click that finds no panel does nothing.
  auto with = [](void (TestToastLayer::*fn)()) {
    return [fn](uikit::KVButton& b) {
      if (auto* layer = testpanels::panelOf<TestToastLayer>(&b)) (layer->*fn)();
    };
  };
  addColumnButton(*this, "显示Toast", 0, with(&TestToastLayer::showToast));
  addColumnButton(*this, "请求跑马灯", 1, with(&TestToastLayer::requestMarquee));
  addColumnButton(*this, "显示调试包Toast", 2, with(&TestToastLayer::toggleDebugToast));
  engine::Size win = engine::Director::getInstance().getWinSize();
  flag_ = testpanels::panelLabel(debugToastOn() ? "是" : "否", 32, {255, 0, 0, 255});
  flag_->setName("labDebugToast");
  // Level with the debug-toast button, which is row 2: 180 + 2 * 100 = 380 below the top. A change
  // to the column's spacing must be repeated here.
  flag_->setPosition(win.width / 2 + 140, win.height - 380);
  addChild(flag_, 5);
}

void TestToastLayer::showToast() {
  // Counted before the text is built, so the first toast ends in 1 and repeated toasts can be told
  // apart.
  ++count_;
  toast(std::string(kFiller) + " " + std::to_string(count_));
}

void TestToastLayer::requestMarquee() {
  // The marquee list request of the side modules, one at a time; its reply is broadcast as
  // the marquee manager would.
  if (marqueePending_) return;
  std::string reason;
  // The reply can come after the panel is gone, so the callback holds a weak handle instead of the
  // panel itself.
  engine::WeakRef<engine::Node> self(this);
  bool sent = gSocketClient().sendGameServer(
      NetPayload::object(),
      [self](RequestBase& request) {
        // Only the pending flag needs the panel. The broadcast and the toast below run for the
        // reply even when the panel no longer exists.
        if (auto* layer = static_cast<TestToastLayer*>(self.get())) layer->marqueePending_ = false;
        MsgManager::shared().sendMsg("responseMarqueeInfo",
                                     {{"data", request.getResponseModel()}, {"code", request.getCode()}});
        toast("跑马灯回复 code=" + std::to_string(request.getCode()));
      },
      "FetchPublicMsgList", &reason);
  // Pending only when the request really went out; a refused send leaves the flag false, so the
  // next click tries again, and the reason is shown.
  marqueePending_ = sent;
  if (!sent) toast("跑马灯请求未发出: " + reason);
}

void TestToastLayer::toggleDebugToast() {
  const bool on = !debugToastOn();
  UserDefaultManager::shared().setValueForKey(kIsShowDebugToast, on);
  // The label is written from the same value as the store, so the two stay in step without a
  // second read.
  flag_->setString(on ? "是" : "否");
}

// ---- Login actions ----

TestLoginLayer::TestLoginLayer(const mvc::ViewArgs& args) : TestLayerBase(args) {
  // This game logs in through the partner authorisation only; it has no register or
  // password login request.
  addColumnButton(*this, "注册", 0, [](uikit::KVButton&) { toast("注册请求在本游戏中不可用"); });
  addColumnButton(*this, "登录", 1, [](uikit::KVButton&) { toast("账号密码登录在本游戏中不可用"); });
  addColumnButton(*this, "长连接", 2, [](uikit::KVButton&) {});
  addColumnButton(*this, "断开连接", 3, [](uikit::KVButton&) { getLoginManager().closeConnect(); });
  addColumnButton(*this, "重新连接", 4, [](uikit::KVButton&) {
    std::string reason;
    // A failure that gives no reason stays silent; a toast appears only when there is text to
    // show.
    if (!getLoginManager().loginAgain(false, &reason) && !reason.empty()) toast(reason);
  });
}

// ---- Network pictures ----

TestNetImageLayer::TestNetImageLayer(const mvc::ViewArgs& args) : TestLayerBase(args) {
  engine::Size win = engine::Director::getInstance().getWinSize();
  // A "url" entry in the panel's parameters replaces the sample picture, for both images.
  const std::string url = getParams().value("url", std::string(kSampleUrl));
  auto first = uikit::NetImage::create(url, std::string("#btn_label_a1_juhuang.png"));
  auto second = uikit::NetImage::create(url);
  // The step of 240 places the two centres at 120 left and 120 right of the middle. The first
  // image also gets a local picture name, the second the address alone, so both forms can be
  // compared.
  float x = win.width / 2 - 120;
  for (const auto& image : {first, second}) {
    image->setContentSize({100, 100});
    image->setAnchorPoint({0.5f, 0.5f});
    image->setPosition(x, win.height / 2);
    addChild(image, 5);
    x += 240;
  }
}

// ---- Accelerometer ----

TestAccelerometerLayer::TestAccelerometerLayer(const mvc::ViewArgs& args) : TestLayerBase(args) {
  engine::Size win = engine::Director::getInstance().getWinSize();
  // The three labels stay empty until a reading arrives, and the message until a shake is
  // detected.
  extremesLabel_ = testpanels::panelLabel("", 26, kWhite, {0.5f, 0.5f});
  extremesLabel_->setPosition(win.width / 2, win.height / 2 + 50);
  readings_ = testpanels::panelLabel("", 26, kWhite, {0.5f, 0.5f});
  readings_->setPosition(win.width / 2, win.height / 2);
  message_ = testpanels::panelLabel("", 20, {33, 255, 6, 255}, {0.5f, 0.5f});
  message_->setPosition(win.width / 2, win.height / 2 - 50);
  for (const auto& label : {extremesLabel_, readings_, message_}) addChild(label, 5);
  // The desktop has no motion sensor; readings arrive only from a device that has one.
  auto note = testpanels::unavailableNote("本设备没有加速度计，收不到读数");
  note->setPosition(win.width / 2, win.height / 2 - 150);
  addChild(note, 5);
}

void TestAccelerometerLayer::onEnterTransitionDidFinish() {
  TestLayerBase::onEnterTransitionDidFinish();
  // Readings count only from the end of the enter transition to the start of the exit one; outside
  // that span the listener drops them.
  listening_ = true;
}

void TestAccelerometerLayer::onExitTransitionDidStart() {
  listening_ = false;
  TestLayerBase::onExitTransitionDidStart();
}

void TestAccelerometerLayer::accelerometerListener(double x, double y, double z) {
  if (!listening_) return;
  // The longer text below needs at most 40 fixed characters, six numbers of up to 11 characters
  // and the terminator, 107 in all, so 160 holds either.
  char buf[160];
  // The casts cut towards zero for display only, while the extremes keep the full values: x = -3.4
  // shows as -3 but still counts as below -3.
  std::snprintf(buf, sizeof buf, "x=%d, y=%d, z=%d", static_cast<int>(x), static_cast<int>(y), static_cast<int>(z));
  readings_->setString(buf);
  extremes_.add(x, y, z);
  const auto& e = extremes_;
  std::snprintf(buf, sizeof buf, "minX=%d, minY=%d, minZ=%d, maxX=%d, maxY=%d, maxZ=%d", static_cast<int>(e.minX),
                static_cast<int>(e.minY), static_cast<int>(e.minZ), static_cast<int>(e.maxX), static_cast<int>(e.maxY),
                static_cast<int>(e.maxZ));
  extremesLabel_->setString(buf);
  if (e.shaken()) {
    message_->setString(
        "满足 (minX < -3 and maxX >= 3) or (minY < -3 and maxY >= 3) or (minZ < -3 and maxZ >= 3) 条件");
    // Later readings return at the top of the method, so the labels keep the values that met the
    // condition.
    listening_ = false;
  }
}

// ---- The area selector and the gold drop ----

TestAddressLayer::TestAddressLayer(const mvc::ViewArgs& args) : TestLayerBase(args) {
  engine::Size win = engine::Director::getInstance().getWinSize();
  selector_ = std::make_shared<AreaSelectNode>();
  selector_->setTarget(this);
  selector_->setPosition(win.width / 2, 0);
  addChild(selector_, 5);
}

// Hides the panel without removing it; the panel and its selector stay in the scene tree, and
// making it visible again brings both back.
void TestAddressLayer::closeOnClicked() { setVisible(false); }

TestGoldDropAnimateNode::TestGoldDropAnimateNode(const mvc::ViewArgs& args) : TestLayerBase(args) {
  engine::Size win = engine::Director::getInstance().getWinSize();
  struct Row {
    const char* label;
    const char* text;
    const char* unit;
  };
  // The order is a contract with play(), which reads the inputs by position: count, shortest time,
  // longest time, damping.
  const Row rows[] = {{"掉落金币数量:", "50", "个"},
                      {"掉落最短时间:", "1.5", "秒"},
                      {"掉落最长时间:", "2.5", "秒"},
                      {"反弹衰减率:", "0.2", ""}};
  float y = win.height - 160;
  for (const Row& row : rows) {
    auto label = testpanels::panelLabel(row.label, 32, kWhite, {1, 0.5f});
    label->setPosition(win.width / 2 - 60, y);
    addChild(label, 5);
    auto box = engine::LayerColor::create({200, 200, 200, 255}, 100, 38);
    // The box is placed by its lower left corner, so half its height of 38 is taken off to centre
    // it on the row. The input inside is anchored at its left middle: y 19 centres it, and 5 + 90
    // leaves 5 free on the right.
    box->setPosition(win.width / 2 - 50, y - 19);
    addChild(box, 5);
    auto input = testpanels::newPanelEditbox({90, 36});
    input->setName("inputBox");
    input->setText(row.text);
    input->setPosition(5, 19);
    box->addChild(input);
    inputs_.push_back(input);
    auto unit = testpanels::panelLabel(row.unit, 32, kWhite);
    unit->setPosition(win.width / 2 + 60, y);
    addChild(unit, 5);
    y -= 60;
  }
  auto button = uikit::createButtonWithType(0, "播  放");
  // After four rows y has gone from height - 160 to height - 400, which puts the button at height
  // - 420.
  button->setName("btnPlay");
  button->setAnchorPoint({0.5f, 0.5f});
  button->setPosition(win.width / 2, y - 20);
  button->setClickedListener([this](uikit::KVButton&, bool) { play(); });
  addChild(button, 5);
}

GoldDropAnimateNode* TestGoldDropAnimateNode::play() {
  std::vector<std::string> texts;
  for (const auto& box : inputs_) texts.push_back(box->getText());
  // Guards the fixed indices 0 to 3 below.
  if (texts.size() < 4) return nullptr;
  const engine::Size win = engine::Director::getInstance().getWinSize();
  // The entered texts are passed on as strings, unparsed and unchecked here; only the size is
  // numeric.
  const nlohmann::ordered_json params = {{"size", {{"width", win.width}, {"height", win.height}}},
                                         {"count", texts[0]},
                                         {"minTotalTime", texts[1]},
                                         {"maxTotalTime", texts[2]},
                                         {"shuaijian", texts[3]}};
  auto drop = std::dynamic_pointer_cast<GoldDropAnimateNode>(dropFactory().createView("public.GoldDropAnimateNode", params));
  if (!drop) return nullptr;
  // A finished drop takes itself out of the panel, so the pointer returned below must not be kept
  // beyond that point.
  drop->setCallback([](GoldDropAnimateNode& node) { node.removeFromParent(); });
  addChild(drop, 10);  // above the panel's content; earlier runs go on
  return drop.get();
}

}  // namespace app::views
