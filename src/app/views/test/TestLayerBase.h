#pragma once
// Base of every debug panel and of the debug menu: a full-screen alert that takes every touch,
// a black backdrop, the title at the top left and "关闭" at the top right. Panels appear at
// once and the back key closes the topmost.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Types.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/views/public/AlertLayerBase.h"

namespace engine {
class Label;
namespace ui {
class EditBox;
}
}
namespace app::uikit {
class KVButton;
}
namespace app::views {
class KVSwitchButton;
}

namespace app::views {

class TestLayerBase;

// The first ancestor of the node (itself included) of that type. Handlers made in a constructor
// find their panel this way: the panel is not owned yet, so no weak handle to it can be made.
template <class T>
T* ancestorOf(engine::Node* node) {
  for (; node; node = node->getParent()) {
    if (auto* t = dynamic_cast<T*>(node)) return t;
  }
  return nullptr;
}
// Called with the menu or panel and the entry it was given.
using TestHandler = std::function<void(TestLayerBase& layer, const nlohmann::ordered_json& entry)>;

inline constexpr engine::Color4B kTestBackdrop{0, 0, 0, 200};
inline constexpr engine::Color4B kTestLabelColor{51, 133, 200, 255};

// A labelled input: the title at the left and a light-grey box holding the edit box `input`.
class TestInputNode : public engine::Node {
 public:
  engine::ui::EditBox* getInput() const { return input.get(); }
  std::shared_ptr<engine::ui::EditBox> input;
};
// A caption with the sliding switch right of it.
class TestSwitchNode : public engine::Node {
 public:
  KVSwitchButton* getSwitchButton() const { return switchButton.get(); }
  std::shared_ptr<KVSwitchButton> switchButton;
};
// Called on every change of the input's text.
using TestInputChanged = std::function<void(engine::ui::EditBox& input, const std::string& text)>;

class TestLayerBase : public AlertLayerBase {
 public:
  // `name` of the arguments is the title (none: no title).
  explicit TestLayerBase(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestLayerBase"; }

  void setCallBack(TestHandler handler) { handler_ = std::move(handler); }
  const TestHandler& getCallBack() const { return handler_; }
  const mvc::ViewArgs& getParams() const { return params_; }

  // Left-aligned, vertically centred system-font label.
  std::shared_ptr<engine::Label> newLabel(const std::string& text, float size = 26,
                                          engine::Color4B color = kTestLabelColor) const;
  // A button that is only its label, pressed scale 1.06.
  std::shared_ptr<uikit::KVButton> newButton(const std::string& text, float size = 26,
                                             engine::Color4B color = kTestLabelColor) const;
  // The same with offText normally and onText while selected; the caller flips it.
  std::shared_ptr<uikit::KVButton> newSwitchButton(const std::string& offText, const std::string& onText,
                                                   float size = 26, engine::Color4B color = kTestLabelColor) const;
  // A 26 pt caption (white unless a colour is given) and right of it the factory's sliding
  // switch, set to `on`; the node is as wide as both and as high as the switch.
  static std::shared_ptr<TestSwitchNode> newSwitchButtonEx(const std::string& text, bool on,
                                                           std::optional<engine::Color4B> color = std::nullopt);
  // An edit box without art, anchored at its left middle, red text, empty.
  static std::shared_ptr<engine::ui::EditBox> newEditbox(engine::Size size);
  // Title (38 pt, white unless a colour is given; none when empty), and 10 px to its right a
  // width x 58 box with the edit box; the node is the label's width + 10 + width by 58.
  static std::shared_ptr<TestInputNode> newInput(const std::string& title, float width, const std::string& text,
                                                 TestInputChanged onChange,
                                                 std::optional<engine::Color4B> labelColor = std::nullopt,
                                                 bool disabled = false);

 protected:
  // A second backdrop above the first, for panels that want theirs darker.
  void addBackdrop();

 private:
  mvc::ViewArgs params_;
  TestHandler handler_;
};

}  // namespace app::views
