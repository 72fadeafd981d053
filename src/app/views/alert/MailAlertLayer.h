#pragma once
// The mail list: one row a mail of the mail manager's list (its kind, title, time, the start of
// its body and its first attachment), a waiting text while the list is being fetched, and
// opening a mail, which marks it read and shows its detail.
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/app/uikit/grid/GridView.h"
#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Text;
}

namespace app::views {

inline constexpr const char* kMailAlertLayout = "ccs/app/alert/layer_mail_alert";
inline constexpr const char* kMailCellLayout = "ccs/app/alert/node_mail_cell";

class MailAlertLayer : public AlertLayerBase, public uikit::GridViewDelegate {
 public:
  using json = nlohmann::ordered_json;

  // The data of showMailAlert is not used.
  explicit MailAlertLayer(const json& args = nullptr);
  ~MailAlertLayer() override;
  const char* getClassName() const override { return "MailAlertLayer"; }

  void reloadView();
  std::shared_ptr<engine::Node> gridCellAtIndex(uikit::GridViewLayer& grid, int index) override;
  // Opens the mail of the row (from 1).
  void cellOnClicked(int index);
  void close() override;

  void onEnter() override;

  // ---- for tests and pages ----
  const std::vector<json>& getMails() const { return mails_; }
  engine::ui::Text* getEmptyLabel() const { return labEmpty_; }
  uikit::GridViewLayer* getGrid() const { return grid_.get(); }

 protected:
  void registerMessages() override;

 private:
  bool built_ = false;
  std::vector<json> mails_;
  engine::WeakRef<engine::Node> detail_;
  engine::ui::Text* labEmpty_ = nullptr;
  std::shared_ptr<uikit::GridViewLayer> grid_;
};

}  // namespace app::views
