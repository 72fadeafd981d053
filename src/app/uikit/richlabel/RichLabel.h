#pragma once
// A text with a small tag markup (see LabelParser.h) shown as one element per character, run
// or picture. Elements are broken into lines at the wrap width (by element: "div" text breaks
// between any two characters, a "div1" run moves whole), aligned, and can be revealed one by
// one (typewriter, 0.05 s an element) or faded in.
//
// Sizes come from the elements' bounding boxes, so text metrics are whatever the label
// measure hook says: real fonts on the desktop, the approximation headless.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/scene/Canvas.h"
#include "engine/scene/Node.h"
#include "src/app/uikit/richlabel/LabelBuilders.h"
#include "src/app/uikit/richlabel/LabelParser.h"

namespace engine::ui {
class DrawNode;
}

namespace app::uikit {

struct RichLabelOptions {
  std::optional<std::string> fontName;
  std::optional<float> fontSize;
  std::optional<engine::Color3B> fontColor;
  std::optional<float> maxWidth;  // 0 or less: no wrapping
  std::optional<float> lineSpace;
  std::optional<float> charSpace;
  std::optional<std::string> shadow;
  // A constant, or one of the words "左对齐", "居中", "右对齐" (valign: "顶部对齐", "居中",
  // "底部对齐"). Anything else keeps left / centre and logs.
  std::variant<std::monostate, engine::TextHAlign, std::string> align;
  std::variant<std::monostate, engine::TextVAlign, std::string> valign;
};

class RichLabel : public engine::Node {
 public:
  static constexpr int DEFAULT_TYPE_DIV = 1;
  static constexpr int DEFAULT_TYPE_DIV1 = 2;
  // Completion of the typewriter: false when it ran to the end, true from skipAction.
  using ShowCallback = std::function<void(bool skipped)>;
  using RevealCallback = std::function<void(engine::Node* element, int line, int column)>;

  explicit RichLabel(const RichLabelOptions& options = {});
  static std::shared_ptr<RichLabel> create(const RichLabelOptions& options = {});
  const char* getClassName() const override { return "RichLabel"; }

  // ---- Text ----
  // The same text again does nothing. Segments of unknown tags are left out (and logged).
  void setString(std::string_view text);
  const std::string& getString() const { return currentText_; }
  void setDefaultLabelType(int type) { defaultType_ = type == DEFAULT_TYPE_DIV1 ? DEFAULT_TYPE_DIV1 : DEFAULT_TYPE_DIV; }
  int getDefaultLabelType() const { return defaultType_; }
  const RichLabelDefaults& getDefaults() const { return defaults_; }

  // ---- Elements (indices from 1) ----
  engine::Node* getElementWithIndex(int index) const;
  std::vector<engine::Node*> getElementsWithLetter(std::string_view text) const;
  std::vector<engine::Node*> getElementsWithGroup(int segment) const;
  std::size_t getElementCount() const { return allNodes_.size(); }
  // Stops at the first visitor that returns true.
  void walkElements(const std::function<bool(engine::Node*, int index)>& visitor) const;

  // ---- Layout ----
  void layout();
  void setMaxWidth(float width);
  float getMaxWidth() const { return maxWidth_; }
  void setAnchorPoint(engine::Vec2 anchor);
  void setAnchorPoint(float x, float y) { setAnchorPoint(engine::Vec2(x, y)); }
  engine::Size getSize() const { return {currentWidth_, currentHeight_}; }
  float getHeight() const { return currentHeight_; }
  int getLinesCount() const;
  float getLineHeight(int line) const;
  engine::Node* getElementWithRowCol(int line, int column) const;
  void walkLineElements(const std::function<bool(engine::Node*, int line, int column)>& visitor) const;
  engine::Node* getContainer() const { return container_.get(); }

  // ---- Display ----
  void setShowString(std::string_view text, ShowCallback done = {});
  void startShowString();
  void skipAction();
  // Ignored while a reveal runs.
  void playAnimation(float speed = 15, RevealCallback onReveal = {});
  bool isAnimationPlaying() const { return animationCounter_ > 0; }
  void stopAnimation();

  // ---- Debug outlines (development builds; nothing in release builds) ----
  static constexpr std::string_view kDebugNodeName = "richlabel.debug.drawnodes";
  // Replaces the outlines of an earlier call: the label's box in red with a red dot where its
  // position is; from level 2 on also each element's box in blue with a blue dot at its
  // position.
  void debugDraw(int level = 2);
  // A filled dot (a draw node) added to `parent`.
  static std::shared_ptr<engine::ui::DrawNode> drawdot(engine::Node& parent, engine::Vec2 pos, float radius = 2,
                                                       engine::Color4B color = {255, 0, 0, 128});
  // A rectangle outline added to `parent`, filled with the border colour when asked.
  static std::shared_ptr<engine::ui::DrawNode> drawrect(engine::Node& parent, engine::Rect rect, float borderWidth = 2,
                                                        engine::Color4B borderColor = {255, 0, 0, 128},
                                                        bool fill = false);

 private:
  struct LineBox {
    float width = 0, height = 0;
  };
  void clearElements();
  void breakLines();
  LineBox measureLine(const std::vector<engine::Node*>& line) const;
  void placeLine(const std::vector<engine::Node*>& line, float startX, float top, float height) const;

  RichLabelDefaults defaults_;
  float maxWidth_ = 0;
  int defaultType_ = DEFAULT_TYPE_DIV;
  std::shared_ptr<engine::Node> container_;
  std::string currentText_;
  bool hasText_ = false;
  std::vector<LabelSegment> segments_;
  std::vector<Elements> segmentNodes_;
  Elements allNodes_;
  // Line number (from 1) to its elements; lines 1 to 3 always exist, later ones only with
  // elements.
  std::map<int, std::vector<engine::Node*>> lines_;
  float currentWidth_ = 0, currentHeight_ = 0;
  int animationCounter_ = 0;
  std::size_t curLen_ = 0;
  ShowCallback callback_;
};

}  // namespace app::uikit
