#pragma once
// The area selector: a strip at the bottom of its parent that steps through a list of areas
// and closes with "确定", telling its target. It keeps the chosen area; it neither stores nor
// sends it.
//
// Made with {`areas`: list of names (a short list of our own when none is given), `index`:
// 1-based start}.
#include <memory>
#include <string>
#include <vector>

#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/NodeBase.h"

namespace engine {
class Label;
}

namespace app::views {

// Whoever opened the selector; told when it closes.
class AreaSelectTarget {
 public:
  virtual ~AreaSelectTarget() = default;
  virtual void closeOnClicked() = 0;
};

class AreaSelectNode : public mvc::NodeBase {
 public:
  static constexpr float kWidth = 600;
  static constexpr float kHeight = 220;

  explicit AreaSelectNode(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "AreaSelectNode"; }

  // Held weakly by the caller's promise: the target outlives the node (it holds it).
  void setTarget(AreaSelectTarget* target) { target_ = target; }
  AreaSelectTarget* getTarget() const { return target_; }

  // One step back or on; the list wraps at both ends.
  void frontOnClicked();
  void nextOnClicked();
  void closeOnClicked();

  const std::vector<std::string>& getAreas() const { return areas_; }
  // The chosen area; empty for an empty list.
  std::string getArea() const;

 private:
  void refresh();

  std::vector<std::string> areas_;
  int index_ = 0;  // 0-based
  AreaSelectTarget* target_ = nullptr;
  std::shared_ptr<engine::Label> label_;
};

}  // namespace app::views
