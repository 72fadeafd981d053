#pragma once
// The pop-up of rewards just received: the items side by side under the animated title, with a
// confirm button; opened from the daily sign dialog it may instead offer a video that
// multiplies the reward, and then stamps the items with the rate.
#include <memory>
#include <vector>

#include "src/app/uikit/reward/VideoGate.h"
#include "src/app/views/pet/PetAlertLayer.h"

namespace app::views::pet {

class AlertButtonsNode;
class GotItemNode;

inline constexpr const char* kGotItemsLayout = "ccs/app/alert/layer_got_items";

class GotItemAlertLayer : public PetAlertLayer {
 public:
  static constexpr float kItemSpacing = 332;
  static constexpr int kFromDailySign = 54;

  // {data = [{id, count}, ...], pos = the award position, fromAlertId}
  explicit GotItemAlertLayer(const Value& args);
  ~GotItemAlertLayer() override;
  const char* getClassName() const override { return "GotItemAlertLayer"; }

  void close() override { closeThroughTarget(); }
  void videoOnClicked(engine::Node* button, const Value& params);
  bool isVideoOffered() const { return videoOffered_; }
  bool isStamped() const { return stamped_; }
  AlertButtonsNode* getButtons() const { return buttons_.get(); }
  const std::vector<std::shared_ptr<GotItemNode>>& getItemNodes() const { return items_; }

 protected:
  void registerMessages() override;

 private:
  void stamp();
  void giveVideoBack();

  Value items_data_;
  Value pos_;
  int fromAlertId_ = 0;
  std::int64_t firstId_ = 0;
  bool videoOffered_ = false;
  bool stamped_ = false;
  Value rate_;
  engine::Node* videoButton_ = nullptr;
  std::shared_ptr<AlertButtonsNode> buttons_;
  std::vector<std::shared_ptr<GotItemNode>> items_;
  uikit::VideoGate gate_;
};

}  // namespace app::views::pet
