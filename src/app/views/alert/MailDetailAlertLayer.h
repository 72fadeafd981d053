#pragma once
// One mail: its body as rich text (the server's markup made safe first), its attachments and the
// button that claims them, which stays locked from the tap until the reply; a claim opens the
// amount pop-up. A customer-service mail also offers customer service.
#include <memory>

#include <nlohmann/json.hpp>

#include "src/app/uikit/grid/GridView.h"
#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Button;
class ImageView;
class Text;
}  // namespace engine::ui

namespace app::uikit {
class RichLabel;
}

namespace app::views {

inline constexpr const char* kMailDetailLayout = "ccs/app/alert/layer_mail_detail";
inline constexpr float kMailDetailPanelHeight = 680;

class MailDetailAlertLayer : public AlertLayerBase, public uikit::GridViewDelegate {
 public:
  using json = nlohmann::ordered_json;

  // {data: the mail record}.
  explicit MailDetailAlertLayer(const json& args = nullptr);
  ~MailDetailAlertLayer() override;
  const char* getClassName() const override { return "MailDetailAlertLayer"; }

  std::shared_ptr<engine::Node> gridCellAtIndex(uikit::GridViewLayer& grid, int index) override;
  void getAwardOnClicked();
  void feedbackOnClicked();
  void onEnter() override;

  // ---- for tests and pages ----
  const json& getMail() const { return mail_; }
  engine::Node* getLayout() const { return layout_.get(); }
  engine::ui::Button* getClaimButton() const { return btnGet_; }
  uikit::RichLabel* getBody() const { return body_; }
  uikit::GridViewLayer* getAwardGrid() const { return grid_.get(); }
  bool isWaiting() const { return waiting_; }

 protected:
  void registerMessages() override;

 private:
  void onClaimReply(const json& msg);
  void setWaiting(bool on);
  void showClaimed();

  json mail_;
  json attachments_ = json::array();
  bool waiting_ = false;
  bool claimed_ = false;
  bool built_ = false;
  std::shared_ptr<engine::Node> layout_;
  engine::ui::Button* btnGet_ = nullptr;
  engine::ui::ImageView* imgState_ = nullptr;
  uikit::RichLabel* body_ = nullptr;
  std::shared_ptr<uikit::GridViewLayer> grid_;
};

}  // namespace app::views
