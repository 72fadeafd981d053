/*
 * Builds message dialogs from JSON records and checks the panel's size, the choice of buttons, the
 * kind of message node and where each control's click ends up. Tests go through make(), which
 * applies the record, sets the target, adds the alert to the scene and steps it, so that widgets
 * can then be read by name or tapped at their centres. With a target that answers, the controls
 * call it and the alert stays; without one they hide the alert, and the next step takes it off the
 * scene.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/uikit/richlabel/RichLabel.h"
#include "src/app/views/public/NormalAlertLayer.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {
namespace {

using Json = nlohmann::ordered_json;

// Repeats whole strings, so a multi-byte character is never cut. A count of 0 or less gives an
// empty string.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The centre is taken in the node's own space and then converted, as tap() works with world
// positions.
engine::Vec2 centreOf(const engine::Node& node) {
  const auto size = node.getContentSize();
  return node.convertToWorldSpace({size.width / 2, size.height / 2});
}

// Answers every alert callback and counts them.
struct Controller : engine::Node, AlertLeftClickHandler, AlertRightClickHandler, AlertCloseHandler {
  void alertDidClickedLeft(AlertLayerBase&, engine::Node*) override { calls.push_back("left"); }
  void alertDidClickedRight(AlertLayerBase&, engine::Node*) override { calls.push_back("right"); }
  void alertDidClickedClose(AlertLayerBase&) override { calls.push_back("close"); }
  std::vector<std::string> calls;
};

class NormalAlertLayerTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    ex::setClickSoundPlayer([](const std::string&) {});
    // Set again before each test, because MessageTextAndKind switches the font off and the kind of
    // message node depends on it.
    ex::registerTTF(ex::kDefaultTTFFont, true);
  }
  void TearDown() override {
    ex::setClickSoundPlayer({});
    ViewsTest::TearDown();
  }
  // The target may be null, which stands for an alert that nobody answers. It is passed as a raw
  // pointer, so the caller keeps it alive while the alert is in use.
  std::shared_ptr<NormalAlertLayer> make(const Json& record, engine::Node* target = nullptr) {
    auto alert = mvc::LayerBase::create<NormalAlertLayer>(record);
    alert->setTarget(target);
    scene->addChild(alert, 10);
    step(0.016);
    return alert;
  }
  // The name must be one the layout holds, since the widget is returned as a reference.
  static engine::Node& widget(NormalAlertLayer& alert, const char* name) {
    auto* node = ex::findViewByName(*alert.getLayout(), name);
    EXPECT_NE(node, nullptr) << name;
    return *node;
  }
  static float height(NormalAlertLayer& alert) { return widget(alert, "pnlMain").getContentSize().height; }
};

TEST_F(NormalAlertLayerTest, HeightFollowsTheMessageBetween400And700) {
  struct Case {
    const char* label;
    Json record;
    // The space under the text: 100 with at least one button, 50 with none.
    float bottomBand;
    bool scrolls;
  };
  const std::vector<Case> cases = {
      {"short, no buttons", {{"msg", "短消息"}}, 50, false},
      {"short, two buttons", {{"msg", "短消息"}, {"leftBtnIcon", "取消"}, {"rightBtnIcon", "确定"}}, 100, false},
      {"medium", {{"msg", repeat("中等长度的消息内容，", 24)}, {"rightBtnIcon", "确定"}}, 100, false},
      {"long", {{"msg", repeat("很长很长的消息内容需要滚动查看，", 80)}, {"rightBtnIcon", "确定"}}, 100, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto alert = make(c.record);
    // The message's height is measured and not written down, so the expected sizes follow the font
    // in use.
    const float msgHeight = alert->getMessageNode()->getContentSize().height;
    const float h = height(*alert);
    // 90 above the text, the message, then the bottom band. A message 200 high with buttons gives
    // 390, which is raised to 400; one of 600 gives 790, which is cut to 700 and leaves 700 - 190
    // = 510 for the text.
    const float expected = std::clamp(90 + msgHeight + c.bottomBand, 400.0f, 700.0f);
    EXPECT_FLOAT_EQ(h, expected);
    const float area = h - 90 - c.bottomBand;
    auto* scroll = alert->getScrollView();
    EXPECT_FLOAT_EQ(scroll->getContentSize().height, area);
    EXPECT_FLOAT_EQ(widget(*alert, "pnlScroll").getPositionY(), c.bottomBand);
    // 190 is 90 + 100 and 140 is 90 + 50, so the text box is as high as the scroll area.
    EXPECT_FLOAT_EQ(widget(*alert, "Image_3").getContentSize().height, h - (c.bottomBand == 100 ? 190 : 140));
    EXPECT_FLOAT_EQ(widget(*alert, "btnClose").getPositionY(), h - 30);
    EXPECT_FLOAT_EQ(widget(*alert, "alert_title").getPositionY(), h - 70);
    EXPECT_EQ(scroll->isBounceEnabled(), c.scrolls);
    // A scrolling message fills the inner container from its bottom at 0. A shorter one is
    // centred: 110 high in an area of 210, it stands at 50.
    if (c.scrolls) {
      EXPECT_FLOAT_EQ(h, 700);
      EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, msgHeight);
      EXPECT_FLOAT_EQ(alert->getMessageNode()->getPositionY(), 0);
    } else {
      EXPECT_FLOAT_EQ(scroll->getInnerContainerSize().height, area);
      EXPECT_FLOAT_EQ(alert->getMessageNode()->getPositionY(), (area - msgHeight) / 2);
    }
    // Taken off the scene so that the next case does not lie on top of this one.
    alert->removeFromParent();
  }
  // The medium case really lies between the bounds, so the clamp is not all that is tested.
  auto medium = make(cases[2].record);
  EXPECT_GT(height(*medium), 400);
  EXPECT_LT(height(*medium), 700);
}

// The buttons stand in the panel's bottom band, clear of the text box above them and of the
// panel's edge, at every height.
TEST_F(NormalAlertLayerTest, ButtonsStandClearOfTheTextBoxAndTheEdge) {
  constexpr float kGap = 10;
  for (int lines : {1, 24, 80}) {
    SCOPED_TRACE(lines);
    auto alert = make({{"msg", repeat("网络连接失败，请检查网络后重试。", lines)},
                       {"leftBtnIcon", "单机游戏"},
                       {"rightBtnIcon", "重新登录"}});
    engine::Node& panel = widget(*alert, "pnlMain");
    // Bounding boxes are in the parent's coordinates, so the box, the buttons and the panel's
    // width are compared in the panel's own space, with 0 as its lower and left edge.
    const float boxBottom = widget(*alert, "Image_3").getBoundingBox().getMinY();
    for (const char* name : {"btnLeft", "btnRight"}) {
      SCOPED_TRACE(name);
      const engine::Rect button = widget(*alert, name).getBoundingBox();
      EXPECT_LE(button.getMaxY() + kGap, boxBottom);
      EXPECT_GE(button.getMinY(), kGap);
      EXPECT_GE(button.getMinX(), kGap);
      EXPECT_LE(button.getMaxX(), panel.getContentSize().width - kGap);
    }
    alert->removeFromParent();
  }
}

TEST_F(NormalAlertLayerTest, ButtonTextsChooseTheButtons) {
  struct Case {
    const char* left;
    const char* right;
    bool leftVisible, rightVisible;
    const char* single;  // the centred one, if any
  };
  const Case cases[] = {
      {"", "", true, true, nullptr},  // both stay as the layout has them
      {"取消", "确定", true, true, nullptr},
      {"", "确定", false, true, "btnRight"},
      {"好的", "", true, false, "btnLeft"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.left) + "|" + c.right);
    auto alert = make({{"msg", "m"}, {"leftBtnIcon", c.left}, {"rightBtnIcon", c.right}});
    EXPECT_EQ(widget(*alert, "btnLeft").isVisible(), c.leftVisible);
    EXPECT_EQ(widget(*alert, "btnRight").isVisible(), c.rightVisible);
    // The getters follow the texts and not the visibility: with both texts empty both buttons are
    // seen, yet both getters return null.
    EXPECT_EQ(alert->getLeftButton() != nullptr, std::string(c.left) != "");
    EXPECT_EQ(alert->getRightButton() != nullptr, std::string(c.right) != "");
    if (c.single) {
      auto& single = widget(*alert, c.single);
      EXPECT_EQ(alert->getSingleButton(), &single);
      EXPECT_FLOAT_EQ(single.getPositionX(), widget(*alert, "pnlMain").getContentSize().width / 2);
      // An empty left text has a zero first character, so the right label and text are checked;
      // otherwise the left ones are.
      EXPECT_EQ(static_cast<engine::ui::Text&>(widget(*alert, c.left[0] ? "lab_left" : "lab_right")).getString(),
                c.left[0] ? c.left : c.right);
    } else {
      EXPECT_EQ(alert->getSingleButton(), nullptr);
    }
    alert->removeFromParent();
  }
}

TEST_F(NormalAlertLayerTest, AWideRightTextWidensOnlyItsButton) {
  const std::string wide = "立即前往商城领取奖励";
  auto alert = make({{"msg", "m"}, {"leftBtnIcon", wide}, {"rightBtnIcon", wide}});
  auto& right = widget(*alert, "btnRight");
  auto& label = widget(*alert, "lab_right");
  const float textWidth = label.getContentSize().width;
  // The text must be wider than the button's usual 164, or the widening would not be tested at
  // all.
  ASSERT_GT(textWidth, 164);
  // The button takes the text plus 30, and the label moves to the new middle: a text of 200 gives
  // a width of 230 and a label at 115. The left button has the same text and keeps its 164.
  EXPECT_FLOAT_EQ(right.getContentSize().width, textWidth + 30);
  EXPECT_FLOAT_EQ(right.getContentSize().height, 63);
  EXPECT_FLOAT_EQ(label.getPositionX(), (textWidth + 30) / 2);
  EXPECT_FLOAT_EQ(widget(*alert, "btnLeft").getContentSize().width, 164);
}

TEST_F(NormalAlertLayerTest, MessageTextAndKind) {
  // Without a msg the default sentence is used, with the error code added in brackets.
  auto withErr = make({{"errMsg", "E42"}});
  EXPECT_EQ(withErr->getMessage(), "您有一条消息(E42)");
  EXPECT_NE(dynamic_cast<engine::Label*>(withErr->getMessageNode()), nullptr);

  // An image tag in the text is enough to get a rich label, even with the font registered.
  auto markup = make({{"msg", "看<img src='#icon_redpoint.png'/>这里"}});
  EXPECT_NE(dynamic_cast<uikit::RichLabel*>(markup->getMessageNode()), nullptr);

  ex::registerTTF(ex::kDefaultTTFFont, false);  // without the font every message is rich
  auto plain = make({{"msg", "普通"}});
  EXPECT_NE(dynamic_cast<uikit::RichLabel*>(plain->getMessageNode()), nullptr);
}

TEST_F(NormalAlertLayerTest, RecordSwitches) {
  auto bare = make({{"msg", "m"}});
  EXPECT_FALSE(widget(*bare, "btnClose").isVisible());
  // Without enableBack the back key is not taken and the call returns false.
  EXPECT_FALSE(bare->backKeyOnClicked());
  EXPECT_FALSE(bare->getEnableOutside());

  // Switches count as on whether they come as the number 1 or as the string "1".
  auto all = make({{"id", 7}, {"msg", "m"}, {"titleImg", "标题"}, {"needCloseBtn", 1}, {"enableBack", "1"},
                   {"enableOutside", 1}, {"addInfo", {{"k", 2}}}});
  EXPECT_TRUE(widget(*all, "btnClose").isVisible());
  EXPECT_TRUE(all->getEnableBackKeyToClose());
  EXPECT_TRUE(all->getEnableOutside());
  EXPECT_EQ(all->getId(), 7);
  EXPECT_EQ(all->getAddInfo()["k"], 2);
  EXPECT_EQ(static_cast<engine::ui::Text&>(widget(*all, "lab_title")).getString(), "标题");
}

TEST_F(NormalAlertLayerTest, ControlsGoToTheTargetWhenItAnswers) {
  auto controller = std::make_shared<Controller>();
  auto alert = make({{"msg", "m"}, {"leftBtnIcon", "取消"}, {"rightBtnIcon", "确定"}, {"needCloseBtn", 1},
                     {"enableBack", 1}, {"enableOutside", 1}},
                    controller.get());
  tap(centreOf(widget(*alert, "btnLeft")));
  step(0.3);
  tap(centreOf(widget(*alert, "btnRight")));
  step(0.3);
  tap(centreOf(widget(*alert, "btnClose")));
  step(0.3);
  // The back key and the dimmer both arrive as a close, like the close button, which makes three
  // closes in the list. The tap inside the panel must add no sixth entry.
  EXPECT_TRUE(alert->backKeyOnClicked());
  tap({5, 5});  // the dimmer
  tap(centreOf(widget(*alert, "pnlMain")));  // inside the content: nothing
  EXPECT_EQ(controller->calls, (std::vector<std::string>{"left", "right", "close", "close", "close"}));
  EXPECT_FALSE(alert->getHiding());  // the controller decides
}

TEST_F(NormalAlertLayerTest, WithoutATargetEveryControlHides) {
  const char* controls[] = {"btnLeft", "btnRight", "btnClose", "dimmer", "back"};
  // Each control gets a fresh alert, because using one hides the alert it belongs to.
  for (const char* control : controls) {
    SCOPED_TRACE(control);
    auto alert = make({{"msg", "m"}, {"leftBtnIcon", "取消"}, {"rightBtnIcon", "确定"}, {"needCloseBtn", 1},
                       {"enableBack", 1}, {"enableOutside", 1}});
    const std::string name = control;
    if (name == "dimmer") {
      tap({5, 5});
    } else if (name == "back") {
      EXPECT_TRUE(alert->backKeyOnClicked());
    } else {
      tap(centreOf(widget(*alert, control)));
    }
    // The hiding flag is set at once, while the removal from the scene needs the step below. The
    // local shared_ptr keeps the alert readable after that.
    EXPECT_TRUE(alert->getHiding());
    step(0.02);
    EXPECT_EQ(alert->getParent(), nullptr);
  }
}

}  // namespace
}  // namespace app::views::testing
