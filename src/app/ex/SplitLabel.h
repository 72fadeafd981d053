#pragma once
// A label that types its text out.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/Node.h"

namespace engine {
class Label;
}  // namespace engine

namespace app::ex {

struct TTFLabelParams;

// Types a label's text out one character every kStepTime seconds. It lives on the label as a
// hidden child (so it goes when the label goes) and drives the label's own actions: stopping
// the label's actions stops the typing.
class SplitLabel : public engine::Node {
 public:
  static constexpr float kStepTime = 0.06f;
  static constexpr std::string_view kChildName = "splitLabel";

  SplitLabel() { setVisible(false); }
  const char* getClassName() const override { return "SplitLabel"; }

  // The typer of a label made by createSplitLabel, or null.
  static SplitLabel* of(const engine::Label& label);

  // Remembers the text and `done`, measures the full text and starts typing from one character.
  void setShowString(std::string text, std::function<void()> done = {});
  // Shows the characters typed so far and schedules the next; calls `done` at the end.
  void startShowString();
  // Shows the whole text at once and calls `done`.
  void skipAction();
  // The height of the full text, as measured by setShowString.
  float getHeight() const { return height_; }
  int shownCount() const { return shown_; }
  int characterCount() const { return static_cast<int>(chars_.size()); }

 private:
  engine::Label* label() const;
  void finish();

  std::vector<std::string> chars_;
  std::string text_;
  std::function<void()> done_;
  float height_ = 0;
  int shown_ = 0;
};

// The label (a new game label of `params` when none is given; null when neither is) with a
// typer attached; with a text the typing starts at once.
std::shared_ptr<engine::Label> createSplitLabel(std::shared_ptr<engine::Label> label,
                                                const TTFLabelParams* params = nullptr,
                                                std::optional<std::string> text = std::nullopt);

}  // namespace app::ex
