/*
 * Builds one layout document from JSON text and checks that the widgets take over the keys written
 * for them. The fixture registers the widget kinds and adds placeholder frames, and the build then
 * creates a tree from both. The test finds each widget in that tree by name, casts it to the
 * expected class and reads its properties back. The casts are checked with fatal assertions, since
 * a wrong kind or a missing name gives a null pointer.
 */
#include <nlohmann/json.hpp>

#include "engine/layout/LayoutLoader.h"
#include "engine/layout/LayoutLookup.h"
#include "engine/ui/Button.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/DrawNode.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutKinds.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "ui_fixture.h"

namespace engine::ui::testing {
namespace {

class LayoutKindsTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    // Kinds left over from another test are cleared before the usual ones are registered.
    LayoutLoader::getInstance().reset();
    registerLayoutKinds();
    // This size matters: a button without a size of its own is expected to take it.
    addPlaceholder("btn_a2_green.png", {164, 63});
    addPlaceholder("bar.png", {300, 20});
  }
  // The loader is emptied before the base class takes down what it set up.
  void TearDown() override {
    LayoutLoader::getInstance().reset();
    UiFixture::TearDown();
  }
};

TEST_F(LayoutKindsTest, BuildsWidgetsWithTheirKeysAndKeepsInnerPartsOutOfLookups) {
  auto doc = ordered_json::parse(R"({
    "version": 1,
    "root": {"kind": "Panel", "name": "pnlMain", "size": [600, 400], "bgColorType": "solid",
      "bgColor": [0, 0, 0], "bgColorOpacity": 178, "clipping": true,
      "children": [
        {"kind": "Button", "name": "btnClose", "normalFrame": "btn_a2_green.png", "title": "关闭",
         "titleFontSize": 24, "position": [500, 350],
         "children": [{"kind": "Text", "name": "labTitle", "text": "x"}]},
        {"kind": "Button", "name": "btnWide", "normalFrame": "btn_a2_green.png", "scale9": true,
         "capInsets": [20, 20, 10, 10], "size": [300, 63]},
        {"kind": "Text", "name": "labInfo", "text": "hello", "fontSize": 20, "areaSize": [100, 0]},
        {"kind": "LoadingBar", "name": "barProgress", "frame": "bar.png", "percent": 30, "direction": "right"},
        {"kind": "ClippingNode", "name": "clip", "inverted": true, "stencil": "hole",
         "children": [{"kind": "DrawNode", "name": "hole",
                       "shapes": [{"type": "solidRect", "from": [0, 0], "to": [10, 10]}]}]}
      ]}})");
  // Builds straight from the parsed document, so no layout file is needed.
  auto result = LayoutLoader::getInstance().build(doc);
  ASSERT_TRUE(result);
  // The result owns the tree; this and the pointers found below are valid only while it lives.
  auto* panel = dynamic_cast<Layout*>(result.root.get());
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->getBackGroundColorOpacity(), 178);

  auto* btn = dynamic_cast<Button*>(findChildBreadthFirst(*panel, "btnClose"));
  ASSERT_NE(btn, nullptr);
  EXPECT_EQ(btn->getNormalFileName(), "btn_a2_green.png");
  // The layout gives this button no size, so it has the 164 x 63 of its frame.
  EXPECT_EQ(btn->getContentSize(), Size(164, 63));
  EXPECT_EQ(btn->getTitleText(), "关闭");
  EXPECT_NE(findChildBreadthFirst(*btn, "labTitle"), nullptr) << "a layout child of a button is found";

  auto* wide = dynamic_cast<Button*>(findChildBreadthFirst(*panel, "btnWide"));
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->getContentSize(), Size(300, 63)) << "a nine-patch button takes the layout's size";

  auto* text = dynamic_cast<Text*>(findChildBreadthFirst(*panel, "labInfo"));
  ASSERT_NE(text, nullptr);
  // The width comes from the first number of areaSize, not from the length of the text.
  EXPECT_EQ(text->getContentSize().width, 100);

  auto* bar = dynamic_cast<LoadingBar*>(findChildBreadthFirst(*panel, "barProgress"));
  ASSERT_NE(bar, nullptr);
  EXPECT_FLOAT_EQ(bar->getPercent(), 30);
  EXPECT_EQ(bar->getDirection(), LoadingBar::Direction::Right);

  auto* clip = dynamic_cast<ClippingNode*>(findChildBreadthFirst(*panel, "clip"));
  ASSERT_NE(clip, nullptr);
  EXPECT_TRUE(clip->isInverted());
  // The layout names the stencil as "hole", one of the clip's own children. That child has to move
  // out of the list, or it would also be drawn as content.
  ASSERT_NE(dynamic_cast<DrawNode*>(clip->getStencil()), nullptr);
  EXPECT_EQ(clip->getChildrenCount(), 0u) << "the stencil left the children";
}

}  // namespace
}  // namespace engine::ui::testing
