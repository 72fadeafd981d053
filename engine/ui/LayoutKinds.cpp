/*
 * Turns the JSON properties of a layout into configured nodes. Each create function builds one
 * kind, applies the keys that are present and of the right form, and leaves the node's own
 * defaults for the rest. Widgets then go through applyWidgetKeys, which comes last because its
 * size policy depends on the nine-patch state set before it. registerLayoutKinds hands the key
 * types and these functions to the loader. Clipping nodes also have a finish step, as their
 * stencil is found among children that do not exist at creation.
 */
#include "engine/ui/LayoutKinds.h"

#include <nlohmann/json.hpp>

#include "engine/layout/LayoutLoader.h"
#include "engine/layout/LayoutProps.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ClippingNode.h"
#include "engine/ui/DrawNode.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextBMFont.h"

namespace engine::ui {

namespace {

using Json = ordered_json;

// Reads four numbers as x, y, width, height. A missing key, another length or one element that is
// not a number gives nullopt, so the caller skips the whole setting instead of using half of it.
std::optional<Rect> readRect(const Json& props, std::string_view key) {
  const Json* v = layoutMember(props, key);
  if (!v || !v->is_array() || v->size() != 4) return std::nullopt;
  for (const auto& e : *v)
    if (!e.is_number()) return std::nullopt;
  return Rect((*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(), (*v)[3].get<float>());
}

// Takes a bare [x, y] value, as found inside a list of points, where there is no key to look up.
std::optional<Vec2> readPoint(const Json& v) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return std::nullopt;
  return Vec2(v[0].get<float>(), v[1].get<float>());
}

// Drops the alpha, for setters that take a plain colour.
Color3B rgb(Color4B c) { return {c.r, c.g, c.b}; }

// Tells whether the layout gives a size of either sort; the value itself is not checked here.
bool hasSize(const Json& props) { return layoutMember(props, "size") || layoutMember(props, "percentSize"); }

// A picture named by "<prefix>Frame" (a frame) or "<prefix>File" (a file); empty when neither.
std::pair<std::string, TextureResType> readPicture(const Json& props, const std::string& prefix) {
  // The frame key wins when both are given. An empty prefix reads "frame" and "file"; the prefix
  // "normal" reads "normalFrame" and "normalFile".
  if (auto v = readString(props, prefix.empty() ? "frame" : prefix + "Frame")) return {std::string(*v), TextureResType::Plist};
  if (auto v = readString(props, prefix.empty() ? "file" : prefix + "File")) return {std::string(*v), TextureResType::Local};
  return {{}, TextureResType::Local};
}

// Applies the keys shared by all widgets. pictureSized tells that the widget takes its size from
// its picture unless the layout gives one; pass false for widgets whose present size policy should
// stand.
void applyWidgetKeys(Widget& w, const Json& props, bool pictureSized) {
  if (auto v = readBool(props, "touchEnabled")) w.setTouchEnabled(*v);
  if (auto v = readBool(props, "enabled")) w.setEnabled(*v);
  if (auto v = readBool(props, "bright")) w.setBright(*v);
  if (auto v = readBool(props, "swallowTouches")) w.setSwallowTouches(*v);
  if (auto v = readBool(props, "gray")) w.setGray(*v);
  if (auto v = readNumber(props, "hue")) w.setHue(*v);
  // The rectangle just carries four numbers here: [5, 10, 15, 20] means left 5, top 10, right 15,
  // bottom 20.
  if (auto m = readRect(props, "margin")) w.setLayoutMargin({m->origin.x, m->origin.y, m->size.width, m->size.height});
  // A picture with neither "size" nor "percentSize" follows its texture; with one of them it keeps
  // the size from the layout. Other widgets start from the policy they already have.
  bool ignore = pictureSized ? !hasSize(props) : w.isIgnoreContentAdaptWithSize();
  // An explicit "ignoreSize" overrides the policy worked out above.
  if (auto v = readBool(props, "ignoreSize")) ignore = *v;
  // Called on a real change alone, so an unchanged policy does not trigger the setter's work.
  if (ignore != w.isIgnoreContentAdaptWithSize()) w.ignoreContentAdaptWithSize(ignore);
}

std::shared_ptr<Node> createButton(const Json& p, LoadContext&) {
  auto b = std::make_shared<Button>();
  // Has to come before applyWidgetKeys, which is told below whether the button is a nine-patch.
  if (auto v = readBool(p, "scale9")) b->setScale9Enabled(*v);
  if (auto v = readRect(p, "capInsets")) b->setCapInsets(*v);
  // The three states are read independently, so one button may mix frames and files. A state
  // without a key is passed on as an empty name.
  auto [n, nt] = readPicture(p, "normal");
  auto [pr, pt] = readPicture(p, "pressed");
  auto [d, dt] = readPicture(p, "disabled");
  b->loadTextureNormal(n, nt);
  b->loadTexturePressed(pr, pt);
  b->loadTextureDisabled(d, dt);
  if (auto v = readString(p, "titleFont")) b->setTitleFontName(std::string(*v));
  if (auto v = readNumber(p, "titleFontSize")) b->setTitleFontSize(*v);
  if (auto v = readColor(p, "titleColor")) b->setTitleColor(rgb(*v));
  if (auto v = readString(p, "title")) b->setTitleText(std::string(*v));
  if (auto v = readBool(p, "pressedAction")) b->setPressedActionEnabled(*v);
  if (auto v = readNumber(p, "zoomScale")) b->setZoomScale(*v);
  // A nine-patch button passes false and so keeps the size policy it has by now, even when the
  // layout gives no size.
  applyWidgetKeys(*b, p, !b->isScale9Enabled());
  return b;
}

std::shared_ptr<Node> createImageView(const Json& p, LoadContext&) {
  auto v = std::make_shared<ImageView>();
  auto [name, type] = readPicture(p, "");
  if (!name.empty()) v->loadTexture(name, type);
  // Switching nine-patch on also turns off sizing by the picture, and the false passed to
  // applyWidgetKeys below keeps it off unless "ignoreSize" says otherwise.
  if (auto s = readBool(p, "scale9")) v->setScale9Enabled(*s);
  if (auto r = readRect(p, "capInsets")) v->setCapInsets(*r);
  applyWidgetKeys(*v, p, !v->isScale9Enabled());
  return v;
}

// One body serves both text kinds, so T must offer the whole set of setters used here. The
// instances are named in registerLayoutKinds.
template <class T>
std::shared_ptr<Node> createText(const Json& p, LoadContext&) {
  auto t = std::make_shared<T>();
  if (auto v = readString(p, "font")) t->setFontName(std::string(*v));
  if (auto v = readNumber(p, "fontSize")) t->setFontSize(*v);
  if (auto v = readColor(p, "textColor")) t->setTextColor(*v);
  if (auto v = readHAlign(p, "hAlign")) t->setTextHorizontalAlignment(*v);
  if (auto v = readVAlign(p, "vAlign")) t->setTextVerticalAlignment(*v);
  if (auto v = readNumber(p, "lineHeight")) t->setLineHeight(*v);
  if (auto v = readBool(p, "bold")) t->setBold(*v);
  // The outline colour is what switches the outline on: "outlineSize" without it has no effect.
  // With the colour alone the size is 1.
  if (auto v = readColor(p, "outlineColor")) t->enableOutline(*v, readNumber(p, "outlineSize").value_or(1));
  if (auto v = readColor(p, "glowColor")) t->enableGlow(*v);
  // The shadow works the same way: no colour, no shadow. The default offset puts it 2 to the right
  // and 2 down.
  if (auto v = readColor(p, "shadowColor")) t->enableShadow(*v, readVec2(p, "shadowOffset").value_or(Vec2(2, -2)));
  if (auto v = readSize(p, "areaSize")) t->setTextAreaSize(*v);
  if (auto v = readString(p, "text")) t->setString(std::string(*v));
  // Resolved at compile time, because setFntFile is called for TextBMFont and the Text instance
  // must compile without it.
  if constexpr (std::is_same_v<T, TextBMFont>) {
    if (auto v = readString(p, "fntFile")) t->setFntFile(std::string(*v));
  }
  // False keeps the text's own size policy, including what the setters above made of it.
  applyWidgetKeys(*t, p, false);
  return t;
}

std::shared_ptr<Node> createPanel(const Json& p, LoadContext&) {
  auto l = std::make_shared<Layout>();
  if (auto v = readString(p, "bgColorType")) {
    // Any other word, "none" included, leaves the type at None, the default of a new Layout.
    if (*v == "solid") l->setBackGroundColorType(Layout::BackGroundColorType::Solid);
    else if (*v == "gradient") l->setBackGroundColorType(Layout::BackGroundColorType::Gradient);
  }
  if (auto v = readColor(p, "bgColor")) l->setBackGroundColor(rgb(*v));
  // Clamped before the cast, which would otherwise wrap: 300 would become 44 instead of 255.
  if (auto v = readInt(p, "bgColorOpacity")) l->setBackGroundColorOpacity(static_cast<uint8_t>(std::clamp(*v, 0, 255)));
  auto start = readColor(p, "bgStartColor");
  auto end = readColor(p, "bgEndColor");
  // The two-colour setter replaces both ends, so a layout that gives one of them gets white as the
  // missing start or black as the missing end. With neither, the Layout's defaults stay.
  if (start || end)
    l->setBackGroundColor(rgb(start.value_or(Color4B(255, 255, 255, 255))), rgb(end.value_or(Color4B(0, 0, 0, 255))));
  if (auto v = readBool(p, "bgScale9")) l->setBackGroundImageScale9Enabled(*v);
  if (auto v = readRect(p, "bgCapInsets")) l->setBackGroundImageCapInsets(*v);
  auto [img, type] = readPicture(p, "bg");
  if (!img.empty()) l->setBackGroundImage(img, type);
  if (auto v = readString(p, "layoutType")) {
    // "absolute" and unknown words fall through to the default, Absolute.
    if (*v == "vertical") l->setLayoutType(Layout::Type::Vertical);
    else if (*v == "horizontal") l->setLayoutType(Layout::Type::Horizontal);
  }
  // A panel's size does not come from its background picture, hence false.
  applyWidgetKeys(*l, p, false);
  return l;
}

std::shared_ptr<Node> createLoadingBar(const Json& p, LoadContext&) {
  auto b = std::make_shared<LoadingBar>();
  auto [name, type] = readPicture(p, "");
  b->loadTexture(name, type);
  if (auto v = readBool(p, "scale9")) b->setScale9Enabled(*v);
  if (auto v = readRect(p, "capInsets")) b->setCapInsets(*v);
  // Just "right" changes the direction; other words keep the bar's default.
  if (auto v = readString(p, "direction"); v && *v == "right") b->setDirection(LoadingBar::Direction::Right);
  if (auto v = readNumber(p, "percent")) b->setPercent(*v);
  // As with the button, the nine-patch switch above decides how the size is chosen.
  applyWidgetKeys(*b, p, !b->isScale9Enabled());
  return b;
}

std::shared_ptr<Node> createCheckBox(const Json& p, LoadContext&) {
  auto c = std::make_shared<CheckBox>();
  // Gives an empty string for a missing key. It copies the text because the reader returns a view
  // and loadTextures takes strings.
  auto name = [&](const char* key) { return std::string(readString(p, key).value_or("")); };
  // Check boxes take frames alone: there are no file keys, and the type is fixed to Plist.
  c->loadTextures(name("backgroundFrame"), name("backgroundSelectedFrame"), name("crossFrame"),
                  name("backgroundDisabledFrame"), name("crossDisabledFrame"), TextureResType::Plist);
  if (auto v = readBool(p, "selected")) c->setSelected(*v);
  // True without a nine-patch test, as this kind has no "scale9" key.
  applyWidgetKeys(*c, p, true);
  return c;
}

std::shared_ptr<Node> createSlider(const Json& p, LoadContext&) {
  auto s = std::make_shared<Slider>();
  auto name = [&](const char* key) { return std::string(readString(p, key).value_or("")); };
  s->loadBarTexture(name("barFrame"), TextureResType::Plist);
  s->loadProgressBarTexture(name("progressFrame"), TextureResType::Plist);
  s->loadSlidBallTextures(name("ballFrame"), name("ballPressedFrame"), name("ballDisabledFrame"), TextureResType::Plist);
  // Set ahead of "percent", so that the value arrives with its new maximum in place.
  if (auto v = readInt(p, "maxPercent")) s->setMaxPercent(*v);
  if (auto v = readInt(p, "percent")) s->setPercent(*v);
  applyWidgetKeys(*s, p, true);
  return s;
}

std::shared_ptr<Node> createProgressTimer(const Json& p, LoadContext&) {
  auto [name, type] = readPicture(p, "");
  // The sprite is made even without a picture, so the timer gets a sprite to work with in either
  // case.
  std::shared_ptr<Sprite> sprite = Sprite::create();
  if (!name.empty()) {
    // A frame and a file go through different sprite calls; the name alone does not tell them
    // apart.
    if (type == TextureResType::Plist) sprite->setSpriteFrame(name);
    else sprite->setTexture(name);
  }
  auto t = ProgressTimer::create(std::move(sprite));
  if (auto v = readString(p, "type"); v && *v == "bar") t->setType(ProgressTimer::Type::Bar);
  if (auto v = readBool(p, "reverse")) t->setReverseDirection(*v);
  if (auto v = readVec2(p, "midpoint")) t->setMidpoint(*v);
  if (auto v = readVec2(p, "barChangeRate")) t->setBarChangeRate(*v);
  if (auto v = readNumber(p, "percentage")) t->setPercentage(*v);
  // Returned without applyWidgetKeys, so keys such as "margin" and "touchEnabled" are not read for
  // this kind.
  return t;
}

// Sets the plain options. "stencil" names a child, so it waits for finishClipping.
std::shared_ptr<Node> createClipping(const Json& p, LoadContext&) {
  auto c = ClippingNode::create();
  if (auto v = readBool(p, "inverted")) c->setInverted(*v);
  if (auto v = readNumber(p, "alphaThreshold")) c->setAlphaThreshold(*v);
  return c;
}

// The stencil is one of the children, moved out once they are built.
void finishClipping(Node& node, const Json& p, LoadContext& ctx) {
  auto v = readString(p, "stencil");
  if (!v) return;
  // The cast is unchecked: this function may be registered only together with a create function
  // that returns a ClippingNode, as createClipping does.
  auto* clip = static_cast<ClippingNode*>(&node);
  Node* child = node.getChildByName(*v);
  // A wrong name is reported, and the node stays in use with its children untouched and no stencil
  // set.
  if (!child) {
    ctx.warn("clipping stencil \"" + std::string(*v) + "\" is not a child");
    return;
  }
  // Holds the child across the move, as removing it may drop the last other owner.
  std::shared_ptr<Node> keep = child->shared_from_this();
  node.removeChild(child, false);
  clip->setStencil(std::move(keep));
}

// Draws the listed shapes in order into one node. A missing or malformed "shapes" gives an empty
// node, and entries that are not objects are skipped without a warning.
std::shared_ptr<Node> createDrawNode(const Json& p, LoadContext& ctx) {
  auto d = DrawNode::create();
  const Json* shapes = layoutMember(p, "shapes");
  if (!shapes || !shapes->is_array()) return d;
  for (const auto& s : *shapes) {
    if (!s.is_object()) continue;
    std::string_view type = readString(s, "type").value_or("");
    // White unless given; it is also the fallback for a polygon's fill and border.
    Color4B color = readColor(s, "color").value_or(Color4B(255, 255, 255, 255));
    if (type == "polygon") {
      std::vector<Vec2> pts;
      if (const Json* list = layoutMember(s, "points"); list && list->is_array())
        for (const auto& e : *list)
          if (auto pt = readPoint(e)) pts.push_back(*pt);
      d->drawPolygon(pts.data(), static_cast<int>(pts.size()), readColor(s, "fill").value_or(color),
                     readNumber(s, "borderWidth").value_or(0), readColor(s, "borderColor").value_or(color));
    } else if (type == "dot") {
      // Missing geometry falls back too: the centre to the origin and the radius to 1.
      d->drawDot(readVec2(s, "centre").value_or(Vec2()), readNumber(s, "radius").value_or(1), color);
    } else if (type == "segment") {
      d->drawSegment(readVec2(s, "from").value_or(Vec2()), readVec2(s, "to").value_or(Vec2()),
                     readNumber(s, "radius").value_or(0.5f), color);
    } else if (type == "rect" || type == "solidRect") {
      // "from" and "to" are two corners, not a corner and a size.
      Vec2 a = readVec2(s, "from").value_or(Vec2()), b = readVec2(s, "to").value_or(Vec2());
      if (type == "rect") d->drawRect(a, b, color);
      else d->drawSolidRect(a, b, color);
    } else {
      // An entry without a "type" also ends here, with an empty name in the warning.
      ctx.warn("unknown shape type \"" + std::string(type) + "\"");
    }
  }
  return d;
}

// Builds the bare sprite, without the widget keys. There is no "scale9" key for it, so the sprite
// keeps its own default mode.
std::shared_ptr<Node> createScale9(const Json& p, LoadContext&) {
  auto s = std::make_shared<Scale9Sprite>();
  if (auto r = readRect(p, "capInsets")) s->setCapInsets(*r);
  auto [name, type] = readPicture(p, "");
  if (!name.empty()) s->load(name, type);
  return s;
}

}  // namespace

// Has to run before layouts that use these kinds are loaded, as the loader learns of them here.
void registerLayoutKinds() {
  // A type is registered by key name without a kind, so a key shared by several kinds, such as
  // "scale9" or "capInsets", has a single type for all of them.
  static const std::pair<const char*, PropType> kKeys[] = {
      {"touchEnabled", PropType::Bool}, {"enabled", PropType::Bool}, {"bright", PropType::Bool},
      {"swallowTouches", PropType::Bool}, {"gray", PropType::Bool}, {"hue", PropType::Number},
      {"margin", PropType::Array}, {"ignoreSize", PropType::Bool}, {"normalFile", PropType::String},
      {"pressedFile", PropType::String}, {"disabledFile", PropType::String}, {"scale9", PropType::Bool},
      {"capInsets", PropType::Array}, {"title", PropType::String}, {"titleColor", PropType::Color},
      {"titleFontSize", PropType::Number}, {"titleFont", PropType::String}, {"pressedAction", PropType::Bool},
      {"zoomScale", PropType::Number}, {"areaSize", PropType::Vec2}, {"glowColor", PropType::Color},
      {"fntFile", PropType::String}, {"bgColorType", PropType::String}, {"bgColor", PropType::Color},
      {"bgColorOpacity", PropType::Int}, {"bgStartColor", PropType::Color}, {"bgEndColor", PropType::Color},
      {"bgFile", PropType::String}, {"bgScale9", PropType::Bool}, {"bgCapInsets", PropType::Array},
      {"layoutType", PropType::String}, {"percent", PropType::Number}, {"direction", PropType::String},
      {"selected", PropType::Bool}, {"maxPercent", PropType::Int}, {"type", PropType::String},
      {"reverse", PropType::Bool}, {"midpoint", PropType::Vec2}, {"barChangeRate", PropType::Vec2},
      {"percentage", PropType::Number}, {"inverted", PropType::Bool}, {"alphaThreshold", PropType::Number},
      {"stencil", PropType::String}, {"shapes", PropType::Array},
  };
  for (const auto& [key, type] : kKeys) registerPropType(key, type);

  LayoutLoader& loader = LayoutLoader::getInstance();
  loader.registerKind("Button", createButton);
  loader.registerKind("ImageView", createImageView);
  loader.registerKind("Text", createText<Text>);
  loader.registerKind("TextBMFont", createText<TextBMFont>);
  // "Panel" and "Layout" are two names for the same kind.
  loader.registerKind("Panel", createPanel);
  loader.registerKind("Layout", createPanel);
  loader.registerKind("LoadingBar", createLoadingBar);
  loader.registerKind("CheckBox", createCheckBox);
  loader.registerKind("Slider", createSlider);
  loader.registerKind("ProgressTimer", createProgressTimer);
  // The one kind with a second function, run once the children are there.
  loader.registerKind("ClippingNode", createClipping, finishClipping);
  loader.registerKind("DrawNode", createDrawNode);
  loader.registerKind("Scale9Sprite", createScale9);
}

}  // namespace engine::ui
