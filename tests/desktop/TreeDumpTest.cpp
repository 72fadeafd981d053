/*
 * Builds a three-level tree with a hidden, unnamed node in the middle and compares the whole dump
 * as one text, so indentation, the order of the parts and the replaced line break are all fixed.
 */
#include "desktop/TreeDump.h"

#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"

namespace desktop {
namespace {

TEST(TreeDumpTest, OneLinePerNodeWithItsClassNameAndLabelText) {
  auto root = engine::Node::create();
  root->setName("root");
  auto child = engine::Node::create();
  child->setVisible(false);
  root->addChild(child);
  auto label = engine::Label::create("调试\n菜单");
  label->setName("caption");
  child->addChild(label);
  EXPECT_EQ(dumpNodeTree(*root),
            "Node \"root\"\n"
            "  Node hidden\n"
            "    Label \"caption\" text=\"调试 菜单\"\n");
}

}  // namespace
}  // namespace desktop
