#pragma once
// The notice board: a scrolling page of texts, pictures and gaps from a notice record, built one
// item a frame, with one optional button that runs the notice's event action or closes the board.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/app/views/public/AlertFrameNode.h"
#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class ScrollView;
}

namespace app::views {

// A notice record: {content: [items], btnTitle, actionInfo: {id, params}}.
struct NoticeRecord {
  nlohmann::ordered_json data;
  nlohmann::ordered_json getContentTable() const;
  std::optional<std::string> getBtnTitle() const;
  std::optional<nlohmann::ordered_json> getActionInfoTable() const;
};

// Whether a notice may open `link`: https, or http from the resource server `resourceRoot`.
bool noticeLinkAllowed(std::string_view link, std::string_view resourceRoot);

class NoticeAlertLayer : public AlertLayerBase, public FrameCloseHandler {
 public:
  static constexpr int kNoticeId = 90;  // an id of its own, so its close is routed as a notice
  static constexpr float kScrollWidth = 948;
  static constexpr float kColumnX = 474;

  explicit NoticeAlertLayer(const nlohmann::ordered_json& record = nullptr);
  const char* getClassName() const override { return "NoticeAlertLayer"; }

  void close() override;
  void frameNodeDidClickedClose(AlertFrameNode& frame) override;
  void buttonOnClicked();

  engine::ui::ScrollView* getScrollView() const { return scroll_.get(); }
  engine::Node* getButton() const { return button_.get(); }
  const std::vector<std::shared_ptr<engine::Node>>& getItems() const { return items_; }
  bool isLoaded() const { return next_ >= content_.size(); }

  void update(float dt) override;
  // The frame reports to this dialog, which a weak handle reaches only once it is owned.
  void onEnter() override;
  AlertFrameNode* getFrame() const { return frame_.get(); }

 private:
  std::shared_ptr<AlertFrameNode> frame_;
  void addItem(const nlohmann::ordered_json& item);
  void layoutItems();

  NoticeRecord record_;
  nlohmann::ordered_json content_ = nlohmann::ordered_json::array();
  std::size_t next_ = 0;
  std::shared_ptr<engine::ui::ScrollView> scroll_;
  std::shared_ptr<engine::Node> button_;
  std::vector<std::shared_ptr<engine::Node>> items_;
};

}  // namespace app::views
