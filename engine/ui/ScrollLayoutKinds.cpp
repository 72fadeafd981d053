/*
 * Builds scrolling views and text inputs from the JSON properties of a layout.
 * registerScrollLayoutKinds hands the loader a create function for each kind, and for the
 * scrolling kinds also a finish step and a way to reach the inner container. The create functions
 * apply only keys that are present and readable, so a widget keeps its own defaults for the
 * others. Work that depends on the final size or on the children waits for finishScroll.
 * Registration has to happen before a layout using these kinds is loaded.
 */
#include "engine/ui/ScrollLayoutKinds.h"

#include <nlohmann/json.hpp>

#include <string_view>
#include <utility>

#include "engine/layout/LayoutLoader.h"
#include "engine/layout/LayoutProps.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ListView.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextField.h"

namespace engine::ui {

namespace {

using Json = ordered_json;

// Looks a string property up in a table of names. A missing key and an unknown name both give
// nullopt, so callers leave the current setting alone in either case. The match is exact,
// including upper and lower case. Passing the table as an array reference lets the compiler deduce
// its length.
template <class Enum, std::size_t N>
std::optional<Enum> readChoice(const Json& props, std::string_view key,
                               const std::pair<std::string_view, Enum> (&names)[N]) {
  auto v = readString(props, key);
  if (!v) return std::nullopt;
  for (const auto& [name, value] : names)
    if (name == *v) return value;
  return std::nullopt;
}

constexpr std::pair<std::string_view, ScrollDirection> kDirections[] = {
    {"vertical", ScrollDirection::Vertical}, {"horizontal", ScrollDirection::Horizontal},
    {"both", ScrollDirection::Both}, {"none", ScrollDirection::None}};
// "center" stands for horizontal centring only; the table has no name for a vertical one.
constexpr std::pair<std::string_view, ListGravity> kGravities[] = {
    {"left", ListGravity::Left}, {"right", ListGravity::Right}, {"center", ListGravity::CenterHorizontal},
    {"top", ListGravity::Top}, {"bottom", ListGravity::Bottom}};
constexpr std::pair<std::string_view, EditBoxInputMode> kInputModes[] = {
    {"any", EditBoxInputMode::Any}, {"email", EditBoxInputMode::EmailAddress},
    {"numeric", EditBoxInputMode::Numeric}, {"phone", EditBoxInputMode::PhoneNumber},
    {"url", EditBoxInputMode::Url}, {"decimal", EditBoxInputMode::Decimal},
    {"singleLine", EditBoxInputMode::SingleLine}};
constexpr std::pair<std::string_view, EditBoxReturnType> kReturnTypes[] = {
    {"default", EditBoxReturnType::Default}, {"done", EditBoxReturnType::Done},
    {"send", EditBoxReturnType::Send}, {"search", EditBoxReturnType::Search},
    {"go", EditBoxReturnType::Go}, {"next", EditBoxReturnType::Next}};

// Shared by every kind here, so the two keys behave the same in scrolling views and text inputs.
void applyTouchKeys(Widget& w, const Json& p) {
  if (auto v = readBool(p, "touchEnabled")) w.setTouchEnabled(*v);
  if (auto v = readBool(p, "enabled")) w.setEnabled(*v);
}

// The list and page kinds reach this through applyListKeys, so a key added here becomes available
// to all three scrolling kinds.
void applyScrollKeys(ScrollView& v, const Json& p) {
  applyTouchKeys(v, p);
  if (auto d = readChoice(p, "direction", kDirections)) v.setDirection(*d);
  if (auto b = readBool(p, "bounce")) v.setBounceEnabled(*b);
  if (auto b = readBool(p, "inertia")) v.setInertiaScrollEnabled(*b);
  if (auto b = readBool(p, "scrollBar")) v.setScrollBarEnabled(*b);
  if (auto n = readNumber(p, "scrollBarWidth")) v.setScrollBarWidth(*n);
  // Only red, green and blue are passed on; the bar's transparency has its own key, read next.
  if (auto c = readColor(p, "scrollBarColor")) v.setScrollBarColor({c->r, c->g, c->b});
  // The clamp comes before the narrowing cast: 300 becomes 255, where a bare cast to eight bits
  // would wrap it to 44.
  if (auto n = readInt(p, "scrollBarOpacity")) v.setScrollBarOpacity(static_cast<uint8_t>(std::clamp(*n, 0, 255)));
  if (auto c = readVec2(p, "scrollBarCorner")) v.setScrollBarPositionFromCorner(*c);
  if (auto b = readBool(p, "scrollBarAutoHide")) v.setScrollBarAutoHideEnabled(*b);
}

// After the size and the children: the content size and who holds the children.
void finishScroll(Node& node, const Json& p, LoadContext&) {
  // The cast is unchecked, so this function may only be registered for kinds whose create function
  // returns a ScrollView or a class derived from it.
  auto& v = static_cast<ScrollView&>(node);
  // The loader has put the children into the container by now. A list, which includes a page view,
  // takes them over as items before the sizes are settled.
  if (auto* list = dynamic_cast<ListView*>(&v)) list->adoptContainerChildren();
  // An explicit inner size is applied after the view has its size, because setInnerContainerSize
  // raises anything smaller to the view's own width and height.
  if (auto s = readSize(p, "innerSize")) v.setInnerContainerSize(*s);
  // Node space has y pointing up, so a container left at position 0 would show the bottom of tall
  // content. The jump makes a loaded view start at its top left.
  v.jumpToTopLeft();
}

std::shared_ptr<Node> createScrollView(const Json& p, LoadContext&) {
  auto v = ScrollView::create();
  applyScrollKeys(*v, p);
  return v;
}

// Works on lists and page views alike, and applies the general scrolling keys first.
void applyListKeys(ListView& l, const Json& p) {
  applyScrollKeys(l, p);
  if (auto n = readNumber(p, "itemsMargin")) l.setItemsMargin(*n);
  if (auto g = readChoice(p, "gravity", kGravities)) l.setGravity(*g);
  // Padding is taken only as an array of exactly four entries; any other shape is ignored as a
  // whole. Within such an array an entry that is no number counts as 0, so [8, "x", 8, 4] gives 8,
  // 0, 8, 4.
  if (const Json* pad = layoutMember(p, "padding"); pad && pad->is_array() && pad->size() == 4) {
    float v[4];
    for (std::size_t i = 0; i < 4; ++i) v[i] = (*pad)[i].is_number() ? (*pad)[i].get<float>() : 0;
    l.setPadding(v[0], v[1], v[2], v[3]);
  }
}

std::shared_ptr<Node> createListView(const Json& p, LoadContext&) {
  auto l = ListView::create();
  applyListKeys(*l, p);
  return l;
}

// Accepts the list keys too, and then adds the two of its own.
std::shared_ptr<Node> createPageView(const Json& p, LoadContext&) {
  auto v = PageView::create();
  applyListKeys(*v, p);
  if (auto b = readBool(p, "indicator")) v->setIndicatorEnabled(*b);
  if (auto n = readNumber(p, "turnThreshold")) v->setCustomScrollThreshold(*n);
  return v;
}

std::shared_ptr<Node> createTextField(const Json& p, LoadContext&) {
  auto f = TextField::create(std::string(readString(p, "placeholder").value_or("")),
                             std::string(readString(p, "font").value_or("")), readNumber(p, "fontSize").value_or(24));
  applyTouchKeys(*f, p);
  if (auto c = readColor(p, "placeholderColor")) f->setPlaceHolderColor(*c);
  if (auto c = readColor(p, "textColor")) f->setTextColor(*c);
  if (auto a = readHAlign(p, "hAlign")) f->setTextHorizontalAlignment(*a);
  if (auto a = readVAlign(p, "vAlign")) f->setTextVerticalAlignment(*a);
  if (auto s = readSize(p, "areaSize")) f->setTextAreaSize(*s);
  // Naming a length is enough to switch the limit on; no separate key is needed.
  if (auto n = readInt(p, "maxLength")) {
    f->setMaxLengthEnabled(true);
    f->setMaxLength(*n);
  }
  if (auto b = readBool(p, "password")) f->setPasswordEnabled(*b);
  if (auto s = readString(p, "passwordChar")) f->setPasswordStyleText(*s);
  // The text goes in last, when the length limit and the password settings are already in place.
  if (auto s = readString(p, "text")) f->setString(*s);
  return f;
}

std::shared_ptr<Node> createEditBox(const Json& p, LoadContext&) {
  auto b = std::make_shared<EditBox>();
  applyTouchKeys(*b, p);
  // The value is always looked up as a sprite frame, never as an image file, so it needs no "#" in
  // front.
  if (auto s = readString(p, "backgroundFrame")) b->setBackground(std::string(*s), TextureResType::Plist);
  if (auto s = readString(p, "placeholder")) b->setPlaceHolder(std::string(*s));
  if (auto c = readColor(p, "placeholderColor")) b->setPlaceholderFontColor(*c);
  if (auto s = readString(p, "placeholderFont")) b->setPlaceholderFontName(std::string(*s));
  if (auto n = readNumber(p, "placeholderFontSize")) b->setPlaceholderFontSize(*n);
  if (auto s = readString(p, "font")) b->setFontName(std::string(*s));
  if (auto n = readNumber(p, "fontSize")) b->setFontSize(*n);
  if (auto c = readColor(p, "textColor")) b->setFontColor(*c);
  if (auto n = readInt(p, "maxLength")) b->setMaxLength(*n);
  if (auto m = readChoice(p, "inputMode", kInputModes)) b->setInputMode(*m);
  if (auto r = readChoice(p, "returnType", kReturnTypes)) b->setReturnType(*r);
  // Only true has an effect. A false leaves the input flag untouched instead of setting another
  // one.
  if (auto v = readBool(p, "password"); v && *v) b->setInputFlag(EditBoxInputFlag::Password);
  // As with the text field, the text follows the settings that govern it.
  if (auto s = readString(p, "text")) b->setText(*s);
  return b;
}

}  // namespace

void registerScrollLayoutKinds() {
  // Tells the loader what type of value each key holds. The types are registered by key alone, not
  // by kind, so a key shared by several kinds has one type for all of them. "innerSize" is listed
  // as Vec2 although it is read as a size, both being a pair of numbers.
  static const std::pair<const char*, PropType> kKeys[] = {
      {"direction", PropType::String}, {"innerSize", PropType::Vec2}, {"bounce", PropType::Bool},
      {"inertia", PropType::Bool}, {"scrollBar", PropType::Bool}, {"scrollBarWidth", PropType::Number},
      {"scrollBarColor", PropType::Color}, {"scrollBarOpacity", PropType::Int}, {"scrollBarCorner", PropType::Vec2},
      {"scrollBarAutoHide", PropType::Bool}, {"itemsMargin", PropType::Number}, {"gravity", PropType::String},
      {"padding", PropType::Array}, {"indicator", PropType::Bool}, {"turnThreshold", PropType::Number},
      {"placeholder", PropType::String}, {"placeholderColor", PropType::Color}, {"placeholderFont", PropType::String},
      {"placeholderFontSize", PropType::Number}, {"maxLength", PropType::Int}, {"password", PropType::Bool},
      {"passwordChar", PropType::String}, {"inputMode", PropType::String}, {"returnType", PropType::String},
  };
  for (const auto& [key, type] : kKeys) registerPropType(key, type);
  auto& loader = LayoutLoader::getInstance();
  // The listed children go into the container, which lookups then pass through.
  auto container = [](Node& node) { return static_cast<ScrollView&>(node).getInnerContainer(); };
  // The three scrolling kinds share the finish step and the container accessor; both cast to
  // ScrollView, which holds for these kinds.
  loader.registerKind("ScrollView", createScrollView, finishScroll, container);
  loader.registerKind("ListView", createListView, finishScroll, container);
  loader.registerKind("PageView", createPageView, finishScroll, container);
  // The text inputs register without the two extra functions, having no inner container to fill.
  loader.registerKind("TextField", createTextField);
  loader.registerKind("EditBox", createEditBox);
}

}  // namespace engine::ui
