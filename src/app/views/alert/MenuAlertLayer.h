#pragma once
// The rummy table's corner menu: leave the table or switch to another one. While a match is in
// play it warns of what leaving costs; while a match is being opened it refuses both.
#include <cstdint>

#include "src/app/packages/mvc/AppBase.h"
#include "src/app/views/public/AlertLayerBase.h"

namespace app::views {

inline constexpr const char* kMenuAlertLayout = "ccs/app/alert/node_menu";
inline constexpr const char* kOpenMatchPendingToast = "Open match requeting, please wait.";

// The receiver of the menu that can stop its count-downs before the table is left.
class TableHandlers {
 public:
  virtual ~TableHandlers() = default;
  virtual void stopAllHandlers() = 0;
};

class MenuAlertLayer : public AlertLayerBase {
 public:
  static constexpr engine::Size kContentSize{200, 200};

  explicit MenuAlertLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "MenuAlertLayer"; }

  void leaveOnClicked();
  void switchOnClicked();
  engine::Node* content() const { return content_.get(); }

 private:
  enum class Choice { leave, switchTable };
  void choose(Choice choice);

  // The table record as it was when the menu was made.
  int gameStatus_ = 0;
  int matchStatus_ = 0;
  int betType_ = 1;
  std::shared_ptr<engine::Node> content_;
};

}  // namespace app::views
