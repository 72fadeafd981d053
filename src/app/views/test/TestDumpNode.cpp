/*
 * Turns a JSON table into captioned, indented text and shows it in a vertical scroll view.
 * `testDumpText` starts a `Dumper` at the root, whose `table` and `value` call each other down the
 * tree and share a list of the tables visited so far. The node's constructor reads size, captions
 * and data from its arguments, replaces tabs by spaces and fits the scrolling area to the label.
 */
#include "src/app/views/test/TestDumpNode.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ScrollView.h"
#include "src/app/ex/UpdateAgentFix.h"

namespace app::views {

namespace {

using json = nlohmann::ordered_json;

// Keeps a reference to the captions and pointers into the dumped data, so both must outlive it.
// One instance serves one dump, as its list of visited tables is not cleared.
class Dumper {
 public:
  explicit Dumper(const TestDumpLabels& labels) : labels_(labels) {}

  // Each line starts with a newline, so a nested table begins below its caption. With captions A
  // for "a" and B for "b", {"b": 1, "a": {"b": 2}} gives "A = ", then a tab and "B = 2", then "B =
  // 1". The depth must be at least 1, as one less is the number of tabs.
  std::string table(const json& t, int depth, const std::string& path) {
    written_.emplace_back(&t, path);
    std::vector<std::string> lines;
    auto line = [&](const std::string& key, const json& value) {
      auto caption = labels_.find(key);
      // A key without a caption is dropped before its value is visited, so tables below it are not
      // recorded for later references either.
      if (caption == labels_.end()) return;
      lines.push_back(std::string(static_cast<std::size_t>(depth - 1), '\t') + caption->second + " = " +
                      this->value(value, depth, path + key + "."));
    };
    if (t.is_object()) {
      for (const auto& [key, value] : t.items()) line(key, value);
    } else {
      // An array's keys are its positions, from 1.
      for (std::size_t i = 0; i < t.size(); ++i) line(std::to_string(i + 1), t[i]);
    }
    if (lines.empty()) return "";
    // A nested table's lines are part of its parent's string and move with it. Sorting follows the
    // visit, so a quoted path can point to a table that ends up further down.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const auto& l : lines) text += "\n" + l;
    return text;
  }

 private:
  std::string value(const json& v, int depth, const std::string& path) {
    if (v.is_object() || v.is_array()) {
      // Empty tables are all alike and say nothing; each is written where it is.
      for (const auto& [seen, seenPath] : written_) {
        // Compares whole contents. If "a" and "b" both hold {"x": 1} and "a" is visited first, the
        // line of "b" shows ".a." in quotes.
        if (!v.empty() && *seen == v) return "\"" + seenPath + "\"";
      }
      return table(v, depth + 1, path);
    }
    if (v.is_string()) {
      std::string out;
      for (char c : v.get_ref<const std::string&>()) {
        // Quotes inside a text are escaped, so a value that opens with a bare quote is a path to
        // another table.
        if (c == '"') out += '\\';
        out += c;
      }
      return out;
    }
    if (v.is_null()) return "nil";
    return v.dump();
  }

  const TestDumpLabels& labels_;
  std::vector<std::pair<const json*, std::string>> written_;
};

}  // namespace

std::string testDumpText(const json& data, const TestDumpLabels& labels) {
  if (!data.is_object() && !data.is_array()) return "";
  // The root's path is ".", and each step down adds the key and a point, so "b" inside "a" becomes
  // ".a.b.".
  return Dumper(labels).table(data, 1, ".");
}

TestDumpNode::TestDumpNode(const mvc::ViewArgs& args) {
  engine::Size size = engine::Director::getInstance().getWinSize();
  // Anything but an array of exactly two numbers leaves the window's size in place.
  if (args.is_object() && args.contains("size") && args["size"].is_array() && args["size"].size() == 2 &&
      args["size"][0].is_number() && args["size"][1].is_number()) {
    size = {args["size"][0].get<float>(), args["size"][1].get<float>()};
  }
  TestDumpLabels labels;
  if (args.is_object() && args.contains("labels") && args["labels"].is_object()) {
    for (const auto& [key, caption] : args["labels"].items()) {
      if (caption.is_string()) labels[key] = caption.get<std::string>();
    }
  }
  // The key is checked first because `operator[]` on a constant object must not be given a missing
  // key. Without data the value is null and the dump is empty.
  const json data = args.is_object() && args.contains("data") ? args["data"] : json();
  setContentSize(size);
  addChild(engine::LayerColor::create({211, 211, 211, 255}, size.width, size.height), 0);

  ex::TTFLabelParams p;
  // The font has no tab: each level is indented by spaces on screen.
  for (char c : testDumpText(data, labels) + "\n") {
    if (c == '\t') p.text += "    ";
    else p.text += c;
  }
  p.size = 16;
  p.color = ex::rgb(0, 0, 0);
  p.align = engine::TextHAlign::Left;
  // Ten less than the view's width, which leaves 5 on either side with the label placed at x 5.
  p.dimensions = {size.width - 10, 0};
  label_ = ex::newTTFLabel(p);
  label_->setAnchorPoint({0, 1});
  label_->setName("labDump");

  scroll_ = engine::ui::ScrollView::create();
  scroll_->setDirection(engine::ui::ScrollDirection::Vertical);
  scroll_->setContentSize(size);
  scroll_->setBounceEnabled(true);
  scroll_->setScrollBarEnabled(true);
  scroll_->setScrollBarWidth(4);
  scroll_->setScrollBarColor(engine::Color3B{255, 0, 0});
  scroll_->setScrollBarPositionFromCorner({2, 2});
  // As high as the label, and a short label sits at the top.
  const float height = std::max(size.height, label_->getContentSize().height);
  scroll_->setInnerContainerSize({size.width, height});
  // The label is anchored at its top left corner, so this puts its top at the top of the scrolling
  // area. In a view 200 high, a label of 120 gives an area of 200 and one of 500 gives 500.
  label_->setPosition(5, height);
  scroll_->getInnerContainer()->addChild(label_);
  scroll_->jumpToTop();
  addChild(scroll_, 1);
}

}  // namespace app::views
