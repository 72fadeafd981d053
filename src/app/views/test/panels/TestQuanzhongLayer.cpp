/*
 * Lays out five weight fields with a tally beside each and three buttons that start a series of
 * draws. A click finds the panel through the button's parents and calls test, which parses the
 * fields, draws through drawWeighted and writes the tallies back. Field, weight and tally belong
 * together by their index alone.
 */
#include "src/app/views/test/panels/TestQuanzhongLayer.h"

#include <cstdio>

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/ui/EditBox.h"
#include "src/app/uikit/button/KVButton.h"
#include "src/app/views/test/panels/TestPanelRules.h"
#include "src/app/views/test/panels/TestPanelWidgets.h"

namespace app::views {

namespace {

constexpr engine::Color4B kWhite{255, 255, 255, 255};
constexpr engine::Size kInputBox{100, 38};

std::string tallyText(int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "x %d次", n);
  return buf;
}

}  // namespace

TestQuanzhongLayer::TestQuanzhongLayer(const mvc::ViewArgs& args) : TestLayerBase(args) {
  engine::Size win = engine::Director::getInstance().getWinSize();
  // These add up to 100, so each starting weight reads as a percentage; the two zeros show
  // categories without weight.
  static const char* const initial[kCategories] = {"10", "80", "10", "0", "0"};
  const float inputX = 180;
  const float top = win.height - 160;
  for (int i = 0; i < kCategories; ++i) {
    const float y = top - 80.0f * static_cast<float>(i);
    auto name = testpanels::panelLabel("类别" + std::to_string(i + 1), 32, kWhite, {1, 0.5f});
    name->setPosition(inputX - 10, y);
    addChild(name, 5);
    auto box = engine::LayerColor::create({200, 200, 200, 255}, kInputBox.width, kInputBox.height);
    // A colour layer is placed by its lower left corner, so half the height is taken off to centre
    // it on the row. The input inside uses the coordinates of the box.
    box->setPosition(inputX, y - kInputBox.height / 2);
    addChild(box, 5);
    auto input = testpanels::newPanelEditbox({kInputBox.width - 4, kInputBox.height - 2});
    input->setMaxLength(5);
    input->setText(initial[i]);
    input->setName("inputWeight" + std::to_string(i + 1));
    input->setPosition(2, kInputBox.height / 2);
    box->addChild(input);
    inputs_[static_cast<std::size_t>(i)] = input;
    auto result = testpanels::panelLabel(tallyText(0), 32, kWhite);
    result->setPosition(inputX + kInputBox.width + 10, y);
    addChild(result, 5);
    results_[static_cast<std::size_t>(i)] = result;
  }
  struct Draw {
    const char* title;
    int count;
  };
  const Draw draws[] = {{"选择一次", 1}, {"选择100次", 100}, {"选择1000次", 1000}};
  for (int i = 0; i < 3; ++i) {
    auto button = newButton(draws[i].title, 40, kWhite);
    button->setName("btnDraw" + std::to_string(draws[i].count));
    button->setAnchorPoint({0, 0.5f});
    // Starts below the five rows: top - 400, then 70 further down for each button.
    button->setPosition(60, top - 80.0f * kCategories - 70.0f * static_cast<float>(i));
    const int count = draws[i].count;
    // The count is captured by value because draws ends with the constructor. The panel is looked
    // up at the click, as panelOf explains.
    button->setClickedListener([count](uikit::KVButton& b, bool) {
      if (auto* layer = testpanels::panelOf<TestQuanzhongLayer>(&b)) layer->test(count);
    });
    addChild(button, 5);
  }
}

void TestQuanzhongLayer::test(int count) {
  std::vector<std::int64_t> weights;
  for (const auto& input : inputs_) weights.push_back(testpanels::weightFromText(input->getText()));
  const std::vector<int> tallies = testpanels::drawWeighted(weights, count);
  // drawWeighted returns one tally per weight and there is one weight per input, so tallies has an
  // entry for each result label.
  for (std::size_t i = 0; i < results_.size(); ++i) results_[i]->setString(tallyText(tallies[i]));
}

}  // namespace app::views
