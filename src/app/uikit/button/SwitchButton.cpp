/*
 * Assembles a switch from blank sized nodes and two sprites, each centred in a holder of fixed
 * size, so the layout follows the constants rather than the pictures' dimensions.
 */
#include "src/app/uikit/button/SwitchButton.h"

#include "engine/scene/Sprite.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/views/test/KVSwitchButton.h"

namespace app::uikit {

namespace {

// Draws nothing and only carries a size; each call makes a new node, since a node can have just
// one parent.
std::shared_ptr<engine::Node> emptyNode(engine::Size size) {
  auto n = std::make_shared<engine::Node>();
  n->setContentSize(size);
  return n;
}

// A node of `size` holding the sprite at its centre.
std::shared_ptr<engine::Node> holder(engine::Size size, const char* frame) {
  auto n = emptyNode(size);
  auto sprite = ex::newSprite(frame);
  sprite->setAnchorPoint({0.5f, 0.5f});
  sprite->setPosition(size.width / 2, size.height / 2);
  n->addChild(sprite);
  return n;
}

}  // namespace

std::shared_ptr<views::KVSwitchButton> createSwitchButton() {
  engine::Size size{kSwitchWidth, kSwitchHeight};
  // The thumb's holder is 114 wide and 64 high, which puts the dot at (57, 32) inside it.
  return views::KVSwitchButton::create(emptyNode(size), emptyNode(size), emptyNode(size),
                                       holder({kSwitchThumbWidth, kSwitchHeight}, "#btn_switch_dot.png"), nullptr,
                                       holder(size, "#btn_switch_bg.png"), nullptr);
}

}  // namespace app::uikit
