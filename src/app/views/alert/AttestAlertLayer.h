#pragma once
// Real-name verification: an explanation page, then the form with the name and the 18-character
// resident ID number, checked on the device before "AuthId" is sent; pages 3 and 4 are the
// play-time notices for minors. Neither the name nor the number is ever written to a log.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Button;
class EditBox;
class Text;
}  // namespace engine::ui

namespace app::views {

inline constexpr const char* kAttestLayout = "ccs/app/alert/layer_attest_alert";

class AttestAlertLayer : public AlertLayerBase {
 public:
  using json = nlohmann::ordered_json;
  static constexpr float kPanelHeight = 466;
  static constexpr float kFormPanelHeight = 398;

  // {index}: the page, 1 when none is given.
  explicit AttestAlertLayer(const json& args = nullptr);
  const char* getClassName() const override { return "AttestAlertLayer"; }

  int getPage() const { return attestIndex_; }
  void reloadView();
  void rightBtnOnClicked();
  void save();
  bool isWaiting() const { return waiting_; }
  engine::ui::EditBox* getNameBox() const { return nameBox_.get(); }
  engine::ui::EditBox* getNumberBox() const { return numberBox_.get(); }
  engine::Node* getLayout() const { return layout_.get(); }

 protected:
  void registerMessages() override;

 private:
  std::shared_ptr<engine::ui::EditBox> makeBox(engine::Node* parent, int maxLength, const char* placeholder);

  int attestIndex_ = 1;
  bool waiting_ = false;
  float rightX_ = 0;
  std::shared_ptr<engine::Node> layout_;
  engine::Node* pnlMain_ = nullptr;
  engine::ui::Button* btnLeft_ = nullptr;
  engine::ui::Button* btnRight_ = nullptr;
  std::shared_ptr<engine::ui::EditBox> nameBox_;
  std::shared_ptr<engine::ui::EditBox> numberBox_;
};

}  // namespace app::views
