/*
 * Turns tagged text into engine nodes, one per character, run or picture, and arranges them in
 * lines. setString parses the text, has a builder make the nodes of each segment, adds them to
 * container_ and ends in layout, which breaks, measures and places the lines. allNodes_ keeps the
 * nodes alive in text order while lines_ holds plain pointers to them, so both must be cleared
 * together. The typewriter switches visibility through actions on the label itself; the fade-in
 * changes opacity through actions on each node.
 */
#include "src/app/uikit/richlabel/RichLabel.h"

#include <algorithm>
#include <cassert>

#include "engine/base/LineBreakRules.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/actions/Actions.h"

namespace app::uikit {

namespace {

constexpr std::string_view kTag = "RichLabel";
constexpr float kTypewriterStep = 0.05f;
constexpr float kFadeInTime = 0.2f;
constexpr float kNoLimit = 999999999999.0f;

// Share of the free width that goes to the left of a line. Only an unknown word gives no value,
// and the constructor then keeps the ratio already in defaults_.
std::optional<float> alignRatioX(const std::variant<std::monostate, engine::TextHAlign, std::string>& a) {
  if (std::holds_alternative<std::monostate>(a)) return 0.0f;
  if (auto* c = std::get_if<engine::TextHAlign>(&a)) {
    return *c == engine::TextHAlign::Left ? 0.0f : *c == engine::TextHAlign::Center ? 0.5f : 1.0f;
  }
  const auto& w = std::get<std::string>(a);
  if (w == "左对齐") return 0.0f;
  if (w == "居中") return 0.5f;
  if (w == "右对齐") return 1.0f;
  return std::nullopt;
}

// y grows upwards, so top is 1 and bottom is 0. placeLine uses the ratio both as each element's
// anchor and as the height in the line where that anchor sits.
std::optional<float> alignRatioY(const std::variant<std::monostate, engine::TextVAlign, std::string>& a) {
  if (std::holds_alternative<std::monostate>(a)) return 0.5f;
  if (auto* c = std::get_if<engine::TextVAlign>(&a)) {
    return *c == engine::TextVAlign::Top ? 1.0f : *c == engine::TextVAlign::Center ? 0.5f : 0.0f;
  }
  const auto& w = std::get<std::string>(a);
  if (w == "顶部对齐") return 1.0f;
  if (w == "居中") return 0.5f;
  if (w == "底部对齐") return 0.0f;
  return std::nullopt;
}

const engine::Label* asText(const engine::Node* node) { return dynamic_cast<const engine::Label*>(node); }

// The text of a text element; pictures have none.
std::string_view textOf(const engine::Node* node) {
  auto* text = asText(node);
  return text ? std::string_view(text->getString()) : std::string_view();
}

bool isLineBreak(const engine::Node* node) {
  auto* text = asText(node);
  return text && text->getString() == "\n";
}

bool holdsLineBreak(const engine::Node* node) {
  auto* text = asText(node);
  return text && text->getString().find('\n') != std::string::npos;
}

}  // namespace

RichLabel::RichLabel(const RichLabelOptions& o) : container_(engine::Node::create()) {
  if (o.fontName) defaults_.fontName = *o.fontName;
  if (o.fontSize) defaults_.fontSize = *o.fontSize;
  if (o.fontColor) defaults_.fontColor = *o.fontColor;
  defaults_.lineSpace = o.lineSpace.value_or(0);
  defaults_.charSpace = o.charSpace.value_or(0);
  defaults_.shadow = o.shadow;
  maxWidth_ = o.maxWidth.value_or(0);
  if (auto x = alignRatioX(o.align)) {
    defaults_.alignX = *x;
  } else {
    engine::log(engine::LogLevel::Warning, kTag, "RichLabel:ctor() - invalid params.align " + std::get<std::string>(o.align));
  }
  if (auto y = alignRatioY(o.valign)) {
    defaults_.alignY = *y;
  } else {
    engine::log(engine::LogLevel::Warning, kTag, "RichLabel:ctor() - invalid params.valign " + std::get<std::string>(o.valign));
  }
  addChild(container_);
  Node::setAnchorPoint({0, 1});
  // The elements are children of container_, so both levels must cascade for opacity and colour
  // set on the label to reach them.
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  container_->setCascadeOpacityEnabled(true);
  container_->setCascadeColorEnabled(true);
}

std::shared_ptr<RichLabel> RichLabel::create(const RichLabelOptions& options) {
  return std::make_shared<RichLabel>(options);
}

void RichLabel::clearElements() {
  for (auto& node : allNodes_) node->removeFromParent();
  allNodes_.clear();
  segments_.clear();
  segmentNodes_.clear();
  lines_.clear();
}

void RichLabel::setString(std::string_view text) {
  // hasText_ tells a label that never got a text from one showing an empty text, so a first empty
  // string still goes through layout. A type changed by setDefaultLabelType does not rebuild the
  // same text either.
  if (hasText_ && text == currentText_) return;
  if (hasText_) clearElements();
  hasText_ = true;
  currentText_ = std::string(text);
  segments_ = labelparser::parse(currentText_, static_cast<DefaultLabelType>(defaultType_));
  for (const auto& seg : segments_) {
    Elements built;
    if (const auto* builder = findElementBuilder(seg.labelname)) {
      built = (*builder)(seg, defaults_);
    } else {
      // Skipped alone: one unknown tag must not blank a whole mail or alert.
      engine::log(engine::LogLevel::Warning, kTag, "RichLabel# not support label " + seg.labelname);
    }
    for (auto& node : built) {
      container_->addChild(node);
      allNodes_.push_back(node);
    }
    // An unknown tag stores an empty entry, which keeps the numbering of segments_:
    // getElementsWithGroup finds segment 3 at index 2 even when segment 2 was left out.
    segmentNodes_.push_back(std::move(built));
  }
  layout();
}

engine::Node* RichLabel::getElementWithIndex(int index) const {
  if (index < 1 || index > static_cast<int>(allNodes_.size())) return nullptr;
  return allNodes_[static_cast<std::size_t>(index - 1)].get();
}

std::vector<engine::Node*> RichLabel::getElementsWithLetter(std::string_view text) const {
  std::vector<engine::Node*> out;
  for (const auto& node : allNodes_) {
    if (auto* t = asText(node.get()); t && t->getString() == text) out.push_back(node.get());
  }
  return out;
}

std::vector<engine::Node*> RichLabel::getElementsWithGroup(int segment) const {
  std::vector<engine::Node*> out;
  if (segment < 1 || segment > static_cast<int>(segmentNodes_.size())) return out;
  for (const auto& node : segmentNodes_[static_cast<std::size_t>(segment - 1)]) out.push_back(node.get());
  return out;
}

void RichLabel::walkElements(const std::function<bool(engine::Node*, int)>& visitor) const {
  assert(visitor);
  for (std::size_t i = 0; i < allNodes_.size(); ++i) {
    if (visitor(allNodes_[i].get(), static_cast<int>(i) + 1)) return;
  }
}

void RichLabel::breakLines() {
  lines_.clear();
  for (int i = 1; i <= 3; ++i) lines_[i];
  const float limit = maxWidth_ > 0 ? maxWidth_ : kNoLimit;
  int line = 1, count = 0;
  float running = 0;
  for (const auto& node : allNodes_) {
    float w = node->getBoundingBox().size.width;
    ++count;
    running += w;
    // Gaps lie only between elements, hence count - 1. With a limit of 100, a charSpace of 2 and
    // elements 33 wide, two take 66 + 2 = 68 and fit, while a third makes 99 + 4 = 103 and goes to
    // the next line.
    bool overflowed = running + static_cast<float>(count - 1) * defaults_.charSpace > limit;
    if (overflowed) {
      // Closing punctuation does not start the new line and an opening bracket does not end
      // the old one: elements move down with it, the old line keeping at least one.
      std::vector<engine::Node*>& old = lines_[line];
      std::vector<engine::Node*> carried;
      auto first = [&] { return carried.empty() ? node.get() : carried.front(); };
      // Each pass looks again at the new border, so a chain of closing marks moves as a whole. If
      // the old line holds A and B and the current element is a comma, B moves down and the new
      // line reads B, comma.
      while (old.size() > 1 &&
             (engine::isLineStartProhibited(engine::firstCodePoint(textOf(first()))) ||
              engine::isLineEndProhibited(engine::lastCodePoint(textOf(old.back()))))) {
        carried.insert(carried.begin(), old.back());
        old.pop_back();
      }
      ++line;
      running = w;
      count = 1;
      for (engine::Node* moved : carried) {
        lines_[line].push_back(moved);
        running += moved->getBoundingBox().size.width;
        ++count;
      }
    }
    lines_[line].push_back(node.get());
    // A break that overflowed has already opened a new line and stays on it. Otherwise it ends the
    // line it stands on, so a blank row still holds one element.
    if (!overflowed && isLineBreak(node.get())) {
      ++line;
      running = 0;
      count = 0;
    }
  }
}

RichLabel::LineBox RichLabel::measureLine(const std::vector<engine::Node*>& line) const {
  LineBox box;
  for (auto* node : line) box.height = std::max(box.height, node->getBoundingBox().size.height);
  if (line.empty()) return box;
  const float cs = defaults_.charSpace;
  if (defaultType_ == DEFAULT_TYPE_DIV1) {
    // A run holding line breaks forms several rows: the line is as wide as its widest row.
    float running = 0, widest = 0;
    for (auto* node : line) {
      // Each element adds its gap, so a row ends with one too many, taken off once after the loop.
      // Widths 40 and 30, a break in the second, then 50, with charSpace 2, give rows of 74 and
      // 52, so the line is 74 - 2 = 72 wide.
      running += node->getBoundingBox().size.width + cs;
      if (holdsLineBreak(node)) {
        widest = std::max(widest, running);
        running = 0;
      }
    }
    box.width = std::max(widest, running) - cs;
  } else {
    for (auto* node : line) box.width += node->getBoundingBox().size.width;
    box.width += cs * static_cast<float>(line.size() - 1);
  }
  return box;
}

void RichLabel::placeLine(const std::vector<engine::Node*>& line, float startX, float top, float height) const {
  const float ry = defaults_.alignY;
  // This height matches the element anchor, so tops, centres or bottoms line up. For top 100,
  // height 20 and ratio 0.5 it is 100 - 10 = 90.
  const float baseY = top - (1 - ry) * height;
  float x = startX;
  int row = 0;
  for (auto* node : line) {
    float w = node->getBoundingBox().size.width;
    node->engine::Node::setAnchorPoint({0.5f, ry});
    float y = baseY;
    if (defaultType_ == DEFAULT_TYPE_DIV1) y -= static_cast<float>(row) * node->getContentSize().height;
    node->setPosition(x + w / 2, y);
    x += w + defaults_.charSpace;
    if (defaultType_ == DEFAULT_TYPE_DIV1 && holdsLineBreak(node)) {
      ++row;
      x = startX;
    }
  }
}

void RichLabel::layout() {
  breakLines();
  std::vector<LineBox> boxes;
  float width = 0, height = 0;
  for (const auto& [number, line] : lines_) {
    boxes.push_back(measureLine(line));
    width = std::max(width, boxes.back().width);
    height += boxes.back().height + defaults_.lineSpace;
  }
  height -= defaults_.lineSpace;
  currentWidth_ = std::max(width, 0.0f);
  currentHeight_ = height;
  setContentSize({currentWidth_, currentHeight_});
  container_->setPosition(0, 0);

  float top = currentHeight_;
  std::size_t i = 0;
  for (const auto& [number, line] : lines_) {
    const LineBox& box = boxes[i++];
    // Lines align within the widest line, not within maxWidth_. In a label 200 wide, a line of 120
    // starts at 40 when centred and at 80 when right-aligned.
    placeLine(line, defaults_.alignX * (currentWidth_ - box.width), top, box.height);
    top -= box.height + defaults_.lineSpace;
  }
}

void RichLabel::setMaxWidth(float width) {
  maxWidth_ = width;
  if (hasText_) layout();
}

void RichLabel::setAnchorPoint(engine::Vec2 anchor) {
  Node::setAnchorPoint(anchor);
  if (hasText_) layout();
}

int RichLabel::getLinesCount() const {
  if (lines_.empty()) return 0;
  int highest = lines_.rbegin()->first;
  // An entry above 3 exists because an element was put there, so the highest number is the count.
  // Entries 1 to 3 are created empty by breakLines, so there only filled lines count.
  if (highest > 3) return highest;
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [](const auto& l) { return !l.second.empty(); }));
}

float RichLabel::getLineHeight(int line) const {
  auto it = lines_.find(line);
  return it == lines_.end() ? 0 : measureLine(it->second).height;
}

engine::Node* RichLabel::getElementWithRowCol(int line, int column) const {
  auto it = lines_.find(line);
  if (it == lines_.end() || column < 1 || column > static_cast<int>(it->second.size())) return nullptr;
  return it->second[static_cast<std::size_t>(column - 1)];
}

void RichLabel::walkLineElements(const std::function<bool(engine::Node*, int, int)>& visitor) const {
  assert(visitor);
  for (const auto& [number, line] : lines_) {
    for (std::size_t c = 0; c < line.size(); ++c) {
      if (visitor(line[c], number, static_cast<int>(c) + 1)) return;
    }
  }
}

void RichLabel::setShowString(std::string_view text, ShowCallback done) {
  callback_ = std::move(done);
  curLen_ = 1;
  stopAllActions();
  setVisible(false);
  setString(text);
  setVisible(true);
  startShowString();
}

// Shows the first curLen_ elements and schedules the next step, so 40 elements take 39 * 0.05 =
// 1.95 s when started at one. An empty text completes at once, inside the call.
void RichLabel::startShowString() {
  stopAllActions();
  for (std::size_t i = 0; i < allNodes_.size(); ++i) allNodes_[i]->setVisible(i < curLen_);
  if (curLen_ < allNodes_.size()) {
    runAction(engine::Sequence::create(engine::DelayTime::create(kTypewriterStep), engine::CallFunc::create([this] {
                                         ++curLen_;
                                         startShowString();
                                       })));
  } else if (callback_) {
    auto done = callback_;  // the callback may set a new text
    done(false);
  }
}

void RichLabel::skipAction() {
  stopAllActions();
  curLen_ = allNodes_.size();
  for (auto& node : allNodes_) node->setVisible(true);
  if (callback_) {
    auto done = callback_;
    done(true);
  }
}

void RichLabel::playAnimation(float speed, RevealCallback onReveal) {
  if (animationCounter_ > 0) return;
  if (speed <= 0) speed = 15;
  int k = 0;
  walkLineElements([&](engine::Node* node, int line, int column) {
    node->setOpacity(0);
    // Counts the elements still to finish; the last action of each takes one off, so
    // isAnimationPlaying turns false after the last fade.
    ++animationCounter_;
    ++k;
    // The delay grows with k: at speed 15 the 30th element waits 2 s, then is reported to onReveal
    // and fades in.
    node->runAction(engine::Sequence::create(
        engine::DelayTime::create(static_cast<float>(k) / speed), engine::CallFunc::create([onReveal, node, line, column] {
          if (onReveal) onReveal(node, line, column);
        }),
        engine::FadeIn::create(kFadeInTime), engine::CallFunc::create([this] {
          if (animationCounter_ > 0) --animationCounter_;
        })));
    return false;
  });
}

// Stopping a node's actions also drops the step that would lower the counter, so it is set to 0
// here. Full opacity restores nodes caught before or during their fade.
void RichLabel::stopAnimation() {
  animationCounter_ = 0;
  for (auto& node : allNodes_) {
    node->stopAllActions();
    node->setOpacity(255);
  }
}

}  // namespace app::uikit
