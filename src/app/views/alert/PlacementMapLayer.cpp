/*
 * Shows one deployment at a time as a grid and lets the player edit a working copy of it. loadMap
 * fills layout_, curIndex_ and curPage_ from the deployment list, and drawing and taps then work
 * from layout_. The first tap is kept in selection_, the second is checked by complaceSwapRefusal,
 * and an accepted swap goes back to the list under curIndex_. A new name arrives as a message. The
 * import chooser reuses all of this and adds a confirm button.
 */
#include "src/app/views/alert/PlacementMapLayer.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/manager.h"
#include "src/app/models/game/GameComplace.h"
#include "src/app/models/game/GameManager.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/Toasts.h"
#include "src/app/views/alert/ChangeComplaceNameAlertLayer.h"
#include "src/app/views/alert/MatchDialogViews.h"

namespace app::views {
namespace {

using json = nlohmann::ordered_json;
using game::GameConst::COMPLACE_MAP_LIST;
using engine::ui::TextureResType;

constexpr std::string_view kMineToast = "地雷只能放在最后两线";
constexpr std::string_view kBombToast = "炸弹不能放在一线";
constexpr std::string_view kFlagToast = "军旗只能在大本营";

bool isHeadquarters(const ComplaceCell& cell) { return cell.line == 6 && (cell.position == 2 || cell.position == 4); }

game::GameComplace* managerComplace() {
  game::GameManager* manager = gMgr().getGameManager();
  return manager ? &manager->get_game_complace() : nullptr;
}

void toast(std::string_view text) {
  toasts().showToast(text);
}

std::string cellName(int line, int position) {
  return "complace_" + std::to_string(line) + "_" + std::to_string(position);
}

}  // namespace

std::optional<std::string_view> complaceSwapRefusal(const ComplaceCell& a, const ComplaceCell& b) {
  const auto holds = [&](int kind) { return a.kind == kind || b.kind == kind; };
  if (holds(game::GameConst::DILEI) && (a.line <= 4 || b.line <= 4)) return kMineToast;
  if (holds(game::GameConst::ZHADAN) && (a.line == 1 || b.line == 1)) return kBombToast;
  // The flag moves only between (6,2) and (6,4); swapping it with (6,1) is refused although the
  // line is the same.
  if (holds(game::GameConst::JUNQI) && !(isHeadquarters(a) && isHeadquarters(b))) return kFlagToast;
  return std::nullopt;
}

PlacementMapLayer::PlacementMapLayer(game::GameComplace* complace, std::string_view layoutName)
    : complace_(complace ? complace : managerComplace()) {
  build(layoutName);
}

PlacementMapLayer::~PlacementMapLayer() = default;

void PlacementMapLayer::build(std::string_view layoutName) {
  // The constructor calls build, so this virtual call resolves to this class even for the chooser,
  // which sets its own name afterwards.
  setName(getClassName());
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  addBlockLayer(kAlertBgColor);
  root_ = addScreenLayout(layoutName);
  if (root_) {
    engine::Node& root = *root_;
    for (int line = 1; line <= kLines; ++line) {
      for (int position = 1; position <= kPositions; ++position) {
        auto* cell = ex::findViewByName<engine::ui::ImageView>(root, cellName(line, position));
        // Lines and positions count from 1, the array from 0: cell (6,5) is cells_[5][4]. A
        // missing widget stays null and drawCell skips it.
        cells_[line - 1][position - 1] = cell;
        if (!cell) continue;
        cell->setTouchEnabled(true);
        ex::setClickHandler(*cell, {{}, [this, line, position](engine::ui::Widget*, engine::ui::TouchEventType) {
                                      cellOnClicked(line, position);
                                    }});
      }
    }
    title_ = ex::findViewByName<engine::ui::Text>(root, "map_title");
    light_ = ex::findViewByName(root, "seleted_light");
    btnLast_ = ex::findViewByName<engine::ui::Button>(root, "btn_last");
    btnNext_ = ex::findViewByName<engine::ui::Button>(root, "btn_next");
    auto wire = [&root](const char* name, auto fn) {
      if (auto* button = ex::findViewByName<engine::ui::Button>(root, name))
        ex::setClickHandler(*button, {{}, [fn](engine::ui::Widget*, engine::ui::TouchEventType) { fn(); }});
    };
    wire("btn_last", [this] { lastOnClicked(); });
    wire("btn_next", [this] { nextOnClicked(); });
    wire("btn_rename", [this] { renameOnClicked(); });
    wire("btn_close", [this] { closeOnClicked(); });
  }
  clearSelection();
  loadMap(game::GameConst::COMPLACE_DEFAULT_MAP_INDEX);
}

void PlacementMapLayer::registerMessages() {
  regMsg(*this,
         [this](const MsgEvent& e) {
           const json& msg = e.msg();
           auto it = msg.is_object() ? msg.find("mapName") : msg.end();
           if (it != msg.end() && it->is_string()) changeMapName(it->get<std::string>());
         },
         ChangeComplaceNameAlertLayer::kChangedMessage);
}

engine::ui::ImageView* PlacementMapLayer::getCell(int line, int position) const {
  if (line < 1 || line > kLines || position < 1 || position > kPositions) return nullptr;
  return cells_[line - 1][position - 1];
}

// ---- pages ----

void PlacementMapLayer::loadMap(int index) {
  if (!complace_) return;
  const auto& list = complace_->get_complace_map_list();
  // The index is matched against each entry's own field, and the entry's place gives the page, so
  // the third entry is page 3. An unknown index leaves the shown deployment untouched.
  auto it = std::find_if(list.begin(), list.end(), [index](const game::ComplaceData& e) { return e.index == index; });
  if (it == list.end()) return;
  curIndex_ = index;
  curPage_ = static_cast<int>(it - list.begin()) + 1;
  // A saved layout or name wins over the default one. layout_ is a copy, so a swap reaches the
  // list only through save_complace_map_data.
  layout_ = it->map_data.value_or(it->default_map_data);
  name_ = it->name.value_or(it->default_name);
  if (title_) title_->setString(name_);
  for (int line = 1; line <= kLines; ++line)
    for (int position = 1; position <= kPositions; ++position) drawCell(line, position);
  updateArrows();
}

void PlacementMapLayer::drawCell(int line, int position) {
  engine::ui::ImageView* cell = getCell(line, position);
  if (!cell) return;
  const int kind = layout_[line - 1][position - 1];
  // A camp turns touches off, and the path below must turn them on again because the same widget
  // may have shown a camp on the page before.
  if (kind == 0) {
    cell->loadTexture(kCampImage, TextureResType::Plist);
    cell->setTouchEnabled(false);
    return;
  }
  const auto& images = game::GameConst::COMPLACE_IMAGE_DICT();
  auto image = images.find(kind);
  cell->loadTexture(image != images.end() ? image->second : std::string(kCampImage), TextureResType::Plist);
  cell->setTouchEnabled(true);
}

void PlacementMapLayer::updateArrows() {
  const int count = static_cast<int>(COMPLACE_MAP_LIST().size());
  // The upper bound is at least 1 so that clamp gets a valid range when the built-in list is
  // empty; both arrows are then hidden.
  curPage_ = std::clamp(curPage_, 1, std::max(count, 1));
  if (btnLast_) btnLast_->setVisible(curPage_ > 1);
  if (btnNext_) btnNext_->setVisible(curPage_ < count);
}

// Pages index the built-in list while loadMap numbers them by the list in complace_, so both must
// hold the same indexes in the same order for an arrow to move one page.
void PlacementMapLayer::goToPage(int page) {
  const auto& builtIn = COMPLACE_MAP_LIST();
  if (builtIn.empty()) return;
  page = std::clamp(page, 1, static_cast<int>(builtIn.size()));
  // selection_ remembers a kind from the old layout; kept over a page change, it would be checked
  // against the pieces of another deployment.
  clearSelection();
  loadMap(builtIn[static_cast<std::size_t>(page) - 1].index);
}

void PlacementMapLayer::lastOnClicked() { goToPage(curPage_ - 1); }
void PlacementMapLayer::nextOnClicked() { goToPage(curPage_ + 1); }

// ---- swaps ----

void PlacementMapLayer::clearSelection() {
  selection_.reset();
  if (light_) light_->setVisible(false);
}

void PlacementMapLayer::cellOnClicked(int line, int position) {
  if (line < 1 || line > kLines || position < 1 || position > kPositions) return;
  const int kind = layout_[line - 1][position - 1];
  if (kind == 0) return;  // a camp holds no piece and leaves a selection as it is
  const ComplaceCell tapped{line, position, kind};
  if (!selection_) {
    selection_ = tapped;
    if (light_ && light_->getParent()) {
      if (engine::ui::ImageView* cell = getCell(line, position)) {
        const engine::Size size = cell->getContentSize();
        // The light and the cell may have different parents, so the cell's centre goes through
        // world space into the space of the light's parent.
        const engine::Vec2 centre = cell->convertToWorldSpace({size.width / 2, size.height / 2});
        light_->setPosition(light_->getParent()->convertToNodeSpace(centre));
      }
      light_->setVisible(true);
    }
    return;
  }
  // The copy is needed because clearSelection resets selection_. Clearing before the check drops a
  // refused pair too, so the next tap starts a new one.
  const ComplaceCell first = *selection_;
  clearSelection();
  if (auto refusal = complaceSwapRefusal(first, tapped)) {
    toast(*refusal);
    return;
  }
  std::swap(layout_[first.line - 1][first.position - 1], layout_[line - 1][position - 1]);
  drawCell(first.line, first.position);
  drawCell(line, position);
  if (complace_) complace_->save_complace_map_data(curIndex_, layout_);
}

// ---- names and closing ----

void PlacementMapLayer::renameOnClicked() {
  openAbove(*this, mvc::LayerBase::create<ChangeComplaceNameAlertLayer>(json{{"name", name_}}));
}

void PlacementMapLayer::changeMapName(const std::string& name) {
  name_ = name;
  if (title_) title_->setString(name_);
  if (complace_) complace_->set_complace_map_name(curIndex_, name_);
}

void PlacementMapLayer::closeOnClicked() {
  if (complace_) complace_->save_complace_data();
  clearSelection();
  hide(true);
}

ImportMapAlertLayer::ImportMapAlertLayer(game::GameComplace* complace) : PlacementMapLayer(complace, kImportMapLayout) {
  setName("ImportMapAlertLayer");
  if (engine::Node* root = getLayout()) {
    if (auto* confirm = ex::findViewByName<engine::ui::Button>(*root, "btn_confirm"))
      ex::setClickHandler(*confirm, {{}, [this](engine::ui::Widget*, engine::ui::TouchEventType) { confirmOnClicked(); }});
  }
}

void ImportMapAlertLayer::confirmOnClicked() {
  // The index sent is the deployment's own, the one its swaps are saved under, not the page
  // number.
  sendMsg("import_complace", json{{"map_index", getCurIndex()}});
  hide(true);
}

}  // namespace app::views
