/*
 * Checks how buttons size, draw and style themselves and what a clone of a widget tree carries
 * over. The fixture registers one placeholder frame per button state, each in its own colour, so
 * the recorded fill tells which picture was drawn. Clone tests build an original, copy it and
 * compare the copy by name lookups that pass over a widget's inner parts. A tap on the copy then
 * shows that callbacks came along.
 */
#include "engine/layout/LayoutLookup.h"
#include "engine/layout/LayoutParameter.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "ui_fixture.h"

namespace engine::ui::testing {
namespace {

class ButtonTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    addPlaceholder("btn_n.png", {120, 56}, {0, 200, 0, 255});
    addPlaceholder("btn_p.png", {120, 56}, {0, 100, 0, 255});
    addPlaceholder("btn_d.png", {120, 56}, {90, 90, 90, 255});
  }
  // The fill colours of the placeholders drawn, in order.
  static std::vector<Color4B> fills(const RecordingCanvas& c) {
    std::vector<Color4B> out;
    for (const auto& op : c.of("fill")) out.push_back(op.color);
    return out;
  }
};

TEST_F(ButtonTest, SizeFollowsTheNormalFrameAndNamesAreExposed) {
  auto b = Button::create("#btn_n.png", "#btn_p.png", "#btn_d.png");
  EXPECT_EQ(b->getContentSize(), Size(120, 56));
  EXPECT_EQ(b->getNormalFileName(), "btn_n.png");
  EXPECT_EQ(b->getPressedFileName(), "btn_p.png");
  EXPECT_EQ(b->getDisabledFileName(), "btn_d.png");
  // The # in the name selects a frame, reported as Plist, and is dropped from the stored file
  // names.
  EXPECT_EQ(b->getNormalTextureType(), TextureResType::Plist);
  // The set size is kept although it has no effect yet: it shows up as soon as adapting is turned
  // off.
  b->setContentSize({300, 80});
  EXPECT_EQ(b->getContentSize(), Size(120, 56)) << "adapting to the picture ignores a set size";
  b->ignoreContentAdaptWithSize(false);
  EXPECT_EQ(b->getContentSize(), Size(300, 80));
  EXPECT_EQ(b->getRendererNormal()->getContentSize(), Size(300, 80)) << "the picture stretches";
}

TEST_F(ButtonTest, PlainNameFallsBackToAFrameWhenNoFileHasIt) {
  auto b = Button::create("btn_n.png");
  EXPECT_EQ(b->getContentSize(), Size(120, 56));
}

TEST_F(ButtonTest, StatesShowTheirOwnPictureOrFallBack) {
  struct Case {
    const char* pressed;
    const char* disabled;
    bool press, enabled;
    Color4B expected;
  };
  const Color4B green{0, 200, 0, 255}, dark{0, 100, 0, 255}, gray{90, 90, 90, 255};
  // Green weighs 0.587 in the usual luminance formula: 200 * 0.587 = 117.4, so all three channels
  // become 117.
  const Color4B grayGreen{117, 117, 117, 255};  // luminance of the normal picture
  // The empty names cover the fallbacks: without a pressed picture the normal one stays, and
  // without a disabled picture the normal one is drawn in grey.
  const Case cases[] = {
      {"#btn_p.png", "#btn_d.png", false, true, green},
      {"#btn_p.png", "#btn_d.png", true, true, dark},
      {"", "", true, true, green},
      {"#btn_p.png", "#btn_d.png", false, false, gray},
      {"", "", false, false, grayGreen},
  };
  for (const auto& c : cases) {
    auto b = Button::create("#btn_n.png", c.pressed, c.disabled);
    b->setEnabled(c.enabled);
    if (c.press) b->setHighlighted(true);
    auto canvas = render(*b);
    auto f = fills(canvas);
    ASSERT_EQ(f.size(), 1u) << "exactly one picture shows";
    EXPECT_EQ(f[0], c.expected) << "pressed=" << c.pressed << " press=" << c.press << " enabled=" << c.enabled;
  }
}

TEST_F(ButtonTest, PressedZoomWithoutPressedPicture) {
  auto b = Button::create("#btn_n.png");
  b->setPressedActionEnabled(true);
  // The zoom is added to the normal scale, 1 + 0.2 = 1.2, for picture and title alike, and
  // releasing takes the picture back to 1.
  b->setZoomScale(0.2f);
  b->setHighlighted(true);
  EXPECT_FLOAT_EQ(b->getRendererNormal()->getScale(), 1.2f);
  EXPECT_FLOAT_EQ(b->getTitleRenderer()->getScale(), 1.2f);
  b->setHighlighted(false);
  EXPECT_FLOAT_EQ(b->getRendererNormal()->getScale(), 1.0f);
}

TEST_F(ButtonTest, TitleIsCentredAndStyled) {
  auto b = Button::create("#btn_n.png");
  b->setTitleText("开始");
  b->setTitleColor({255, 242, 41});
  b->setTitleFontSize(30);
  auto canvas = render(*b);
  auto texts = canvas.of("text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "开始");
  EXPECT_EQ(texts[0].color, Color4B(255, 242, 41, 255));
  EXPECT_FLOAT_EQ(texts[0].style.fontSize, 30);
  // The title's box centre lands on the button's centre.
  Vec2 centre = texts[0].m.apply({texts[0].local.size.width / 2, texts[0].local.size.height / 2});
  // (60, 28) is half of the 120 by 56 frame. Both points are compared in world coordinates, since
  // the recorded transform already includes the button's own placement.
  Vec2 expected = b->convertToWorldSpace({60, 28});
  EXPECT_NEAR(centre.x, expected.x, 0.01);
  EXPECT_NEAR(centre.y, expected.y, 0.01);
}

TEST_F(ButtonTest, InnerPartsAreSkippedByNameLookups) {
  auto b = Button::create("#btn_n.png");
  // Gives the inner title the same name as the real child, so the lookup finds the child only if
  // it skips internal nodes.
  b->getTitleRenderer()->setName("labTitle");
  auto child = Text::create("x");
  child->setName("labTitle");
  b->addChild(child);
  EXPECT_TRUE(isInternal(*b->getTitleRenderer()));
  EXPECT_EQ(findChildBreadthFirst(*b, "labTitle"), child.get());
}

TEST_F(ButtonTest, NinePatchTurnsAdaptationOffAndBack) {
  auto b = Button::create("#btn_n.png");
  // Nine-patch drawing needs a free size, so it turns adapting off and the 200 by 60 takes effect;
  // turning it back brings the frame's 120 by 56 again.
  b->setScale9Enabled(true);
  EXPECT_FALSE(b->isIgnoreContentAdaptWithSize());
  b->setContentSize({200, 60});
  EXPECT_EQ(b->getContentSize(), Size(200, 60));
  b->setScale9Enabled(false);
  EXPECT_TRUE(b->isIgnoreContentAdaptWithSize());
  EXPECT_EQ(b->getContentSize(), Size(120, 56));
}

using CloneTest = ButtonTest;

TEST_F(CloneTest, CopiesPropertiesChildrenAndCallbacksButNotInnerParts) {
  // The properties set here differ from one another and are compared one by one on the copy.
  auto panel = Layout::create();
  panel->setName("Panel_item");
  panel->setContentSize({370, 100});
  panel->setBackGroundColorType(Layout::BackGroundColorType::Solid);
  panel->setBackGroundColor({1, 2, 3});
  panel->setVisible(false);
  panel->setTag(7);
  auto btn = Button::create("#btn_n.png", "#btn_p.png");
  btn->setName("Button_Get");
  btn->setTitleText("领取");
  btn->setPosition(300, 50);
  int clicks = 0;
  // Captures the counter by reference, so a tap on the copy counts in the same variable.
  btn->addClickEventListener([&](Widget*) { ++clicks; });
  auto label = Text::create("x", "", 20);
  label->setName("labProgress_0");
  btn->addChild(label, 3);
  // A plain Sprite and not a Widget: the clone must carry such children over as well.
  auto pic = Sprite::create("#btn_n.png");
  pic->setName("Image_hbico");
  panel->addChild(btn);
  panel->addChild(pic);

  auto copy = std::dynamic_pointer_cast<Layout>(panel->clone());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->getName(), "Panel_item");
  EXPECT_EQ(copy->getTag(), 7);
  EXPECT_FALSE(copy->isVisible());
  EXPECT_EQ(copy->getContentSize(), Size(370, 100));
  EXPECT_EQ(copy->getBackGroundColor(), Color3B({1, 2, 3}));
  EXPECT_EQ(copy->getChildrenCount(), panel->getChildrenCount()) << "inner parts are not doubled";

  auto* cbtn = dynamic_cast<Button*>(findChildBreadthFirst(*copy, "Button_Get"));
  ASSERT_NE(cbtn, nullptr);
  EXPECT_NE(cbtn, btn.get());
  EXPECT_EQ(cbtn->getTitleText(), "领取");
  EXPECT_EQ(cbtn->getPressedFileName(), "btn_p.png");
  EXPECT_EQ(cbtn->getPosition(), Vec2(300, 50));
  // A cloned button has its own inner parts, so copying those of the original as well would raise
  // this count.
  EXPECT_EQ(cbtn->getChildrenCount(), btn->getChildrenCount());
  auto* clabel = dynamic_cast<Text*>(findChildBreadthFirst(*cbtn, "labProgress_0"));
  ASSERT_NE(clabel, nullptr);
  EXPECT_EQ(clabel->getLocalZOrder(), 3);
  EXPECT_FLOAT_EQ(clabel->getFontSize(), 20);
  ASSERT_NE(findChildBreadthFirst(*copy, "Image_hbico"), nullptr);

  // The copy is independent and keeps the callbacks.
  clabel->setString("changed");
  EXPECT_EQ(label->getString(), "x");
  // The hidden flag was copied too, so the copy is made visible before the tap. The original panel
  // is not in the scene, so the click can come only from the copy.
  copy->setVisible(true);
  scene->addChild(copy);
  // Taken after the copy joins the scene, so that the point matches its final place.
  Vec2 centre = cbtn->convertToWorldSpace({60, 28});
  tap(centre);
  EXPECT_EQ(clicks, 1);
}

TEST_F(CloneTest, KeepsKindAndCustomSize) {
  auto img = ImageView::create("#btn_n.png");
  img->setScale9Enabled(true);
  // Differs from the frame's 120 by 56, so a clone that fell back to the picture's size would
  // fail.
  img->setContentSize({500, 40});
  img->setGray(true);
  auto copy = std::dynamic_pointer_cast<ImageView>(img->clone());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->getDescription(), "ImageView");
  EXPECT_EQ(copy->getContentSize(), Size(500, 40));
  EXPECT_TRUE(copy->isScale9Enabled());
  EXPECT_TRUE(copy->isGray());
  EXPECT_EQ(copy->getRenderFile(), "btn_n.png");
}

}  // namespace
}  // namespace engine::ui::testing
