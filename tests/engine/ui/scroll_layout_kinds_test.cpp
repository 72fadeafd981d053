/*
 * Builds one layout document holding the five scrolling and input kinds, then looks each node up
 * by name and checks that its JSON properties reached the object. The loader is shared between
 * tests, so the fixture resets it around each one and registers the kinds before a build. The
 * searches start at the layout's root, which also shows that nodes placed inside a view's inner
 * container can still be found from outside.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/layout/LayoutLoader.h"
#include "engine/layout/LayoutLookup.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollLayoutKinds.h"
#include "engine/ui/TextField.h"
#include "scroll_fixture.h"

namespace engine::testing {
namespace {

class ScrollLayoutKindsTest : public ScrollFixture {
 protected:
  // Registration follows the reset so that the kinds are in place on a freshly reset loader when
  // build runs. TearDown resets the loader before the director, undoing these steps in reverse.
  void SetUp() override {
    ScrollFixture::SetUp();
    LayoutLoader::getInstance().reset();
    ui::registerScrollLayoutKinds();
  }
  void TearDown() override {
    LayoutLoader::getInstance().reset();
    ScrollFixture::TearDown();
  }
};

TEST_F(ScrollLayoutKindsTest, BuildsViewsWithTheirContentInsideAndFindableByName) {
  auto doc = ordered_json::parse(R"({
    "version": 1,
    "root": {"kind": "Node", "size": [640, 1138], "children": [
      {"kind": "ScrollView", "name": "scroll", "size": [200, 300], "direction": "horizontal",
       "innerSize": [800, 300], "bounce": true, "scrollBar": false,
       "children": [{"kind": "Node", "name": "deep", "position": [700, 10]}]},
      {"kind": "ListView", "name": "ListView_task", "size": [200, 300], "itemsMargin": 5,
       "gravity": "left", "children": [
         {"kind": "Widget", "name": "row1", "size": [100, 40]},
         {"kind": "Widget", "name": "row2", "size": [100, 40]}]},
      {"kind": "PageView", "name": "pages", "size": [200, 300], "turnThreshold": 30,
       "children": [{"kind": "Widget", "name": "p1"}, {"kind": "Widget", "name": "p2"}]},
      {"kind": "TextField", "name": "txtInput", "placeholder": "输入", "fontSize": 22,
       "maxLength": 4, "password": true, "text": "abcdef"},
      {"kind": "EditBox", "name": "edit", "size": [300, 50], "maxLength": 10,
       "inputMode": "phone", "placeholder": "Fill phone number", "text": "98x76"}
    ]}})");
  // The rows and pages in the document use the kind "Widget", which has to be known before build
  // meets it. The factory ignores its JSON; names and sizes are still expected below, so the
  // loader applies those itself.
  LayoutLoader::getInstance().registerKind("Widget", [](const ordered_json&, LoadContext&) -> std::shared_ptr<Node> {
    return ui::Widget::create();
  });
  auto result = LayoutLoader::getInstance().build(doc);
  ASSERT_TRUE(result);
  Node& root = *result.root;

  auto* scroll = dynamic_cast<ui::ScrollView*>(findChildBreadthFirst(root, "scroll"));
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->getDirection(), ui::ScrollDirection::Horizontal);
  EXPECT_EQ(scroll->getInnerContainerSize(), Size(800, 300));
  EXPECT_TRUE(scroll->isBounceEnabled());
  EXPECT_FALSE(scroll->isScrollBarEnabled());
  Node* deep = findChildBreadthFirst(root, "deep");
  ASSERT_NE(deep, nullptr);
  // The child is declared under the view but must hang from the inner container, or it would not
  // move when the view scrolls.
  EXPECT_EQ(deep->getParent(), scroll->getInnerContainer());

  auto* list = dynamic_cast<ui::ListView*>(findChildBreadthFirst(root, "ListView_task"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->getItemCount(), 2u);
  EXPECT_EQ(list->getItem(1)->getName(), "row2");
  // Rows stack downward from the view's top: 300 less the first row's 40, the margin of 5 and the
  // second row's own 40 puts its bottom at 215.
  EXPECT_EQ(list->getItem(1)->getPosition(), Vec2(0, 300 - 40 - 5 - 40));
  EXPECT_NE(findChildBreadthFirst(root, "row2"), nullptr);

  auto* pages = dynamic_cast<ui::PageView*>(findChildBreadthFirst(root, "pages"));
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->getPageCount(), 2u);
  EXPECT_FLOAT_EQ(pages->turnThreshold(), 30);
  // The pages have no size in the document; they take the page view's.
  EXPECT_EQ(pages->getItem(1)->getContentSize(), Size(200, 300));

  auto* field = dynamic_cast<ui::TextField*>(findChildBreadthFirst(root, "txtInput"));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->getPlaceHolder(), "输入");
  EXPECT_FLOAT_EQ(field->getFontSize(), 22);
  // The limit of 4 also applies to text from the layout, so "abcdef" is cut to "abcd". Password
  // mode leaves the stored string readable.
  EXPECT_EQ(field->getString(), "abcd");
  EXPECT_TRUE(field->isPasswordEnabled());

  auto* edit = dynamic_cast<ui::EditBox*>(findChildBreadthFirst(root, "edit"));
  ASSERT_NE(edit, nullptr);
  // Phone input drops the letter from "98x76". The four digits left are under the limit of 10.
  EXPECT_EQ(edit->getText(), "9876");
  EXPECT_EQ(edit->getMaxLength(), 10);
  EXPECT_EQ(edit->getContentSize(), Size(300, 50));
}

}  // namespace
}  // namespace engine::testing
