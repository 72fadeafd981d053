#pragma once
// Tries text styles on a sample label: colours, shadow, outline, glow, bold, italics, underline
// or strike-through, size, line height, dimensions and alignment, or the text as rich-text
// markup; a button shows the text in a standard message alert. The style and the rich-text
// switch last for the run, so a panel opened later shows them as they were left.
#include <array>
#include <memory>
#include <string>

#include "src/app/views/test/TestLayerBase.h"
#include "src/app/views/test/panels/TestPanelRules.h"

namespace engine {
class Label;
namespace ui {
class CheckBox;
class EditBox;
class Widget;
}  // namespace ui
}  // namespace engine

namespace app::views {

inline constexpr const char* kTTFShowLayout = "ccs/app/test/layer_test_ttfshow";

class TestTTFShowLayer : public TestLayerBase {
 public:
  static constexpr const char* kSampleText = "军棋对战，字体效果预览。";
  enum Field { kInput, kFTColor, kSDColor, kMBColor, kBGColor, kGLColor, kSize, kLineHeight, kKerning,
               kMaxWidth, kMaxHeight, kOffsetX, kOffsetY, kMBWidth, kFieldCount };

  explicit TestTTFShowLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestTTFShowLayer"; }

  // The style and the switch of the run; tests put them back.
  static testpanels::TTFStyle& style();
  static bool& richText();

  void setAlign(int index);
  void changeAlign();
  void createNewTTFLabel();
  void setLabelStyle();
  void resetLabel();
  void showInput();
  void showColorList(int target);
  void setColor(std::size_t preset);
  void showNormalAlert();
  // What a change of a check box does (the boxes call it).
  void onBoxChanged(const std::string& box, bool ticked);

  engine::ui::EditBox* getField(Field f) const { return fields_[f].get(); }
  engine::ui::CheckBox* getBox(const std::string& name) const;
  engine::Node* getSample() const { return sample_; }
  engine::Node* getWidget(const std::string& name) const;
  int getAlignIndex() const { return align_; }
  int getColorTarget() const { return colorTarget_; }

 private:
  void initLayout();
  void applyBox(const std::string& box, bool ticked);
  std::string inputText() const;
  std::string alignWord() const;

  std::shared_ptr<engine::Node> layout_;
  std::array<std::shared_ptr<engine::ui::EditBox>, kFieldCount> fields_;
  engine::Node* sample_ = nullptr;
  float maxWidth_ = 760, maxHeight_ = 0;
  int colorTarget_ = 0;
  int align_ = 0;
};

}  // namespace app::views
