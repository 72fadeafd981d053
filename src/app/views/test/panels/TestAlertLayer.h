#pragma once
// Browses the configured alert table "AlertConfig": one standard message alert at a time,
// stepped back and forth (wrapping at both ends), automatically every 0.5 s, or picked by id.
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/scene/WeakRef.h"
#include "src/app/views/public/AlertDelegates.h"
#include "src/app/views/test/TestLayerBase.h"

namespace engine::ui {
class EditBox;
}

namespace app::views {

class NormalAlertLayer;

class TestAlertLayer : public TestLayerBase,
                       public AlertCloseHandler,
                       public AlertLeftClickHandler,
                       public AlertRightClickHandler {
 public:
  static constexpr float kAutoInterval = 0.5f;
  static constexpr int kAutoActionTag = 0x7e57;
  // `rows` (tests, gallery) replaces the table "AlertConfig".
  explicit TestAlertLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestAlertLayer"; }

  // The alert's buttons leave it on screen.
  void alertDidClickedClose(AlertLayerBase&) override {}
  void alertDidClickedLeft(AlertLayerBase&, engine::Node*) override {}
  void alertDidClickedRight(AlertLayerBase&, engine::Node*) override {}

  // The picker's report: the row with that id becomes the shown one.
  void itemPickerDidChangeValue(const nlohmann::ordered_json& id);
  void autoOnClicked();
  void stopOnClicked();
  void frontOnClicked();
  void nextOnClicked();

  long long getIndex() const { return index_; }
  bool isAuto() const { return auto_; }
  const nlohmann::ordered_json& getList() const { return list_; }
  // The row on screen (1-based; 0 without rows) and its alert.
  int shownRow() const;
  NormalAlertLayer* getShownAlert() const;
  engine::ui::EditBox* getPickerInput() const { return picker_.get(); }

 private:
  void showCurrent();

  nlohmann::ordered_json list_ = nlohmann::ordered_json::array();
  long long index_ = 1;
  bool auto_ = false;
  engine::WeakRef<engine::Node> shown_;
  std::shared_ptr<engine::ui::EditBox> picker_;
};

}  // namespace app::views
