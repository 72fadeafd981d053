/*
 * Tests the font panel from its layout file to the label it draws, and the helper that swaps text
 * fields for edit boxes. Most tests open the panel on the alert layer, change a box or a field,
 * let the panel apply it and read the text style of the sample label. The style and the rich text
 * flag are static and outlive a panel, so the fixture resets them around each test. The font
 * registration is shared in the same way and is restored at the end.
 */
#include "src/app/views/test/panels/TestTTFShowLayer.h"

#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/EditBox.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/views/public/NormalAlertLayer.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/test/EditBoxHelper.h"
#include "tests/app/controllers/ControllerTestSupport.h"

namespace app::views {
namespace {

using Json = nlohmann::ordered_json;

class TestTTFShowLayerTest : public app::testing::ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    // Cleared before enter() and before a panel opens, because a new panel fills its boxes and
    // fields from these statics.
    TestTTFShowLayer::style() = {};
    TestTTFShowLayer::richText() = false;
    controller = enter();
  }
  void TearDown() override {
    TestTTFShowLayer::style() = {};
    TestTTFShowLayer::richText() = false;
    // One test ends with the default font switched off. Registering it again here keeps that from
    // reaching the tests that run later.
    ex::registerTTF(ex::kDefaultTTFFont, true);
    ControllerTest::TearDown();
  }
  // The local shared_ptr ends with this function, so the returned pointer is good only as long as
  // the alert layer holds the panel. Do not use it after close().
  TestTTFShowLayer* open() {
    auto panel = mvc::LayerBase::create<TestTTFShowLayer>(Json{{"name", "字体效果"}});
    TestTTFShowLayer* raw = panel.get();
    EXPECT_TRUE(controller->getAlertRootLayer()->pushAlertLayer(panel));
    step(0.05);
    return raw;
  }
  // Null when the sample is not a plain Label, as with rich text. A change can put another node in
  // place of the sample, so ask again after each change instead of keeping the pointer.
  static engine::Label* labelOf(TestTTFShowLayer* panel) { return dynamic_cast<engine::Label*>(panel->getSample()); }
  // A tick as the user gives it: the box changes, then reports.
  static void tick(TestTTFShowLayer* panel, const std::string& box, bool on) {
    panel->getBox(box)->setSelected(on);
    panel->onBoxChanged(box, on);
  }

  std::shared_ptr<app::testing::ProbeController> controller;
};

TEST_F(TestTTFShowLayerTest, TheLayoutHoldsEveryWidgetOfItsKind) {
  // Loaded without a panel on purpose: an open panel has already replaced the text fields by edit
  // boxes, so only the bare layout still shows the original widget kinds.
  auto loaded = engine::LayoutLoader::getInstance().load(kTTFShowLayout);
  ASSERT_TRUE(loaded.root);
  // The second argument is a typed null pointer that carries nothing but the class to test for; it
  // is never read through. A missing node and a node of another class both give a null cast, and
  // the message tells the two apart.
  auto expect = [&](const char* name, auto* kind) {
    using Kind = std::remove_pointer_t<decltype(kind)>;
    engine::Node* node = ex::findViewByName(*loaded.root, name);
    EXPECT_NE(dynamic_cast<Kind*>(node), nullptr) << name << (node ? " is of another kind" : " is missing");
  };
  for (const char* panel : {"Panel_Bg", "Panel_Input", "Panel_Output", "Panel_Color", "Panel_BGColor", "Panel_SDShow",
                            "Panel_MBShow", "Panel_GLShow"})
    expect(panel, static_cast<engine::ui::Layout*>(nullptr));
  for (const char* field : {"txtInput", "txtFTColor", "txtSDColor", "txtMBColor", "txtBGColor", "txtGLColor", "txtSize",
                            "txtLineHeight", "txtKerning", "txtMaxWidth", "txtMaxHeight", "txtOffsetX", "txtOffsetY",
                            "txtMBWidth"})
    expect(field, static_cast<engine::ui::TextField*>(nullptr));
  for (const char* button : {"btnTmpColor", "btnFTColor", "btnSDColor", "btnMBColor", "btnBGColor", "btnGLColor", "btnAlert"})
    expect(button, static_cast<engine::ui::Button*>(nullptr));
  for (const char* box : {"boxOnOff", "boxRichText", "boxShadow", "boxOutline", "boxGlow", "boxBold", "boxItalics",
                          "boxUnderline", "boxStrikethrough"})
    expect(box, static_cast<engine::ui::CheckBox*>(nullptr));
  expect("lstColor", static_cast<engine::ui::ListView*>(nullptr));
  expect("imgAlign", static_cast<engine::ui::ImageView*>(nullptr));
  expect("txtAlign", static_cast<engine::ui::Text*>(nullptr));
  expect("labOutput", static_cast<engine::ui::Text*>(nullptr));
}

TEST_F(TestTTFShowLayerTest, EveryTextFieldBecomesAnEditBoxFilledFromTheStyle) {
  auto* panel = open();
  for (int f = 0; f < TestTTFShowLayer::kFieldCount; ++f) {
    SCOPED_TRACE(f);
    ASSERT_NE(panel->getField(static_cast<TestTTFShowLayer::Field>(f)), nullptr);
  }
  // The bare layout does hold a Text of this name, but in an open panel it can no longer be found;
  // the text is read through getSample() instead.
  EXPECT_EQ(panel->getWidget("labOutput"), nullptr);
  EXPECT_FALSE(panel->getWidget("Panel_Color")->isVisible());
  EXPECT_EQ(panel->getField(TestTTFShowLayer::kSize)->getText(), "30");
  EXPECT_EQ(panel->getField(TestTTFShowLayer::kOffsetX)->getText(), "-5");
  // Eight digits carry the alpha last: 4D is 77, the alpha expected of shadowColor below.
  EXPECT_EQ(panel->getField(TestTTFShowLayer::kSDColor)->getText(), "#0000004D");
  // Opening applied the inputs once: colour texts read in capitals.
  EXPECT_EQ(panel->getField(TestTTFShowLayer::kFTColor)->getText(), "#FDEE87");
  auto* label = labelOf(panel);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getString(), TestTTFShowLayer::kSampleText);
  // FD, EE and 87 are 253, 238 and 135. With six digits and no alpha given, the colour is opaque,
  // hence 255.
  EXPECT_EQ(label->getTextColor(), engine::Color4B(253, 238, 135, 255));
  EXPECT_TRUE(label->getTextStyle().shadow);
  EXPECT_EQ(label->getTextStyle().shadowColor, engine::Color4B(0, 0, 0, 77));
  EXPECT_EQ(label->getTextStyle().outlineColor, engine::Color4B(83, 19, 17, 255));
  EXPECT_EQ(label->getTextStyle().outlineSize, 2);
}

TEST_F(TestTTFShowLayerTest, ATapOnACheckBoxReachesThePanel) {
  auto* panel = open();
  auto* bold = panel->getBox("boxBold");
  ASSERT_NE(bold, nullptr);
  const engine::Size size = bold->getContentSize();
  // The centre of the box in world coordinates. Began and Ended at the same point make a tap that
  // goes through touch handling, unlike tick(), which calls the panel's handler directly.
  const engine::Vec2 at = bold->convertToWorldSpace({size.width / 2, size.height / 2});
  touch(engine::TouchPhase::Began, at);
  touch(engine::TouchPhase::Ended, at);
  EXPECT_TRUE(bold->isSelected());
  EXPECT_TRUE(TestTTFShowLayer::style().bold);
  EXPECT_TRUE(labelOf(panel)->getTextStyle().bold);
}

TEST_F(TestTTFShowLayerTest, UnderlineAndStrikeThroughUntickEachOther) {
  auto* panel = open();
  tick(panel, "boxUnderline", true);
  EXPECT_TRUE(labelOf(panel)->getTextStyle().underline);
  // The second tick has to clear the first in three places: the box on screen, the shared style
  // and the label itself.
  tick(panel, "boxStrikethrough", true);
  EXPECT_FALSE(panel->getBox("boxUnderline")->isSelected());
  EXPECT_FALSE(TestTTFShowLayer::style().underline);
  EXPECT_TRUE(labelOf(panel)->getTextStyle().strikethrough);
  EXPECT_FALSE(labelOf(panel)->getTextStyle().underline);
  // Unticking the one does not bring the other back, so the label ends with neither line.
  tick(panel, "boxStrikethrough", false);
  EXPECT_FALSE(labelOf(panel)->getTextStyle().strikethrough);
  EXPECT_FALSE(labelOf(panel)->getTextStyle().underline);
}

TEST_F(TestTTFShowLayerTest, ABackslashBreaksTheLineAndAPresetIsAnOpaqueColour) {
  auto* panel = open();
  // The C++ escape stands for a single backslash in the field. The new text shows on the label
  // after resetLabel(), which turns that backslash into a line break.
  panel->getField(TestTTFShowLayer::kInput)->setText("一行\\二行");
  panel->resetLabel();
  EXPECT_EQ(labelOf(panel)->getString(), "一行\n二行");
  auto* list = dynamic_cast<engine::ui::ListView*>(panel->getWidget("lstColor"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->getItems().size(), 7u);
  // Item 4 is the green preset, and its button title is drawn in the very colour it offers.
  auto* green = dynamic_cast<engine::ui::Button*>(list->getItem(4));
  ASSERT_NE(green, nullptr);
  EXPECT_EQ(green->getTitleRenderer()->getString(), "绿色");
  EXPECT_EQ(green->getTitleRenderer()->getTextColor(), engine::Color4B(0, 128, 0, 255));
  panel->showColorList(3);  // the outline
  EXPECT_TRUE(panel->getWidget("Panel_Color")->isVisible());
  // setColor() takes only the preset's index. The target is the one named by the last
  // showColorList() call, so here the outline's field changes, and the list closes again.
  panel->setColor(2);  // "红色"
  EXPECT_FALSE(panel->getWidget("Panel_Color")->isVisible());
  EXPECT_EQ(panel->getField(TestTTFShowLayer::kMBColor)->getText(), "#FF0000");
  EXPECT_EQ(labelOf(panel)->getTextStyle().outlineColor, engine::Color4B(255, 0, 0, 255));
}

TEST_F(TestTTFShowLayerTest, WithoutTheTrueTypeFontOutlineAndLineHeightDoNotApply) {
  auto* panel = open();
  tick(panel, "boxOnOff", false);  // the font is in use, so the box turns it off
  EXPECT_FALSE(ex::useTTF(ex::kDefaultTTFFont));
  auto* label = labelOf(panel);
  // The same style gave an outline of 2 when the panel opened with the font in use; without it the
  // label gets 0, while the style's colour and shadow are kept.
  EXPECT_EQ(label->getTextStyle().outlineSize, 0);
  EXPECT_TRUE(label->getTextStyle().shadow);  // colour and shadow still apply
  EXPECT_EQ(label->getTextColor(), engine::Color4B(253, 238, 135, 255));
  // Turning it on needs the font file, which the packaged resources do not hold.
  tick(panel, "boxOnOff", true);
  EXPECT_FALSE(ex::useTTF(ex::kDefaultTTFFont));
  EXPECT_EQ(labelOf(panel)->getTextStyle().outlineSize, 0);
}

TEST_F(TestTTFShowLayerTest, AlignmentStepsRoundAndTheStyleOutlivesThePanel) {
  auto* panel = open();
  EXPECT_EQ(labelOf(panel)->getHorizontalAlignment(), engine::TextHAlign::Left);
  panel->changeAlign();
  EXPECT_EQ(labelOf(panel)->getHorizontalAlignment(), engine::TextHAlign::Center);
  // Three alignments in a ring: the first call went from 0 to 1, and these two go to 2 and back to
  // 0.
  panel->changeAlign();
  panel->changeAlign();
  EXPECT_EQ(panel->getAlignIndex(), 0);
  tick(panel, "boxBold", true);
  tick(panel, "boxRichText", true);
  EXPECT_EQ(labelOf(panel), nullptr);  // a rich label now
  // Typed into the field only, to show below that such a value is lost with the panel, whereas the
  // ticks are kept.
  panel->getField(TestTTFShowLayer::kMaxWidth)->setText("300");
  panel->resetLabel();
  // The first panel is closed and given time to go before the second opens, so what the second
  // shows can come only from the static state.
  panel->close();
  step(0.1);

  auto* again = open();
  EXPECT_TRUE(again->getBox("boxBold")->isSelected());
  EXPECT_TRUE(again->getBox("boxRichText")->isSelected());
  EXPECT_NE(again->getField(TestTTFShowLayer::kMaxWidth)->getText(), "300");  // starts afresh
  EXPECT_EQ(again->getField(TestTTFShowLayer::kInput)->getText(), TestTTFShowLayer::kSampleText);
}

TEST_F(TestTTFShowLayerTest, TheAlertTakesTheTextAndTheAlignmentWord) {
  auto* panel = open();
  panel->changeAlign();
  panel->getField(TestTTFShowLayer::kInput)->setText("甲\\乙");
  panel->showNormalAlert();
  auto alerts = controller->getAlertRootLayer()->getAlertArr();
  // At least two alerts: the font panel itself and, last in the array, the one it has just opened.
  ASSERT_GE(alerts.size(), 2u);
  auto* alert = dynamic_cast<NormalAlertLayer*>(alerts.back());
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->getMessage(), "甲\n乙");
  EXPECT_FALSE(alert->getEnableBackKeyToClose());
  EXPECT_TRUE(alert->getEnableOutside());
}

TEST_F(TestTTFShowLayerTest, OnlyATextFieldIsReplacedByAnEditBox) {
  // Null and a node that is no text field are both refused with a null result, and the plain node
  // stays under its parent.
  EXPECT_EQ(EditBoxHelper::replaceTextField(nullptr), nullptr);
  auto parent = engine::Node::create();
  auto plain = engine::Node::create();
  parent->addChild(plain);
  EXPECT_EQ(EditBoxHelper::replaceTextField(plain.get()), nullptr);
  EXPECT_EQ(plain->getParent(), parent.get());

  auto field = engine::ui::TextField::create("写点什么", "", 30);
  field->setTextAreaSize({200, 40});
  field->setName("txtName");
  field->setTag(7);
  field->setAnchorPoint({0, 0.5f});
  field->setPosition(12, 34);
  field->setString("原文");
  parent->addChild(field, 3);
  // The box takes the field's place under the parent and copies its name, tag, z-order, position,
  // anchor, size and texts. The field is detached but kept alive by the local shared_ptr, so its
  // size can still be compared. The 8 becomes the maximum length.
  auto box = EditBoxHelper::replaceTextField(field.get(), 8);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(field->getParent(), nullptr);
  EXPECT_EQ(box->getParent(), parent.get());
  EXPECT_EQ(box->getName(), "txtName");
  EXPECT_EQ(box->getTag(), 7);
  EXPECT_EQ(box->getLocalZOrder(), 3);
  EXPECT_EQ(box->getPosition(), engine::Vec2(12, 34));
  EXPECT_EQ(box->getAnchorPoint(), engine::Vec2(0, 0.5f));
  EXPECT_EQ(box->getContentSize(), field->getContentSize());
  EXPECT_EQ(box->getText(), "原文");
  EXPECT_EQ(box->getPlaceHolder(), "写点什么");
  // The box has a font size of its own: 26, not the 30 given when the field was created.
  EXPECT_EQ(box->getFontSize(), 26);
  EXPECT_EQ(box->getMaxLength(), 8);
  // The input frame as a nine-patch cut by its own cap insets.
  ASSERT_NE(box->getBackground(), nullptr);
  EXPECT_EQ(box->getBackground()->getResourceName(), "public_input_bg_01.png");
  EXPECT_EQ(box->getBackground()->getCapInsets(), EditBoxHelper::kDefaultCapInsets);

  // A given nine-patch brings its picture and its cap insets.
  auto other = engine::ui::TextField::create("", "", 30);
  parent->addChild(other);
  // The leading # is not part of the resource name read back below. The insets are four different
  // numbers, so a swapped pair would show.
  auto frame = engine::ui::Scale9Sprite::create("#public_input_bg_01.png", {3, 4, 5, 6});
  auto framed = EditBoxHelper::replaceTextField(other.get(), std::nullopt, frame.get());
  ASSERT_NE(framed, nullptr);
  ASSERT_NE(framed->getBackground(), nullptr);
  EXPECT_EQ(framed->getBackground()->getResourceName(), "public_input_bg_01.png");
  EXPECT_EQ(framed->getBackground()->getCapInsets(), engine::Rect(3, 4, 5, 6));
  EXPECT_EQ(framed->getMaxLength(), 0) << "no length given, no limit";
}

}  // namespace
}  // namespace app::views
