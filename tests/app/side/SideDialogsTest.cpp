// The notice board laid out one item a frame from the top with its button and link rules, the
// feedback dialog's copies and submit, the terms text placed five lines a frame, and the layouts
// these dialogs load with the widget names their code finds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/uikit/button/KVButton.h"
#include "src/app/views/alert/FeedbackAlertLayer.h"
#include "src/app/views/alert/NoticeAlertLayer.h"
#include "src/app/views/alert/ServiceProtocolAlertLayer.h"
#include "src/app/views/alert/SideDialogViews.h"
#include "src/app/views/standins/PlaceholderAlertLayer.h"
#include "tests/app/FakeDialogServices.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {
namespace {

using json = nlohmann::ordered_json;

class SideDialogsTest : public ViewsTest {
 protected:
  template <class T>
  std::shared_ptr<T> open(const json& args = nullptr) {
    auto dialog = mvc::LayerBase::create<T>(args);
    scene->addChild(dialog, 10);
    return dialog;
  }
  std::string buttonTitle(engine::Node* button) {
    std::string found;
    std::function<void(engine::Node&)> walk = [&](engine::Node& n) {
      if (auto* l = dynamic_cast<engine::Label*>(&n); l && found.empty()) found = l->getString();
      if (auto* t = dynamic_cast<engine::ui::Text*>(&n); t && found.empty()) found = t->getString();
      for (const auto& c : n.getChildren()) walk(*c);
    };
    if (button) walk(*button);
    return found;
  }
};

TEST_F(SideDialogsTest, TheNoticePageIsBuiltOneItemAFrameFromTheTop) {
  const json notice = {{"content", json::array({{{"text", "第一行"}, {"size", 30}},
                                                {{"space", 40}},
                                                {{"text", "居中的字"}, {"align", "居中"}, {"color", "#ff0000"}},
                                                {{"nothing", 1}}})}};
  auto board = open<NoticeAlertLayer>(notice);
  EXPECT_EQ(board->getButton(), nullptr);
  EXPECT_FLOAT_EQ(board->getScrollView()->getContentSize().height, 496);
  EXPECT_FLOAT_EQ(board->getScrollView()->getPosition().y, 20);
  std::vector<std::size_t> counts;
  for (int i = 0; i < 5; ++i) {
    engine::Director::getInstance().runFrames(1);
    counts.push_back(board->getItems().size());
  }
  EXPECT_EQ(counts, (std::vector<std::size_t>{1, 2, 3, 3, 3}));
  EXPECT_TRUE(board->isLoaded());
  // Fewer items than fit: they stand at the top of the view, in list order.
  const auto& items = board->getItems();
  EXPECT_FLOAT_EQ(items[0]->getPosition().y, 496);
  EXPECT_FLOAT_EQ(items[0]->getPosition().x, NoticeAlertLayer::kColumnX);
  EXPECT_FLOAT_EQ(items[1]->getPosition().y, 496 - items[0]->getContentSize().height);
  EXPECT_FLOAT_EQ(items[2]->getPosition().y, 496 - items[0]->getContentSize().height - 40);
  auto* centred = dynamic_cast<engine::Label*>(items[2].get());
  ASSERT_NE(centred, nullptr);
  EXPECT_EQ(centred->getHorizontalAlignment(), engine::TextHAlign::Center);
  EXPECT_EQ(centred->getTextColor(), (engine::Color4B{255, 0, 0, 255}));
}

// A notice picture fills the slot of its item (its placeholder too), centred in it.
TEST_F(SideDialogsTest, ANoticePictureStandsInItsSlot) {
  const json notice = {{"content", json::array({{{"image", "notice_banner.png"}, {"width", 600}, {"height", 160}}})}};
  auto board = open<NoticeAlertLayer>(notice);
  step(0.1);
  ASSERT_EQ(board->getItems().size(), 1u);
  engine::Node& slot = *board->getItems()[0];
  ASSERT_EQ(slot.getChildren().size(), 1u);
  const engine::Rect picture = slot.getChildren()[0]->getBoundingBox();
  EXPECT_FLOAT_EQ(picture.getMinX(), 0);
  EXPECT_FLOAT_EQ(picture.getMinY(), 0);
  EXPECT_FLOAT_EQ(picture.getMaxX(), 600);
  EXPECT_FLOAT_EQ(picture.getMaxY(), 160);
}

TEST_F(SideDialogsTest, ANoticeButtonWithoutAnEventActionOnlyCloses) {
  const json notice = {{"content", json::array({{{"text", "内容"}}})}, {"btnTitle", "去看看"},
                       {"actionInfo", {{"id", 9999}, {"params", json::object()}}}};
  auto board = open<NoticeAlertLayer>(notice);
  ASSERT_NE(board->getButton(), nullptr);
  EXPECT_EQ(buttonTitle(board->getButton()), "确   定");
  EXPECT_FLOAT_EQ(board->getScrollView()->getContentSize().height, 396);
  EXPECT_FLOAT_EQ(board->getScrollView()->getPosition().y, 129);
  board->buttonOnClicked();
  EXPECT_TRUE(board->getHiding());

  const json known = {{"btnTitle", "去看看"}, {"actionInfo", {{"id", 35}, {"params", {{"link", "https://x.example"}}}}}};
  EXPECT_EQ(buttonTitle(open<NoticeAlertLayer>(known)->getButton()), "去看看");
}

TEST_F(SideDialogsTest, NoticeLinksOpenOnlyOverHttpsOrFromTheResourceServer) {
  struct Case {
    const char* link;
    bool allowed;
  };
  const Case cases[] = {
      {"https://www.example.com/a", true},
      {"http://res.example.com:18080/static/notice.html", true},
      {"http://other.example.com/", false},
      {"http://res.example.com:18080@evil.example/", false},
      {"https://", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"intent://scan#Intent;end", false},
      {"weixin://dl/business", false},
      {"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(noticeLinkAllowed(c.link, "http://res.example.com:18080/static/"), c.allowed) << c.link;
}

TEST_F(SideDialogsTest, FeedbackCopiesTellWhetherTheyWorkedAndSubmitSaysNothingWasSent) {
  std::vector<std::string> toasts;
  app::testing::InFront<Toasts, app::testing::ToastsInto> shown(toasts);
  app::testing::FakeDeviceActions device;
  auto dialog = open<FeedbackAlertLayer>();
  ASSERT_NE(dialog->getLayout(), nullptr);
  EXPECT_EQ(ex::findViewByName<engine::ui::Text>(*dialog->getLayout(), "labNumber1")->getString(), FeedbackAlertLayer::kQQ);
  dialog->copyOnClicked(1);
  device->copyWorks = false;
  dialog->copyOnClicked(2);
  EXPECT_EQ(device->copied, (std::vector<std::string>{FeedbackAlertLayer::kQQ, FeedbackAlertLayer::kWechat}));
  EXPECT_EQ(toasts, (std::vector<std::string>{"拷贝成功", "拷贝失败"}));

  ASSERT_NE(dialog->getEditBox(), nullptr);
  dialog->submitOnClicked();
  EXPECT_EQ(toasts.back(), "请写下您的问题或建议！");
  EXPECT_FALSE(dialog->getHiding());
  dialog->getEditBox()->setText("   ");
  dialog->submitOnClicked();
  EXPECT_EQ(toasts.back(), FeedbackAlertLayer::kNotSent);
  EXPECT_TRUE(dialog->getHiding());
}

TEST_F(SideDialogsTest, ClosesAndTheServiceCallGoToATargetThatTakesThem) {
  // The notice board's close goes to the controller's routing of closes.
  struct Routing : engine::Node, AlertCloseHandler {
    void alertDidClickedClose(AlertLayerBase&) override { ++closes; }
    int closes = 0;
  };
  auto routing = std::make_shared<Routing>();
  auto board = open<NoticeAlertLayer>(json{{"content", json::array()}});
  board->setTarget(routing.get());
  board->frameNodeDidClickedClose(*std::make_shared<AlertFrameNode>(json::object()));
  EXPECT_EQ(routing->closes, 1);
  EXPECT_FALSE(board->getHiding());

  struct Target : engine::Node, FeedbackCloseHandler, FeedbackCallServiceHandler {
    void feedbackAlertDidClickedClose(FeedbackAlertLayer&) override { calls.push_back("close"); }
    void feedbackAlertDidClickedCallService(FeedbackAlertLayer&) override { calls.push_back("service"); }
    std::vector<std::string> calls;
  };
  auto target = std::make_shared<Target>();
  auto dialog = open<FeedbackAlertLayer>();
  ASSERT_NE(dialog->getLayout(), nullptr);
  dialog->setTarget(target.get());
  dialog->close();
  dialog->frameNodeDidClickedClose(*std::make_shared<AlertFrameNode>(json::object()));
  dialog->callServiceOnClicked();
  EXPECT_EQ(target->calls, (std::vector<std::string>{"close", "close", "service"}));
  EXPECT_FALSE(dialog->getHiding());
  // Without such a target each of them hides the dialog.
  for (bool service : {false, true}) {
    auto plain = open<FeedbackAlertLayer>();
    plain->setTarget(scene.get());
    if (service) plain->callServiceOnClicked();
    else plain->close();
    EXPECT_TRUE(plain->getHiding()) << service;
  }
}

TEST_F(SideDialogsTest, TheNoticeBoardIsMadeUnderTheNameTheAlertsOpen) {
  mvc::unregisterAllViews();
  registerSideViews();
  registerStandinViews();
  auto board = mvc::AppBase().createView<NoticeAlertLayer>("public.NoticeAlertLayer", json{{"content", json::array()}});
  EXPECT_NE(board, nullptr);
  mvc::unregisterAllViews();
}

TEST_F(SideDialogsTest, TheTermsArePlacedFiveLinesAFrameReadingFromTheTop) {
  auto terms = open<ServiceProtocolAlertLayer>();
  EXPECT_EQ(terms->placedLines(), 5u);
  std::vector<std::size_t> placed;
  for (int i = 0; i < 3; ++i) {
    engine::Director::getInstance().runFrames(1);
    placed.push_back(terms->placedLines());
  }
  EXPECT_EQ(placed[1] - placed[0], 5u);
  EXPECT_EQ(placed[2] - placed[1], 5u);
  step(2);
  EXPECT_TRUE(terms->isLoaded());
  // The first line is at the top of the column, the last at its bottom; an empty line is 46 high.
  const auto& lines = terms->getColumn()->getChildren();
  ASSERT_GT(lines.size(), 10u);
  auto* first = dynamic_cast<engine::Label*>(lines.front().get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getString(), "");
  EXPECT_FLOAT_EQ(lines.back()->getPosition().y, 0);
  EXPECT_FLOAT_EQ(first->getPosition().y + first->getContentSize().height, terms->getColumn()->getContentSize().height);
  EXPECT_FLOAT_EQ(lines[1]->getContentSize().height, ServiceProtocolAlertLayer::kEmptyLine);
  // The frame carries the title; the text's first line starts under the frame's title band.
  auto* heading = dynamic_cast<engine::Label*>(lines[2].get());
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(heading->getString(), "一、总则");
  AlertFrameNode& frame = *terms->getFrame();
  const engine::Vec2 top = frame.convertToNodeSpace(
      heading->convertToWorldSpace({0, heading->getContentSize().height}));
  EXPECT_LE(top.y, frame.getContentSize().height - AlertFrameNode::kTitleBandHeight);
  // The frame's close button hides the dialog, though the page reaches under it.
  auto* close = dynamic_cast<engine::ui::Widget*>(terms->getFrame()->getCloseNode());
  ASSERT_NE(close, nullptr);
  const engine::Size size = close->getContentSize();
  const engine::Vec2 w = close->convertToWorldSpace({size.width / 2, size.height / 2});
  tap(w);
  EXPECT_TRUE(terms->getHiding());
}

TEST_F(SideDialogsTest, TheLayoutsHoldTheWidgetsTheCodeFinds) {
  struct Want {
    const char* layout;
    std::vector<const char*> names;
  };
  const Want wants[] = {
      {kFeedbackLayout,
       {"pnlMain", "pnlBottom", "pnlInput", "btnClose", "btnSubmit", "btnCopy1", "btnCopy2", "labNumber1", "labNumber2"}},
      {"ccs/app/public/node_guide_dialog", {"imgBg", "imgBigPet", "btnSkip", "labContent", "nodeLeft", "nodeRight"}},
      {"ccs/app/public/node_pet_card",
       {"imgSelected", "nodeBlood", "imgState", "labLevel", "imgProperty", "imgPropertyLight", "imgSprite", "imgBg"}},
  };
  for (const Want& want : wants) {
    auto loaded = engine::LayoutLoader::getInstance().load(want.layout);
    ASSERT_TRUE(loaded.root) << want.layout;
    for (const char* name : want.names) EXPECT_NE(ex::findViewByName(*loaded.root, name), nullptr) << want.layout << " " << name;
  }
  for (const char* anim : {"ccs/app/anims/node_guide_hand.csb", "ccs/app/anims/node_arrow1.csb", "ccs/app/anims/node_arrow2.csb"})
    EXPECT_TRUE(engine::LayoutLoader::getInstance().load(anim).root) << anim;
  for (const char* name : {"share", "diamond", "vedio", "close", "research", "addcount", "countover", "yfb", "nxtgk",
                           "refight", "ok"}) {
    auto loaded = engine::LayoutLoader::getInstance().load(std::string("ccs/app/public/node_btn_") + name);
    ASSERT_TRUE(loaded.root) << name;
    EXPECT_NE(ex::findViewByName<engine::ui::Button>(*loaded.root, "button"), nullptr) << name;
  }
}

}  // namespace
}  // namespace app::views::testing
