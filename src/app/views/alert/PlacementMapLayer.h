#pragma once
// The deployment editor of the hidden-piece mode and, with one more button, the chooser the
// match screen imports a deployment with. The player pages through the saved deployments,
// swaps two pieces of the shown one under the placement rules, and renames it; the close button
// stores the list, the back key leaves the changes in memory only, and the chooser's confirm
// sends the shown deployment to the match screen ("import_complace").
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/app/models/game/GameConst.h"
#include "src/app/views/public/AlertLayerBase.h"

namespace game {
class GameComplace;
}

namespace engine::ui {
class Button;
class ImageView;
class Text;
}  // namespace engine::ui

namespace app::views {

// One cell of the player's half in deployment terms: line 1 (the front) to 6, position 1 to 5.
struct ComplaceCell {
  int line = 0;
  int position = 0;
  int kind = 0;
};

// The toast of the first placement rule that a swap of the two cells breaks (mines only in the
// last two lines, no bomb in the front line, the flag only in a headquarters), or none.
std::optional<std::string_view> complaceSwapRefusal(const ComplaceCell& first, const ComplaceCell& second);

inline constexpr const char* kPlacementMapLayout = "ccs/app/alert/layer_placement_map";
inline constexpr const char* kImportMapLayout = "ccs/app/alert/layer_import_map_alert";
inline constexpr const char* kCampImage = "place_circle.png";

class PlacementMapLayer : public AlertLayerBase {
 public:
  static constexpr int kLines = 6;
  static constexpr int kPositions = 5;

  // `complace` is the deployment list to work on; none: the game manager's.
  explicit PlacementMapLayer(game::GameComplace* complace = nullptr,
                             std::string_view layoutName = kPlacementMapLayout);
  ~PlacementMapLayer() override;
  const char* getClassName() const override { return "PlacementMapLayer"; }

  int getCurIndex() const { return curIndex_; }
  int getCurPage() const { return curPage_; }
  const game::GameConst::ComplaceLayout& getCurLayout() const { return layout_; }
  const std::string& getCurName() const { return name_; }
  const std::optional<ComplaceCell>& getSelection() const { return selection_; }
  engine::Node* getLayout() const { return root_.get(); }
  // The widget of a cell ("complace_" + line + "_" + position), or null.
  engine::ui::ImageView* getCell(int line, int position) const;

  // Loads the deployment with that index (nothing when the list has none).
  void loadMap(int index);
  void lastOnClicked();
  void nextOnClicked();
  void cellOnClicked(int line, int position);
  void renameOnClicked();
  void closeOnClicked();
  // Shows the name, keeps it and hands it to the list (in memory).
  void changeMapName(const std::string& name);

 protected:
  void registerMessages() override;
  game::GameComplace* complace() const { return complace_; }
  void clearSelection();

 private:
  void build(std::string_view layoutName);
  void drawCell(int line, int position);
  void updateArrows();
  void goToPage(int page);

  game::GameComplace* complace_ = nullptr;
  std::shared_ptr<engine::Node> root_;
  std::array<std::array<engine::ui::ImageView*, kPositions>, kLines> cells_{};
  engine::ui::Text* title_ = nullptr;
  engine::Node* light_ = nullptr;
  engine::ui::Button* btnLast_ = nullptr;
  engine::ui::Button* btnNext_ = nullptr;

  int curIndex_ = 0;
  int curPage_ = 0;
  game::GameConst::ComplaceLayout layout_{};
  std::string name_;
  std::optional<ComplaceCell> selection_;
};

// The chooser: the editor with "btn_confirm", which sends "import_complace" {map_index} and
// closes without storing.
class ImportMapAlertLayer : public PlacementMapLayer {
 public:
  explicit ImportMapAlertLayer(game::GameComplace* complace = nullptr);
  const char* getClassName() const override { return "ImportMapAlertLayer"; }
  void confirmOnClicked();
};

}  // namespace app::views
