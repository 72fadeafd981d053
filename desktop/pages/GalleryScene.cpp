/*
 * Shows the engine's interface controls on one screen and reports what is tapped or dragged in a
 * status line. The first onEnter builds the screen: sprite sheets first, then the layout that uses
 * their frames, then the animated, video and table controls that code puts into host nodes of the
 * layout. Tap handlers are attached last, so that the walk over the tree also meets the controls
 * added in code. If the layout does not load, a message takes its place.
 */
#include "GalleryScene.h"

#include <nlohmann/json.hpp>

#include "engine/art/SpriteFrameCache.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/LayoutLookup.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventListenerKeyboard.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/actions/Actions.h"
#include "engine/ui/Animate.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutKinds.h"
#include "engine/ui/ScrollLayoutKinds.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Text.h"
#include "engine/ui/VideoPlayer.h"

namespace desktop {

using namespace engine;

namespace {

// The layout names the sheets its frames come from, under "sheets"; the loader ignores that key.
void loadSheets() {
  std::string text = FileUtils::getInstance().getStringFromFile(LayoutLoader::fileNameFor(kGalleryLayout));
  // With exceptions turned off, malformed text gives a discarded value. That, or a missing
  // "sheets" array, ends the function quietly with no sheets loaded.
  ordered_json doc = ordered_json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.contains("sheets") || !doc["sheets"].is_array()) return;
  for (const auto& sheet : doc["sheets"])
    if (sheet.is_string()) SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet.get<std::string>());
}

// The table and the cells both take their size from here, so row spacing and drawing stay in step.
constexpr Size kCellSize{144, 28};

}  // namespace

// Twenty rows of alternating colour, cells reused as they scroll.
class GalleryScene::TableSource final : public ui::TableViewDataSource {
 public:
  Size cellSizeForTable(ui::TableView*) override { return kCellSize; }
  long numberOfCellsInTableView(ui::TableView*) override { return 20; }
  std::shared_ptr<ui::TableViewCell> tableCellAtIndex(ui::TableView* table, long idx) override {
    auto cell = table->dequeueCell();
    // No cell is free for reuse, so one is built. What is set in this block is the same for every
    // row.
    if (!cell) {
      cell = ui::TableViewCell::create();
      cell->setContentSize(kCellSize);
      // Two units less than the cell, 26 of 28, which leaves a gap between rows.
      auto band = LayerColor::create({0, 0, 0, 255}, kCellSize.width, kCellSize.height - 2);
      band->setName("band");
      cell->addChild(band);
      auto label = Label::create("", "", 16);
      label->setName("label");
      label->setAnchorPoint({0.5f, 0.5f});
      label->setPosition(kCellSize.width / 2, kCellSize.height / 2);
      cell->addChild(label);
    }
    // Whatever depends on idx must be set here, outside the block above, or a reused cell would
    // still show its former row. Index 0 gets the green band and the number 1.
    auto* band = cell->getChildByName("band");
    band->setColor(idx % 2 ? Color3B{70, 90, 120} : Color3B{90, 120, 90});
    static_cast<Label*>(cell->getChildByName("label"))->setString("单元格 Cell " + std::to_string(idx + 1));
    return cell;
  }
};

std::shared_ptr<GalleryScene> GalleryScene::create() { return std::make_shared<GalleryScene>(); }

// Defined here, where TableSource is a complete type, as destroying the owned source requires.
GalleryScene::~GalleryScene() = default;

void GalleryScene::onEnter() {
  Scene::onEnter();
  // A scene can be entered more than once; the flag keeps a second entry from adding all the
  // controls again.
  if (!built_) build();
  built_ = true;
}

void GalleryScene::build() {
  loadSheets();

  LayoutResult layout = LayoutLoader::getInstance().load(kGalleryLayout);
  if (!layout) {
    auto missing = Label::create("找不到控件布局 Gallery layout missing", "", 24);
    missing->setAnchorPoint({0.5f, 0.5f});
    missing->setPosition(getContentSize().width / 2, getContentSize().height / 2);
    addChild(missing);
    return;
  }
  Node& root = *layout.root;
  addChild(layout.root);
  // May be null if the layout has no such node. It points into the tree the scene holds and owns
  // nothing.
  status_ = findChildBreadthFirst(root, "status");
  addCodeWidgets(root);
  wireTaps(root);

  auto keys = EventListenerKeyboard::create();
  keys->onKeyPressed = [](KeyCode key) {
    if (key == KeyCode::Back) Director::getInstance().end();
  };
  // The listener is bound to this scene, so Back ends the program while the gallery is the one
  // shown.
  Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
}

void GalleryScene::addCodeWidgets(Node& root) {
  // A button held down, to show its pressed look.
  if (auto* pressed = dynamic_cast<ui::Button*>(findChildBreadthFirst(root, "btnPressed"))) {
    // With touch off, wireTaps passes over this button, and a tap cannot end the highlighted
    // state.
    pressed->setTouchEnabled(false);
    pressed->setHighlighted(true);
  }
  if (Node* host = findChildBreadthFirst(root, "animHost")) {
    auto clock = ui::ImageView::create("home_door_clock_1.png", ui::TextureResType::Plist);
    clock->setScale(0.6f);
    clock->setPosition(host->getContentSize().width / 2 - 16, host->getContentSize().height / 2);
    ui::Animation frames = ui::Animation::fromSequence("home_door_clock_", 1, 3, ".png", 0.3f);
    clock->runAction(RepeatForever::create(ui::Animate::create(frames)));
    auto guide = Sprite::create("#anim_guide_click_sz_1.png");
    guide->setScale(0.5f);
    guide->setPosition(host->getContentSize().width - 24, 24);
    // After the first step from 0.5 the scale swings between 0.6 and 0.45, 0.8 s for each round.
    guide->runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.4f, 0.6f), ScaleTo::create(0.4f, 0.45f))));
    host->addChild(clock);
    host->addChild(guide);
  }
  if (Node* host = findChildBreadthFirst(root, "videoHost")) {
    auto video = ui::VideoPlayer::create();
    video->setAnchorPoint({0, 0});
    video->setContentSize(host->getContentSize());
    video->setFileName("video/intro.mp4");
    // The handler captures this, which relies on the video living in the scene's own tree.
    video->addEventListener([this](ui::VideoPlayer* v, ui::VideoPlayer::EventType type) {
      if (type == ui::VideoPlayer::EventType::Completed) setStatus("视频播完 Video completed");
    });
    host->addChild(video);
    video->play();
  }
  if (Node* host = findChildBreadthFirst(root, "tableHost")) {
    // Kept in a member because the table gets a bare pointer to its source, which has to outlive
    // this function.
    tableSource_ = std::make_unique<TableSource>();
    auto table = ui::TableView::create(tableSource_.get(), host->getContentSize());
    table->setName("tableView");
    table->setDirection(ui::ScrollDirection::Vertical);
    table->setVerticalFillOrder(ui::TableFillOrder::TopDown);
    table->setClippingEnabled(true);
    host->addChild(table);
    // Called last, once direction and fill order are set, so the rows are laid out with them.
    table->reloadData();
  }
}

// Walks the whole tree below node, depth first; node itself gets no handler. Controls added after
// this walk are not wired.
void GalleryScene::wireTaps(Node& node) {
  for (const auto& child : node.getChildren()) {
    if (auto* widget = dynamic_cast<ui::Widget*>(child.get()); widget && widget->isTouchEnabled()) {
      // Sliders report their percentage instead of a tap, so they are tested before the general
      // widget case.
      if (auto* slider = dynamic_cast<ui::Slider*>(widget)) {
        slider->addEventListener([this](ui::Slider* s, ui::Slider::EventType type) {
          if (type == ui::Slider::EventType::PercentChanged)
            setStatus("滑动条 Slider " + std::to_string(s->getPercent()) + "%");
        });
      } else {
        widget->addTouchEventListener([this](ui::Widget* w, ui::TouchEventType type) {
          if (type == ui::TouchEventType::Ended) setStatus("点按 Tapped: " + w->getName());
        });
      }
    }
    // Goes on below nodes that are not touchable themselves, since plain containers may hold
    // controls.
    wireTaps(*child);
  }
}

void GalleryScene::setStatus(const std::string& text) {
  // The cast gives null when status_ is null or not a Text; the message then goes to the log
  // alone.
  if (auto* label = dynamic_cast<ui::Text*>(status_)) label->setString(text);
  log(LogLevel::Info, "gallery", text);
}

}  // namespace desktop
