#pragma once
// What the game's screens build with beyond the plain engine: the game's font and the registry
// of fonts that are files, the wide-screen test, sprite sheets by ".plist" name (with a packed
// texture when one exists), the game label, editor layouts by name, drawn shapes, masked
// sprites, cached frame animations and the web view (the table view and edit box builders are
// in TableViewEx.h and EditBoxEx.h).
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Types.h"
#include "engine/layout/LayoutLoader.h"
#include "src/app/uikit/richlabel/RichLabel.h"

namespace engine {
class Label;
namespace ui {
class ClippingNode;
class DrawNode;
struct Animation;
}  // namespace ui
}  // namespace engine

namespace app::ex {

struct TTFLabelParams;
class WebViewPanel;

inline constexpr std::string_view kDefaultTTFFont = "fonts/font_use.ttf";
// Width / height at or below this counts as a wide (tall phone) screen.
inline constexpr float kWideScreenRatio = 0.4625f;

// ---- Fonts ----
// True for a registered font file. The game's font is registered when the file exists
// (checked on first use; registerTTF overrides).
bool useTTF(std::string_view font = kDefaultTTFFont);
void registerTTF(std::string_view font, bool on);

// ---- Screen ----
bool isKuanPing(engine::Size screen);
// Of the director's design-space screen size.
bool isKuanPing();

// ---- Sheets ----
// The sheet's packed texture name ("plist" replaced by "kv") when that file exists, else the
// PNG name ("plist" replaced by "png").
std::string textureNameForSheet(std::string_view sheet);
// Loads or unloads the frames of a ".plist" sheet. False when the sheet cannot be read.
bool addPlist(std::string_view sheet);
void removePlist(std::string_view sheet);
bool addPVRSpriteFrames(std::string_view sheet);
void removePVRSpriteFrames(std::string_view sheet);

// ---- Labels and layouts ----
// A text label in the game's font unless the parameters name another.
std::shared_ptr<engine::Label> newKVLable();
std::shared_ptr<engine::Label> newKVLable(const TTFLabelParams& params);
// A rich label made from its options.
std::shared_ptr<uikit::RichLabel> newRichLable(const uikit::RichLabelOptions& options = {});
// The editor layout of that name ("ccs/app/alert/layer_normal_alert", ".csb" allowed), a new
// tree on every call; a null root when it is missing (logged by the loader).
engine::LayoutResult getCcsViewByName(std::string_view name);

// ---- Shapes ----
struct DrawParams {
  engine::Color4B fillColor{255, 255, 255, 255};
  float borderWidth = 0;
  engine::Color4B borderColor{0, 0, 0, 255};
};
// 2r corners on the circle of radius r around (0, 0), the first at angle 0.
std::vector<engine::Vec2> circlePoints(float radius);
// Clockwise from the left end of the top-left arc; r + 1 points per corner (r at least 1).
std::vector<engine::Vec2> roundRectPoints(engine::Rect rect, int radius);
// Eight points with the corners cut by widths 1 to 8 (see the order in the source).
std::vector<engine::Vec2> cutRectPoints(engine::Rect rect, const std::array<float, 8>& widths);

std::shared_ptr<engine::ui::DrawNode> drawPolygonNode(const std::vector<engine::Vec2>& points, const DrawParams& params = {});
std::shared_ptr<engine::ui::DrawNode> newCircleNode(float radius, const DrawParams& params = {});
std::shared_ptr<engine::ui::DrawNode> newRoundRectNode(engine::Rect rect, int radius, const DrawParams& params = {});
std::shared_ptr<engine::ui::DrawNode> newRectNode(engine::Rect rect, const std::array<float, 8>& widths = {},
                                                  const DrawParams& params = {});

// ---- Masked sprites and frame animations ----
// The image ("#frame" or a file) shown only where the mask is, as a node of the image's size
// with both at its lower-left corner. Our canvas clips to rectangles, so the mask's rectangle
// is what cuts the drawing (hit tests inside follow it too); its alpha is not applied.
std::shared_ptr<engine::ui::ClippingNode> newMaskedSprite(std::string_view image, std::string_view mask);
// The frame name of `pattern` + ".png" for an index: the first "%d" (zero-padded with "%02d"
// and the like) takes the index, "%%" is a percent sign; a pattern without one names one frame.
std::string animationFrameName(std::string_view pattern, int index);
// The animation cached under `name`, made on the first call from the frames name + suffix
// + ".png" for first .. first + count - 1 (in reverse when asked), `delay` seconds a frame.
// Later calls give the cached one whatever their other arguments.
const engine::ui::Animation& addAnimationCache(std::string_view name, std::string_view suffix, int first, int count,
                                               float delay, bool reversed = false);

// ---- Web view ----
// There is no browser engine inside this program: every platform gets a panel that shows the
// address and hands it to the system's browser when tapped (http and https only).
std::shared_ptr<WebViewPanel> newWebView();

}  // namespace app::ex
