#pragma once
// The two red-diamond dialogs of the pet economy: the reward for reaching a new top pet level,
// taken directly or multiplied by a video, and the red-diamond box that dropped onto the field,
// opened by a video.
#include <optional>

#include "src/app/uikit/reward/VideoGate.h"
#include "src/app/views/pet/PetAlertLayer.h"

namespace app::views::pet {

inline constexpr const char* kNewPetHongzuanLayout = "ccs/app/alert/layer_hongzuan_newpet";
inline constexpr const char* kHongzuanDPBoxLayout = "ccs/app/alert/layer_hongzuan_dpbox";

class NewPetHongzuanAlertLayer : public PetAlertLayer {
 public:
  // {level}
  explicit NewPetHongzuanAlertLayer(const Value& args);
  const char* getClassName() const override { return "NewPetHongzuanAlertLayer"; }

  void recvOnClicked();
  void okOnClicked();
  void close() override;
  bool isVideoChosen() const { return video_; }
  bool isReceived() const { return received_; }
  std::int64_t getLevel() const { return level_; }
  engine::Node* getCountLabel() const { return count_; }

 protected:
  void registerMessages() override;

 private:
  void giveBack();

  std::int64_t level_ = 0;
  Value reward_ = Value::object();
  std::int64_t adTimes_ = 0;
  bool video_ = false;
  bool received_ = false;
  engine::Node* count_ = nullptr;
  uikit::VideoGate gate_;
};

class HongzuanDPBoxAlertLayer : public PetAlertLayer {
 public:
  // {data = the box record}
  explicit HongzuanDPBoxAlertLayer(const Value& args);
  const char* getClassName() const override { return "HongzuanDPBoxAlertLayer"; }

  void videoOnClicked();
  void close() override { hide(true); }
  const Value& getBox() const { return box_; }

 protected:
  void registerMessages() override;

 private:
  void giveBack();

  Value box_ = Value::object();
  uikit::VideoGate gate_;
};

}  // namespace app::views::pet
