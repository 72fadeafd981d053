#pragma once
// Stand-ins for the launcher's view base and click handling until they exist: a view that holds
// its layout node weakly and finds its children by name, and a click hook on a widget.
#include <functional>
#include <memory>
#include <string_view>

#include "engine/layout/LayoutLookup.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/WeakRef.h"
#include "engine/ui/Widget.h"

namespace launch {

class Mediator {
 public:
  explicit Mediator(engine::Node* component) : component_(component) {}
  virtual ~Mediator() = default;
  Mediator(const Mediator&) = delete;
  Mediator& operator=(const Mediator&) = delete;
  engine::Node* getComponent() const { return component_.get(); }
  engine::Node* findViewByName(std::string_view name) const {
    engine::Node* c = component_.get();
    return c ? engine::findChildBreadthFirst(*c, name) : nullptr;
  }
  void setVisible(bool on) {
    if (engine::Node* c = component_.get()) c->setVisible(on);
  }
  bool isVisible() const {
    engine::Node* c = component_.get();
    return c && c->isVisible();
  }

 protected:
  virtual void onCleanup() {}

 private:
  engine::WeakRef<engine::Node> component_;
};

inline void setClickHandler(engine::Node* node, std::function<void()> fn) {
  auto* widget = dynamic_cast<engine::ui::Widget*>(node);
  if (!widget) return;
  widget->setTouchEnabled(true);
  widget->addClickEventListener([fn = std::move(fn)](engine::ui::Widget*) { fn(); });
}

// A text label in the launcher's font when the package has it.
inline std::shared_ptr<engine::Label> launchTTFLabel(const std::string& text, float size, engine::Color4B colour,
                                                    engine::Size dimensions, engine::TextHAlign h,
                                                    engine::TextVAlign v) {
  const bool font = engine::FileUtils::getInstance().isFileExist("fonts/font_use.ttf");
  auto label = engine::Label::create(text, font ? "fonts/font_use.ttf" : "", size);
  label->setTextColor(colour);
  if (dimensions.width > 0 || dimensions.height > 0) label->setDimensions(dimensions.width, dimensions.height);
  label->setAlignment(h, v);
  return label;
}

}  // namespace launch
