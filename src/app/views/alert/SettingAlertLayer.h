#pragma once
// Settings: the music and sound switches (kept in the user store, each change saved at once),
// the version line, the two agreement pages and the way to the exit alert. There is no cancel:
// a change takes effect when it is made.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Text;
}

namespace app::views {

inline constexpr const char* kSettingLayout = "ccs/app/alert/layer_setting_alert";

class SettingAlertLayer : public AlertLayerBase {
 public:
  static constexpr const char* kOnText = "开启";
  static constexpr const char* kOffText = "关闭";

  explicit SettingAlertLayer(const nlohmann::ordered_json& args = nullptr);
  const char* getClassName() const override { return "SettingAlertLayer"; }

  void musicOnClicked();
  void effectOnClicked();
  void setBgMusic(bool on);
  void setEffect(bool on);
  void serverOnClicked();
  void secretOnClicked();
  void exitOnClicked();
  void closeOnClicked() { close(); }

  bool getMusicState() const { return music_; }
  bool getEffectState() const { return effect_; }
  engine::Node* getLayout() const { return layout_.get(); }
  // "%s.%s.%d(%d%s)": app version, res version, table version, channel, group.
  static std::string versionLine();

 private:
  // The switch shows its "on" or "off" picture and its label the state's text.
  void setValue(const char* button, const char* label, bool on);

  std::shared_ptr<engine::Node> layout_;
  bool music_ = true;
  bool effect_ = true;
};

}  // namespace app::views
