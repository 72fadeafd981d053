#pragma once
// The take-back offer after a lost match: a rewarded video takes the moves back, or the player
// accepts the result. Neither the back key nor a tap outside leaves it.
#include <memory>

#include <nlohmann/json.hpp>

#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Button;
}

namespace app::views {

inline constexpr const char* kRevoteLayout = "ccs/app/alert/layer_revote_alert";

class RevoteBoxAlertLayer : public AlertLayerBase {
 public:
  using json = nlohmann::ordered_json;

  // The pending result {result, status} that accepting settles.
  explicit RevoteBoxAlertLayer(const json& resultData);
  ~RevoteBoxAlertLayer() override;
  const char* getClassName() const override { return "RevoteBoxAlertLayer"; }

  engine::Node* getLayout() const { return layout_.get(); }
  engine::ui::Button* getVideoButton() const { return btnVideo_; }

  void revoteOnClicked();
  void resultOnClicked();
  void closeOnClicked();

  void handleAdClosed(const json& msg);
  void handleAdShowed(const json& msg);
  void handleRspRevoteChess(const json& msg);

 protected:
  void registerMessages() override;

 private:
  json resultData_;
  bool videoPending_ = false;
  std::shared_ptr<engine::Node> layout_;
  engine::ui::Button* btnVideo_ = nullptr;
};

}  // namespace app::views
