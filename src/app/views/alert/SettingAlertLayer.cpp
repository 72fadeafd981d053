/*
 * Lets the player switch music and sound effects, open the two agreement pages or go on to the
 * exit alert. The constructor reads both switches from the user store, wires the buttons and draws
 * the stored state. A click on a switch flips the member and passes it to setBgMusic() or
 * setEffect(), which update the store, the audio manager and the picture together. A missing
 * layout or widget is skipped, so the states still work without their pictures.
 */
#include "src/app/views/alert/SettingAlertLayer.h"

#include <cstdio>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/app/AppToLaunch.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/AudioManager.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/utils/bridge/HostActions.h"
#include "src/app/views/lobby/LobbyScreenServices.h"
#include "src/app/views/root/AlertRootLayer.h"

namespace app::views {
namespace {

// A switch that was never stored counts as on, and so does a stored value that is not a boolean;
// only an explicit false turns it off.
bool storedSwitch(std::string_view key) {
  const auto v = UserDefaultManager::shared().getValueForKey(key, true);
  return !v.is_boolean() || v.get<bool>();
}

}  // namespace

SettingAlertLayer::SettingAlertLayer(const nlohmann::ordered_json&) {
  setName("SettingAlertLayer");
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  addBlockLayer(kAlertBgColor);
  layout_ = addScreenLayout(kSettingLayout);
  music_ = storedSwitch(kBgMusicState);
  effect_ = storedSwitch(kSoundState);
  if (!layout_) return;
  engine::Node& root = *layout_;
  // The root is captured by reference because wire is used within this constructor alone; the
  // click handlers keep just fn, which holds the dialog.
  auto wire = [&root](const char* button, auto fn) {
    if (auto* b = ex::findViewByName<engine::ui::Widget>(root, button))
      ex::setClickHandler(*b, {{}, [fn](engine::ui::Widget*, engine::ui::TouchEventType) { fn(); }});
  };
  wire("btnMusic", [this] { musicOnClicked(); });
  wire("btnEffect", [this] { effectOnClicked(); });
  wire("btnServer", [this] { serverOnClicked(); });
  wire("btnSecret", [this] { secretOnClicked(); });
  wire("btnExitGame", [this] { exitOnClicked(); });
  wire("btnClose", [this] { closeOnClicked(); });
  // Draws the state without going through setBgMusic() or setEffect(), which would write the store
  // again and pause, resume or play audio as the dialog opens.
  setValue("btnMusic", "labMusic", music_);
  setValue("btnEffect", "labEffect", effect_);
  if (auto* version = ex::findViewByName<engine::ui::Text>(root, "labVerInfo")) version->setString(versionLine());
}

std::string SettingAlertLayer::versionLine() {
  const LaunchGlobals& launch = launchGlobals();
  const std::string app = gAppMiddleMgr().device_getVersion();
  const std::string res = std::to_string(launch.resVersion);
  const std::string group = lobbySources().getGroupTag();
  char line[256];
  std::snprintf(line, sizeof line, "%s.%s.%d(%d%s)", app.c_str(), res.c_str(), launch.dataVerNum,
                gAppMiddleMgr().device_getChannelId(), group.c_str());
  return line;
}

void SettingAlertLayer::setValue(const char* button, const char* label, bool on) {
  if (!layout_) return;
  if (auto* sw = ex::findViewByName(*layout_, button)) {
    if (auto* onPicture = ex::findViewByName(*sw, "btn_switch_on")) onPicture->setVisible(on);
    if (auto* offPicture = ex::findViewByName(*sw, "btn_switch_off")) offPicture->setVisible(!on);
  }
  if (auto* text = ex::findViewByName<engine::ui::Text>(*layout_, label)) text->setString(on ? kOnText : kOffText);
}

void SettingAlertLayer::setBgMusic(bool on) {
  music_ = on;
  UserDefaultManager::shared().setValueForKey(kBgMusicState, on);  // saved 0.1 s later
  if (on) gAudioMgr().resumeBackgroundMusic();
  else gAudioMgr().pauseBackgroundMusic();
  setValue("btnMusic", "labMusic", on);
}

void SettingAlertLayer::setEffect(bool on) {
  effect_ = on;
  UserDefaultManager::shared().setValueForKey(kSoundState, on);
  // Switching on plays the click effect, and switching off ends the effects still sounding.
  if (on) gAudioMgr().playEffect(gAudioMgr().effectPath("click"));
  else gAudioMgr().stopAllEffect();
  setValue("btnEffect", "labEffect", on);
}

void SettingAlertLayer::musicOnClicked() { setBgMusic(!music_); }

void SettingAlertLayer::effectOnClicked() { setEffect(!effect_); }

void SettingAlertLayer::serverOnClicked() { bridge::openUrl(ServiceAgreementUrl); }

void SettingAlertLayer::secretOnClicked() { bridge::openUrl(SecretAgreementUrl); }

// If the alert target is not an AlertRootLayer the cast gives null and the dialog just closes.
void SettingAlertLayer::exitOnClicked() {
  // The exit alert is the alert root's own: it stays when this dialog has gone.
  if (auto* stack = dynamic_cast<AlertRootLayer*>(getAlertTarget())) stack->showExit();
  close();
}

}  // namespace app::views
