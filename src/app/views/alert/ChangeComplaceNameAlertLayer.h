#pragma once
// Asks for a new name of the shown deployment. The commit takes the typed text as it stands and
// accepts at most 12 units (a one-byte character counts 1, any other character 2, so six Chinese
// characters); a longer name is refused with a toast and stays in the box to be shortened.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class EditBox;
}

namespace app::views {

inline constexpr const char* kChangeComplaceNameLayout = "ccs/app/alert/layer_change_complace_name_alert";

class ChangeComplaceNameAlertLayer : public AlertLayerBase {
 public:
  static constexpr int kMaxUnits = 12;
  static constexpr int kMaxLength = 30;
  static constexpr float kFontSize = 30;
  static constexpr const char* kFont = "Arial";
  static constexpr const char* kPlaceholder = "请输入昵称";
  // Dark on the light input box; the hint lighter than the name, still readable.
  static constexpr engine::Color3B kTextColor{80, 50, 20};
  static constexpr engine::Color3B kPlaceholderColor{168, 140, 100};
  static constexpr const char* kTooLongToast = "长度不能超过12个字节（六个汉字），请重新输入";
  static constexpr const char* kChangedMessage = "event_change_map_name";

  // `args` is {name}: the current name, put in the box.
  explicit ChangeComplaceNameAlertLayer(const nlohmann::ordered_json& args = nullptr);
  const char* getClassName() const override { return "ChangeComplaceNameAlertLayer"; }

  engine::ui::EditBox* getEditBox() const { return editBox_.get(); }
  engine::Node* getLayout() const { return layout_.get(); }

  void commitOnClicked();

 private:
  std::shared_ptr<engine::Node> layout_;
  std::shared_ptr<engine::ui::EditBox> editBox_;
};

}  // namespace app::views
