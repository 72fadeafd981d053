// Finding nodes by name the way the game expects: first match breadth first, widget inner
// parts passed over.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/layout/LayoutLookup.h"
#include "engine/layout/LayoutParameter.h"
#include "layout_fixture.h"

namespace engine::testing {
namespace {

// icon_djhb_light repeats at depth 2 (under btn_match_task) and depth 3 (under btn_rdround >
// Image_tips); the first-listed branch holds the deeper one.
const char* kTable = R"({"version": 1, "root": {"kind": "Node", "name": "root", "children": [
  {"kind": "Node", "name": "btn_rdround", "children": [
     {"kind": "Node", "name": "Image_tips", "children": [
        {"kind": "Node", "name": "icon_djhb_light", "tag": 3},
        {"kind": "Node", "name": "Text_desc"}]}]},
  {"kind": "Node", "name": "btn_match_task", "children": [
     {"kind": "Node", "name": "icon_djhb_light", "tag": 2}]},
  {"kind": "Node", "name": "pnl_top", "tag": 1}
]}})";

class LookupTest : public LayoutFixture {
 protected:
  void SetUp() override {
    LayoutFixture::SetUp();
    tree_ = loader().build(ordered_json::parse(kTable));
    ASSERT_TRUE(tree_);
  }
  Node& root() { return *tree_.root; }
  LayoutResult tree_;
};

TEST_F(LookupTest, FindsTheShallowestMatchFirst) {
  struct Case {
    std::string from;  // a path from the root
    std::string name;
    bool found;
    int tag;  // checked when found
  };
  const Case cases[] = {
      {"", "icon_djhb_light", true, 2},  // depth 2 beats the earlier-listed depth 3
      {"", "pnl_top", true, 1},
      {"btn_rdround", "icon_djhb_light", true, 3},  // from its own parent
      {"btn_match_task", "icon_djhb_light", true, 2},
      {"", "Text_desc", true, Node::kInvalidTag},
      {"", "missing", false, 0},
      {"btn_match_task", "pnl_top", false, 0},  // never upward or sideways
      {"", "root", false, 0},                   // not the start itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from + " > " + c.name);
    Node* from = findChildByPath(root(), c.from);
    ASSERT_NE(from, nullptr);
    Node* found = findChildBreadthFirst(*from, c.name);
    if (!c.found) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->getName(), c.name);
      EXPECT_EQ(found->getTag(), c.tag);
    }
  }
}

TEST_F(LookupTest, InnerPartsAndWhatTheyHoldAreSkipped) {
  Node* task = findChildByPath(root(), "btn_match_task");
  auto inner = Node::create();
  inner->setName("pnl_top");
  auto innerChild = Node::create();
  innerChild->setName("deep_inner");
  inner->addChild(innerChild);
  task->addChild(inner, -1);  // drawn first among the children
  markInternal(*inner);
  EXPECT_EQ(findChildBreadthFirst(*task, "pnl_top"), nullptr);
  EXPECT_EQ(findChildBreadthFirst(root(), "deep_inner"), nullptr);
  EXPECT_EQ(findChildBreadthFirst(root(), "pnl_top")->getTag(), 1);
}

TEST_F(LookupTest, PathsFollowDirectChildren) {
  EXPECT_EQ(findChildByPath(root(), ""), &root());
  EXPECT_EQ(findChildByPath(root(), "btn_rdround/Image_tips/icon_djhb_light")->getTag(), 3);
  EXPECT_EQ(findChildByPath(root(), "btn_rdround/icon_djhb_light"), nullptr);
  EXPECT_EQ(findChildByPath(root(), "nope/Image_tips"), nullptr);
}

}  // namespace
}  // namespace engine::testing
