/*
 * Builds two test panels around scrolling grids and serves as the delegate that makes their cells.
 * Each constructor sizes and places its grids without filling them. The first onEnter then names
 * the panel as the grid's target and reloads, and from there the grid asks gridCellAtIndex for a
 * node by 1-based index. The button panel turns that index into a style and a column through the
 * rules in TestPanelRules, while the other panel serves its two grids from one cell method.
 */
#include "src/app/views/test/panels/TestGridPanels.h"

#include <algorithm>
#include <cstdio>

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "src/app/configs/ButtonConfig.h"
#include "src/app/ex/RandomEx.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/uikit/button/ButtonHelper.h"
#include "src/app/views/test/panels/TestPanelRules.h"
#include "src/app/views/test/panels/TestPanelWidgets.h"

namespace app::views {

namespace {

// Copies the grid's position and content size once, so it must run after the grid has been placed;
// a grid moved later leaves its backdrop behind.
std::shared_ptr<engine::LayerColor> backdropFor(const uikit::GridViewLayer& grid) {
  auto back = engine::LayerColor::create({100, 100, 100, 200}, grid.getContentSize().width, grid.getContentSize().height);
  back->setPosition(grid.getPosition());
  return back;
}

}  // namespace

// ---- Button styles ----

TestButtonLayer::TestButtonLayer(const mvc::ViewArgs& args) : TestLayerBase(args) {
  engine::Size win = engine::Director::getInstance().getWinSize();
  grid_ = uikit::GridViewLayer::create();
  // Under the title and the close button.
  grid_->setSize({win.width, win.height - 80});
  grid_->setColumn(5);
  // One row of five cells for each style, so a table of 12 styles gives 60 cells. The 5 must agree
  // with the divisor in buttonCellAt.
  grid_->setCellNumber(5 * static_cast<int>(BottonConfig.size()));
  // Five columns across the screen with their gaps and margins.
  grid_->setCellSize({(win.width - 4) / 5 - 2, 100});
  grid_->setCellPaddingSize({2, 2});
  grid_->setViewPaddingRect({2, 2, 2, 2});
  grid_->setIsFillTopDown(true);
  addChild(grid_, 5);
}

void TestButtonLayer::onEnter() {
  TestLayerBase::onEnter();
  // A panel that is entered again keeps its cells and does not reload; the base onEnter above
  // still runs each time.
  if (loaded_) return;
  loaded_ = true;
  grid_->setTarget(this);
  grid_->reloadView();
}

// Index 7 becomes style 1, column 2: the second style with its first spaced title. An index whose
// style lies past the end of the table yields null instead of reading outside it.
std::shared_ptr<engine::Node> TestButtonLayer::gridCellAtIndex(uikit::GridViewLayer& grid, int index) {
  const testpanels::ButtonCell at = testpanels::buttonCellAt(index);
  if (at.style < 0 || at.style >= static_cast<int>(BottonConfig.size())) return nullptr;
  const ButtonStyle& style = BottonConfig[static_cast<std::size_t>(at.style)];
  engine::Size size = grid.getCellSize();
  auto cell = std::make_shared<engine::Node>();
  cell->setContentSize(size);
  cell->addChild(engine::LayerColor::create({151, 151, 151, 255}, size.width, size.height), 0);
  // Column 1 shows the id of the style, which is why buttonColumnTitle has nothing to offer for
  // that column.
  const std::string title = at.column == 1 ? std::to_string(style.id) : testpanels::buttonColumnTitle(at.column);
  auto button = uikit::createButtonWithConfig(uikit::buttonConfigFromStyle(style), title, std::nullopt, false);
  button->setAnchorPoint({0.5f, 0.5f});
  // Raised by 20 to leave room for the caption. In a cell 100 high the centre is at 70 and the
  // scale below limits the height to 56, so the button stays between 42 and 98.
  button->setPosition(size.width / 2, size.height / 2 + 20);
  // Read before scaling, so the caption reports the unscaled size. The check for positive sides
  // also keeps the scale from dividing by zero.
  engine::Size b = button->getContentSize();
  // Drawn smaller when the cell is narrower than the button; the label gives its real size.
  if (b.width > 0 && b.height > 0) button->setScale(std::min({1.0f, (size.width - 4) / b.width, (size.height - 44) / b.height}));
  cell->addChild(button, 1);
  char text[96];
  std::snprintf(text, sizeof text, "%s。宽%d, 高%d", testpanels::buttonColumnDescription(at.column), static_cast<int>(b.width),
                static_cast<int>(b.height));
  ex::TTFLabelParams p;
  p.text = text;
  p.size = 18;
  p.color = engine::Color4B{0, 0, 0, 255};
  p.align = engine::TextHAlign::Center;
  p.dimensions = {size.width - 4, 0};  // two lines in a narrow cell
  auto label = ex::newTTFLabel(p);
  label->setAnchorPoint({0.5f, 0});
  label->setName("labSize");
  label->setPosition(size.width / 2, 2);
  cell->addChild(label, 2);
  return cell;
}

// ---- Grids ----

TestGridLayer::TestGridLayer(const mvc::ViewArgs& args) : TestLayerBase(args) {
  engine::Size win = engine::Director::getInstance().getWinSize();
  // Settings common to both grids; the caller adds the fixed column or row count, which decides
  // the direction of growth.
  auto make = [](engine::Size size) {
    auto grid = uikit::GridViewLayer::create();
    grid->setSize(size);
    grid->setCellNumber(kCells);
    grid->setCellSize({88, 44});
    grid->setCellPaddingSize({10, 10});
    grid->setViewPaddingRect({10, 10, 10, 10});
    grid->setIsFillTopDown(true);
    grid->setIsFillLeftRight(true);
    return grid;
  };
  // Wide enough for exactly three columns: margins of 10 + 10 and three cells of 88 with a gap of
  // 10 make 314.
  vertical_ = make({10 + 10 + 3 * (88 + 10), win.height * 0.8f});
  vertical_->setColumn(3);
  vertical_->setAutoEnableScroll(true);
  vertical_->setPosition(win.width / 4 - vertical_->getContentSize().width / 2,
                         win.height / 2 - vertical_->getContentSize().height / 2);
  // The same sum for three rows of 44: 20 + 3 * 54 = 182.
  sideways_ = make({win.width * 0.4f, 10 + 10 + 3 * (44 + 10)});
  sideways_->setRow(3);
  sideways_->setAutoEnableScroll(false);
  sideways_->setPosition(win.width * 3 / 4 - sideways_->getContentSize().width / 2,
                         win.height / 2 - sideways_->getContentSize().height / 2);
  // Runs after both setPosition calls because backdropFor copies the position. Order 4 keeps the
  // backdrops under the grids at 5.
  for (auto* grid : {vertical_.get(), sideways_.get()}) {
    addChild(backdropFor(*grid), 4);
  }
  addChild(vertical_, 5);
  addChild(sideways_, 5);
}

void TestGridLayer::onEnter() {
  TestLayerBase::onEnter();
  if (loaded_) return;
  loaded_ = true;
  for (auto* grid : {vertical_.get(), sideways_.get()}) {
    grid->setTarget(this);
    // Starts from cell 25 of 50, so there are cells to scroll to on both sides.
    grid->reloadView(kOpenAt);
  }
}

// Serves both grids alike, taking the size from whichever one asks. The colour is drawn anew per
// call, so a cell that is built again changes colour while its number stays.
std::shared_ptr<engine::Node> TestGridLayer::gridCellAtIndex(uikit::GridViewLayer& grid, int index) {
  engine::Size size = grid.getCellSize();
  auto colour = [] { return static_cast<uint8_t>(ex::randomInt(1, 255)); };
  // The colour layer lies beside the caption, not above it: it would tint what it holds.
  auto face = std::make_shared<engine::Node>();
  face->setContentSize(size);
  face->addChild(engine::LayerColor::create({colour(), colour(), colour(), 255}, size.width, size.height));
  auto label = testpanels::panelLabel(std::to_string(index), 24, {255, 255, 255, 255}, {0.5f, 0.5f});
  label->setPosition(size.width / 2, size.height / 2);
  face->addChild(label);
  // Taps do nothing; the button only shows its press, and the grid still scrolls under it.
  return uikit::createScaleButton(face, 1.06f, size, false);
}

}  // namespace app::views
