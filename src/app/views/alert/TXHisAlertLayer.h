#pragma once
// The withdrawal history: the player's orders as the game server keeps them, newest first, in a
// one-column grid of cells (a WeChat red-packet code to copy again, or an order number with its
// status).
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/app/uikit/grid/GridView.h"
#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Text;
}

namespace app::views {

inline constexpr const char* kTXHisLayout = "ccs/app/alert/layer_txhis_alert";
inline constexpr const char* kTXHisCellLayout = "ccs/app/alert/node_txhis_cell";
inline constexpr const char* kTXHisLoadingText = "提现记录获取中，请稍候……";
inline constexpr const char* kTXHisEmptyText = "提现记录为空~";

class TXHisAlertLayer : public AlertLayerBase, public uikit::GridViewDelegate {
 public:
  using json = nlohmann::ordered_json;

  explicit TXHisAlertLayer(const json& args = nullptr);
  const char* getClassName() const override { return "TXHisAlertLayer"; }

  std::shared_ptr<engine::Node> gridCellAtIndex(uikit::GridViewLayer& grid, int index) override;
  void close() override;

  const std::vector<json>& getOrders() const { return orders_; }
  engine::ui::Text* getEmptyLabel() const { return labEmpty_; }
  uikit::GridViewLayer* getGrid() const { return grid_.get(); }

 protected:
  void registerMessages() override;

 private:
  void onOrders(const json& msg);

  bool asked_ = false;
  std::vector<json> orders_;
  engine::ui::Text* labEmpty_ = nullptr;
  std::shared_ptr<uikit::GridViewLayer> grid_;
};

}  // namespace app::views
