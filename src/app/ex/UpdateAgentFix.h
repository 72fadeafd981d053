#pragma once
// The first layer the game's views stand on: node event kinds, a touch registration that hands
// its listener one record per event, repeating and delayed calls as node actions, refusal of
// touches for a subtree, sprites and labels from parameter records, named scene transitions and
// a few list and file helpers.
//
// What maps to what in our engine:
//  - lifecycle hooks: our nodes have virtual onEnter/onExit/... (and setOn...Callback), so there
//    is nothing to switch on; view bases override the virtuals;
//  - named transitions: the engine draws only a fade, so every name of the table is shown as a
//    fade of its time; "FADE" takes a colour (default black), the others use black;
//  - pixel formats and asynchronous sheet loads have no meaning here: sheets load at once;
//  - setTouchEnabled / setTouchSwallowEnabled on plain nodes: plain nodes have no such switch,
//    widgets keep theirs.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Transition.h"

namespace engine {
class Action;
class Label;
class Node;
class Scene;
class Sprite;
}  // namespace engine

namespace app::ex {

enum class NodeEvent {
  NODE_EVENT = 0,
  NODE_ENTER_FRAME_EVENT = 1,
  NODE_TOUCH_EVENT = 2,
  NODE_TOUCH_CAPTURE_EVENT = 3,
  MENU_ITEM_CLICKED_EVENT = 4,
  ACCELERATE_EVENT = 5,
  KEYPAD_EVENT = 6,
};
inline constexpr int NODE_TOUCH_CAPTURING_PHASE = 0;
inline constexpr int NODE_TOUCH_TARGETING_PHASE = 1;

struct TouchRecord {
  std::string name;  // "began", "moved" or "ended" (a cancel is reported as "ended")
  float x = 0, y = 0;
  float prevX = 0, prevY = 0;
  float deltaX = 0, deltaY = 0;  // "moved" only
};
// The answer to "began" claims the touch; later answers are ignored.
using TouchRecordListener = std::function<bool(const TouchRecord&)>;

// Touch kinds register a one-touch listener bound to the node; the frame kind calls `onFrame`
// every frame as a repeating node action; every other kind registers nothing (false).
bool addNodeEventListener(engine::Node& node, NodeEvent kind, TouchRecordListener listener,
                          bool swallow = true);
bool addNodeFrameListener(engine::Node& node, std::function<void(float)> onFrame);

// Sets the refusal flag on the node and on everything below it.
void setChildrenDisableTouch(engine::Node& node, bool disable);
bool isTouchDisabled(const engine::Node& node);

// Repeats for ever: wait `interval`, call. Stops with the node's actions.
engine::Action* schedule(engine::Node& node, std::function<void()> fn, float interval);
// Waits `delay`, calls once.
engine::Action* performWithDelay(engine::Node& node, std::function<void()> fn, float delay);

// ---- Scenes ----
// The names of the transition table, upper case.
const std::vector<std::string>& transitionNames();
// Name matched without case and with or without the class prefix; "RANDOM" draws a name with
// `pick(n)` (an index below n; default uniform). A name the table lacks: logged, no transition.
engine::Transition wrapSceneWithTransition(std::string_view name, float time = 0.2f,
                                           std::optional<engine::Color3B> extra = std::nullopt,
                                           const std::function<std::size_t(std::size_t)>& pick = {});
// With a scene running it is replaced (through the named transition when a name is given);
// otherwise the scene simply runs.
void replaceScene(std::shared_ptr<engine::Scene> scene, std::string_view transition = {}, float time = 0.2f,
                  std::optional<engine::Color3B> extra = std::nullopt);

// ---- Sprites and labels ----
struct SpriteParams {
  std::optional<engine::Size> size;
};
// Empty source: an empty sprite. "#name": a frame of the sprite-frame cache. Otherwise a file.
// A frame or file that does not exist is logged and gives an empty sprite; never null.
std::shared_ptr<engine::Sprite> newSprite(std::string_view source = {}, std::optional<engine::Vec2> pos = {},
                                          const SpriteParams& params = {});

struct TTFLabelParams {
  std::string text;
  std::optional<std::string> font;  // default: the game's font
  std::optional<float> size;        // default: kDefaultLabelSize
  std::optional<engine::Color4B> color;
  engine::TextHAlign align = engine::TextHAlign::Left;
  engine::TextVAlign valign = engine::TextVAlign::Top;
  engine::Size dimensions;  // 0 x 0: the size follows the text
  std::optional<engine::Vec2> pos;
};
inline constexpr float kDefaultLabelSize = 24;
// A colour given as red, green, blue (no alpha) is opaque.
inline engine::Color4B rgb(uint8_t r, uint8_t g, uint8_t b) { return {r, g, b, 255}; }
std::shared_ptr<engine::Label> newTTFLabel(const TTFLabelParams& params);

// ---- Lists, files, device ----
// Writes src into dst from the 1-based `start` on, replacing, growing dst as needed; a start of
// 0 or less means one past the end. Nothing is shifted.
template <class T>
void insertto(std::vector<T>& dst, const std::vector<T>& src, int start = 0) {
  if (src.empty()) return;
  std::size_t at = start <= 0 ? dst.size() : static_cast<std::size_t>(start - 1);
  if (dst.size() < at + src.size()) dst.resize(at + src.size());
  for (std::size_t i = 0; i < src.size(); ++i) dst[at + i] = src[i];
}
// The whole file, or none when it cannot be opened.
std::optional<std::string> readfile(const std::string& path);
// A fixed text on every device: not an identity, never use it as one.
std::string_view getOpenUDID();

}  // namespace app::ex
