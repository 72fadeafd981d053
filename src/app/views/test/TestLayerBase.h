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
}
namespace app::uikit {
class KVButton;
}

namespace app::views {

class TestLayerBase;
// Called with the menu or panel and the entry it was given.
using TestHandler = std::function<void(TestLayerBase& layer, const nlohmann::ordered_json& entry)>;

inline constexpr engine::Color4B kTestBackdrop{0, 0, 0, 200};
inline constexpr engine::Color4B kTestLabelColor{51, 133, 200, 255};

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

 protected:
  // A second backdrop above the first, for panels that want theirs darker.
  void addBackdrop();

 private:
  mvc::ViewArgs params_;
  TestHandler handler_;
};

}  // namespace app::views
