#pragma once
// Operations the game's views use on any node: finding widgets by name (cached), taps with
// press feedback, a click sound and a repeat lock, touch blocking, gray and hue shading,
// subtree colour and opacity, timelines of editor layouts and label replacement.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Types.h"
#include "engine/scene/Canvas.h"
#include "engine/ui/Widget.h"

namespace engine {
class Action;
class Label;
class Node;
class Timeline;
}  // namespace engine

namespace app::uikit {
class RichLabel;
}

namespace app::ex {

class HandAnimNode;

// ---- Lookup ----
// The cache of `node` first (an entry whose view is gone or no longer below is searched
// again), then the first direct child of that name, then breadth first below. Widget inner
// parts are never candidates. A hit is cached on `node`; a miss is logged ("can not find : ").
engine::Node* findViewByName(engine::Node& node, std::string_view name);
template <class T>
T* findViewByName(engine::Node& node, std::string_view name) {
  return dynamic_cast<T*>(findViewByName(node, name));
}
// Level by level below the listed nodes: each node of a level, in order, is asked for its first
// direct child of that name; the first answer wins.
engine::Node* getChildInSubNodes(const std::vector<engine::Node*>& nodes, std::string_view name);
// Code that replaces a widget enters the new one under the old name.
void cacheViewByName(engine::Node& node, std::string_view name, engine::Node& view);

bool containsLocationPoint(const engine::Node& node, engine::Vec2 local);
bool containsWorldPoint(const engine::Node& node, engine::Vec2 world);
// False when the node or any ancestor is hidden.
bool isRealVisible(const engine::Node& node);

// ---- Taps ----
using ClickPhase = std::function<void(engine::ui::Widget*, engine::ui::TouchEventType)>;
struct ClickHandler {
  ClickPhase touchBegan;
  ClickPhase touchEnded;
};
inline constexpr float kClickLockSeconds = 0.2f;
inline constexpr std::string_view kClickCtrlName = "nodeClickCtrl_";
// Replaces the widget's touch callback: a press adds `scaleChange` to the scale, a release
// inside restores it, plays "sound/" + sound + "." + suffix, calls touchEnded and locks the
// widget for 0.2 s (everything is ignored while locked); a release outside or a cancel only
// restores the scale. The widget must already accept touches.
void setClickHandler(engine::ui::Widget& widget, ClickHandler handler, float scaleChange = -0.05f,
                     std::string_view sound = "click");
bool isClickLocked(const engine::Node& widget);
// Plays the click sound; the default goes to the game's audio service (which obeys the sound
// switch and skips missing files). Empty restores the default.
using ClickSoundPlayer = std::function<void(const std::string& path)>;
void setClickSoundPlayer(ClickSoundPlayer player);

// True: the node claims and swallows every touch that begins inside it while it is really
// visible. False: stops. Repeated calls with the same flag change nothing.
void setBlock(engine::Node& node, bool on);
bool hasBlock(const engine::Node& node);

// ---- Look ----
// Widgets shade their whole subtree; on any other node the call goes on to what lies below.
// The same flag twice does nothing the second time.
void setGray(engine::Node& node, bool on);
bool isGray(const engine::Node& node);
struct Hue {
  float a = 0, r = 0, g = 0, b = 0;  // degrees
};
// Our shading rotates one hue angle: the record's `a`; bright is not drawn differently. No
// record: back to plain drawing.
void setHue(engine::Node& node, std::optional<Hue> hue, bool bright = false);
void setChildrenColor(engine::Node& node, engine::Color3B color);
void setChildrenOpacity(engine::Node& node, uint8_t opacity);
void tintChildrenToColor(engine::Node& node, float duration, engine::Color3B color);
void fadeChildrenToOpacity(engine::Node& node, float duration, uint8_t opacity);

// ---- Animation ----
// On a wide screen moves the direct child of that name 48 units down.
void adjustWideScreenUI(engine::Node& node, std::string_view childName);
// The timeline of the layout at `path`, played on `node`; null when it has none.
std::shared_ptr<engine::Timeline> playCsbNodeAnim(engine::Node& node, std::string_view path, int startFrame = 0,
                                                  bool loop = false);
struct CsbNodeAnim {
  std::shared_ptr<engine::Node> node;
  std::shared_ptr<engine::Timeline> timeline;
};
// Loads the layout, centres it at `pos` in `parent` and plays its own timeline on it.
CsbNodeAnim addAndPlayCsbNodeAnim(engine::Node& parent, engine::Vec2 pos, std::string_view path, int startFrame = 0,
                                  bool loop = false);
// The guide's tapping hand (HandAnim.h); runGuideAction sets it going.
std::shared_ptr<HandAnimNode> createHandAnim();
// Scale 1, up to 1.5 in 0.1 s, back to 1 in 0.2 s (the node's other actions stop).
void scaleAndReverse(engine::Node& node);
// One line per node: "-" x depth, the name, the class; also written to the info log.
std::string dumpNode(const engine::Node& node, int depth = 1);

// ---- Label replacement ----
struct KVLabelOptions {
  bool bold = false;
  std::optional<std::pair<engine::Color4B, float>> outline;  // colour, width
  std::optional<float> lineHeight;
  bool dimensions = false;  // wrap at the replaced label's width
  engine::TextHAlign align = engine::TextHAlign::Left;
};
// Puts a game label where the editor label (a Label or a ui::Text) was: same text, size,
// colour, position, anchor and z. The new label takes no name. Null for another kind of node.
std::shared_ptr<engine::Label> convertToKVLabel(engine::Node& editorLabel, const KVLabelOptions& options = {});
struct RichLabelReplaceOptions {
  float lineSpace = 5;
  bool dimensions = false;
};
// The same with a rich label; the text is not carried over.
std::shared_ptr<uikit::RichLabel> convertToRichLabel(engine::Node& editorLabel,
                                                     const RichLabelReplaceOptions& options = {});

}  // namespace app::ex
