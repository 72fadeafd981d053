/*
 * Builds a dialog frame from loosely typed JSON, where a missing or wrongly typed field falls back
 * to its default. A non-empty title gives the tall band with a label, an empty one the thin band,
 * and the later setters act only on the parts this choice created. A click on the close button
 * goes to the frame's target; the frame does not close itself.
 */
#include "src/app/views/public/AlertFrameNode.h"

#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Scale9Sprite.h"
#include "src/app/ex/NodeEx.h"

namespace app::views {
namespace {
using json = nlohmann::ordered_json;

std::string textField(const json& p, const char* key, std::string fallback) {
  auto it = p.find(key);
  return it != p.end() && it->is_string() ? it->get<std::string>() : fallback;
}

bool flag(const json& p, const char* key) {
  auto it = p.find(key);
  return it != p.end() && it->is_boolean() && it->get<bool>();
}
}  // namespace

AlertFrameNode::AlertFrameNode(const json& params) {
  setName("AlertFrameNode");
  const json p = params.is_object() ? params : json::object();
  float w = 600, h = 400;
  if (auto it = p.find("frameSize"); it != p.end() && it->is_array() && it->size() == 2 && (*it)[0].is_number() &&
                                     (*it)[1].is_number()) {
    w = (*it)[0].get<float>();
    h = (*it)[1].get<float>();
  }
  setContentSize({w, h});
  // An empty bgFile comes through textField unchanged, so the next line tests for it again.
  const std::string bg = textField(p, "bgFile", kBody);
  auto body = engine::ui::Scale9Sprite::create(bg.empty() ? kBody : bg, engine::Rect(30, 30, 1, 1));
  // The default height gives a body of 400 - 150 = 250; a frame lower than the band gets 0, not a
  // negative height.
  body->setContentSize({w, std::max(0.0f, h - kTitleBandHeight)});
  body->setAnchorPoint({0.5f, 0});
  body->setPosition(w / 2, 0);
  addChild(body, 0);
  const std::string title = textField(p, "title", "");
  if (!title.empty()) {
    auto band = engine::ui::Scale9Sprite::create("#alert_title_bg_block.png");
    band->setContentSize({w, kTitleBandHeight});
    band->setAnchorPoint({0.5f, 1});
    band->setPosition(w / 2, h);
    addChild(band, 5);
    title_ = engine::Label::create(title, {}, 50);
    title_->setTextColor({105, 73, 25, 255});
    title_->setPosition(w / 2, h - 120);
    addChild(title_, 8);
  } else {
    auto band = engine::ui::Scale9Sprite::create("#alert_title_small.png");
    band->setContentSize({w - 26, 28});
    band->setPosition(w / 2, h - 28);
    smallBand_ = band;
    addChild(band, 5);
  }
  const bool close = flag(p, "close") || flag(p, "showCloseNode");
  // Must follow setContentSize, which places the button: its top right corner is at (569, 320) in
  // a 600 x 400 frame.
  setShowCloseNode(close);
  setViewTouchEnabled(true);
}

// Switching off also removes a button moved by raiseCloseNode. Switching on again makes a new one
// on the frame, which must then be raised again.
void AlertFrameNode::setShowCloseNode(bool on) {
  if (!on) {
    if (close_) close_->removeFromParent();
    close_.reset();
    return;
  }
  if (close_) return;
  auto button = engine::ui::Button::create("btn_close.png", "btn_close.png", "btn_close.png",
                                           engine::ui::TextureResType::Plist);
  button->setName("btnFrameClose");
  button->setAnchorPoint({1, 1});
  const engine::Size size = getContentSize();
  button->setPosition(size.width - 31, size.height - 80);
  button->setTouchEnabled(true);
  // The target is looked up at the click, so it may be set after construction.
  ex::setClickHandler(*button, {{}, [this](engine::ui::Widget*, engine::ui::TouchEventType) {
                        if (auto* t = dynamic_cast<FrameCloseHandler*>(getTarget())) t->frameNodeDidClickedClose(*this);
                      }},
                      -0.05f);
  close_ = button;
  addChild(close_, 10);
}

void AlertFrameNode::raiseCloseNode(engine::Node& parent, int z) {
  if (!close_ || close_->getParent() == &parent) return;
  // close_ keeps the button alive between the two parents.
  close_->removeFromParentAndCleanup(false);
  parent.addChild(close_, z);
}

void AlertFrameNode::showTopbg(bool on) {
  if (smallBand_) smallBand_->setVisible(on);
}

void AlertFrameNode::setTitle(const std::string& title) {
  if (title_) title_->setString(title);
}

bool AlertFrameNode::onTouchBegan(const engine::Touch& touch) {
  return ex::containsWorldPoint(*this, touch.getLocation());
}

}  // namespace app::views
