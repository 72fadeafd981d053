#pragma once
// The endgame level map: numbered level slots, 12 to a page, over two recycled page backgrounds
// that a vertical drag moves. A tap starts a level in the match screen or, for a passed level
// whose red packet waits, plays the rewarded video that claims it.
#include <array>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "src/app/views/alert/side/FinalPhasePager.h"
#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Button;
}

namespace app::views {

inline constexpr const char* kFinalPhaseLayout = "ccs/app/lobby/layer_final";
inline constexpr const char* kFinalSlotLayout = "ccs/app/lobby/node_gq";
inline constexpr const char* kFinalSlotInfoLayout = "ccs/app/lobby/node_gq_info";

// The controller may take the map's close over.
struct FinalPhaseCloseHandler {
  virtual ~FinalPhaseCloseHandler() = default;
  virtual void didCloseFPLayer(AlertLayerBase& map) = 0;
};

class FinalPhaseAlertLayer : public AlertLayerBase {
 public:
  using json = nlohmann::ordered_json;

  static constexpr float kSlotWidth = 236;
  static constexpr float kSlotHeight = 151;
  static constexpr float kTargetSlotY = 240;
  static constexpr const char* kEnteredKey = "kFinalPhaseEntered";
  static constexpr const char* kLockedToast = "请先通过前面的关卡";

  // What a slot shows for a level: picture state, red point, current mark, and the frame.
  struct SlotLook {
    int state = 1;            // 1 later or passed with nothing waiting, 2 passed, 3 current
    bool unopen = false;
    bool redPoint = false;
    bool current = false;
    bool secondPicture = false;
    std::string frame;
  };
  static SlotLook slotLook(const json& level, int lastPassed);
  // The name plate's offset of each slot (1 to 12).
  static engine::Vec2 namePlateOffset(int slot);

  explicit FinalPhaseAlertLayer(const json& params = nullptr);
  ~FinalPhaseAlertLayer() override;
  const char* getClassName() const override { return "FinalPhaseAlertLayer"; }

  engine::Node* getLayout() const { return layout_.get(); }
  const FinalPhasePager& getPager() const { return pager_; }
  engine::Node* getBackground(bool first) const { return first ? bgA_ : bgB_; }
  // The level button of a slot on a background; null when the slot is empty.
  engine::Node* getSlotButton(bool first, int slot) const;
  bool isTapUnderway() const { return oneGqClicked_; }
  int getFillCount() const { return fills_; }

  void reloadView();
  void setFinalPhaseDatas(bool first, int page);
  void curgqOnClicked(bool atOpening = false);
  void onTouchMove(float dy);
  void gqOnClicked(int levelId);
  void close() override;

 protected:
  void registerMessages() override;

 private:
  void readLevels();
  void placeBackgrounds();
  const json* levelRecord(int id) const;

  json levels_ = json::array();
  int lastPassed_ = 0;
  FinalPhasePager pager_;
  bool oneGqClicked_ = false;
  int fills_ = 0;
  std::shared_ptr<engine::Node> layout_;
  engine::Node* nodeBg_ = nullptr;
  engine::Node* bgA_ = nullptr;
  engine::Node* bgB_ = nullptr;
};

}  // namespace app::views
