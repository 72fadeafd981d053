#pragma once
// A scrolling text view of a table: one line per key that has a caption in the view's label
// map, nested tables indented by a tab per level, the lines of a table sorted, and a table met
// again written only as the path where it was first written.
#include <map>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/Types.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/NodeBase.h"

namespace engine {
class Label;
namespace ui {
class ScrollView;
}
}  // namespace engine

namespace app::views {

// Key -> caption. Keys without a caption are left out of the dump.
using TestDumpLabels = std::map<std::string, std::string>;

// The dump of `data`: empty when no key of it has a caption, else an empty first line and then
// the sorted lines. A table equal to one written already stands as its path in double quotes
// ("." and each key with a "." on the way down to it): a table read from a file holds no shared
// parts, so equal is the nearest this can come to "the same".
std::string testDumpText(const nlohmann::ordered_json& data, const TestDumpLabels& labels);

class TestDumpNode : public mvc::NodeBase {
 public:
  // `size` {width, height} (the screen's when absent), `data` the table; `labels` the captions
  // {key: caption} (none: the game's own parameter captions, which it does not have, so empty).
  explicit TestDumpNode(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestDumpNode"; }

  engine::Label* getLabel() const { return label_.get(); }
  engine::ui::ScrollView* getScrollView() const { return scroll_.get(); }

 private:
  std::shared_ptr<engine::Label> label_;
  std::shared_ptr<engine::ui::ScrollView> scroll_;
};

}  // namespace app::views
