/*
 * Supplies the functions that make the basic node kinds and registers them under the names layouts
 * use. A creator reads just the keys peculiar to its kind; the loader applies the common keys and
 * adds the children after it returns. An absent optional key leaves the node's own default in
 * place.
 */
#include "engine/layout/BuiltinKinds.h"

#include <nlohmann/json.hpp>

#include "engine/layout/LayoutLoader.h"
#include "engine/layout/LayoutProps.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

std::shared_ptr<Node> createSprite(const ordered_json& props, LoadContext&) {
  std::shared_ptr<Sprite> sprite;
  // The frame is tried first, so "file" is ignored when both are readable. With neither, a sprite
  // is still made, and its children and common keys keep their place in the tree.
  if (auto frame = readString(props, "frame")) {
    sprite = Sprite::create();
    sprite->setSpriteFrame(*frame);
  } else if (auto file = readString(props, "file")) {
    sprite = Sprite::create(std::string(*file));
  } else {
    sprite = Sprite::create();
  }
  if (auto v = readBool(props, "flipX")) sprite->setFlippedX(*v);
  if (auto v = readBool(props, "flipY")) sprite->setFlippedY(*v);
  return sprite;
}

std::shared_ptr<Node> createLabel(const ordered_json& props, LoadContext&) {
  auto label = Label::create(std::string(readString(props, "text").value_or("")),
                             std::string(readString(props, "font").value_or("")),
                             readNumber(props, "fontSize").value_or(24));
  // The style is changed as a copy and set once, so keys that are absent keep what the new label
  // started with.
  TextStyle style = label->getTextStyle();
  if (auto v = readHAlign(props, "hAlign")) style.hAlign = *v;
  if (auto v = readVAlign(props, "vAlign")) style.vAlign = *v;
  if (auto v = readNumber(props, "lineHeight")) style.lineHeight = *v;
  if (auto v = readBool(props, "bold")) style.bold = *v;
  if (auto v = readColor(props, "outlineColor")) style.outlineColor = *v;
  if (auto v = readNumber(props, "outlineSize")) style.outlineSize = *v;
  if (auto v = readBool(props, "shadow")) style.shadow = *v;
  if (auto v = readColor(props, "shadowColor")) style.shadowColor = *v;
  if (auto v = readVec2(props, "shadowOffset")) style.shadowOffset = *v;
  label->setTextStyle(style);
  if (auto v = readColor(props, "textColor")) label->setTextColor(*v);
  if (auto v = readSize(props, "dimensions")) label->setDimensions(v->width, v->height);
  return label;
}

}  // namespace

// The loader's constructor gets here through reset(), so registration must use the reference
// passed in. Calling LayoutLoader::getInstance() at that point would re-enter the initialisation
// of its static instance.
void registerBuiltinKinds(LayoutLoader& loader) {
  loader.registerKind("Node", [](const ordered_json&, LoadContext&) { return Node::create(); });
  loader.registerKind("Sprite", createSprite);
  loader.registerKind("Label", createLabel);
  loader.registerKind("Layer", [](const ordered_json&, LoadContext&) -> std::shared_ptr<Node> { return Layer::create(); });
  // Colour and opacity are common keys, applied after this.
  loader.registerKind("LayerColor", [](const ordered_json&, LoadContext&) -> std::shared_ptr<Node> {
    // Opaque white is the starting colour, which stays when the layout gives neither key.
    return LayerColor::create(Color4B(255, 255, 255, 255));
  });
}

}  // namespace engine
