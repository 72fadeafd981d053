/*
 * Runs the logo from two separate starts: the constructor hangs fade and sound on the splash node,
 * while onEntry makes the start call and arms the end timer. The second needs nothing from the
 * first, so the launch goes on even when the layout or the splash is missing. The base class gets
 * an empty end callback, so endScene does nothing here and the end goes through logoEndCall_.
 */
#include "src/launch/scenes/LogoScene.h"

#include "engine/audio/AudioEngine.h"
#include "engine/layout/LayoutLookup.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/actions/Actions.h"
#include "src/launch/LaunchManager.h"
#include "src/launch/utils/LaunchAppMiddleManager.h"

namespace launch {

std::shared_ptr<LogoScene> LogoScene::create(Calls calls) {
  return std::shared_ptr<LogoScene>(new LogoScene(std::move(calls)));
}

LogoScene::LogoScene(Calls calls)
    : LaunchScene({}), startCall_(std::move(calls.startCall)), logoEndCall_(std::move(calls.endCall)) {
  if (!loadLayout(kLayout)) return;
  // Without a splash there is no fade and no sound.
  if (engine::Node* splash = engine::findChildBreadthFirst(*layout_, "Image_splash")) {
    // FadeIn raises the opacity over time; starting from 0 keeps the splash from showing at full
    // strength before the fade begins.
    splash->setOpacity(0);
    splash->runAction(engine::Sequence::create(engine::FadeIn::create(kFadeSeconds),
                                               engine::CallFunc::create([] { playKorvuAudioEffect(); })));
  }
}

void LogoScene::playKorvuAudioEffect() {
  // The suffix comes without its dot: "ogg" would give "back_music/korvu.ogg".
  const std::string path = "back_music/korvu." + gLaunchMgr().getAppMiddleManager().getAudioFileSuffix();
  if (!engine::FileUtils::getInstance().isFileExist(path)) return;
  engine::AudioEngine::getInstance().playEffect(path, false);
}

void LogoScene::addTestUI() {
  addTestLayers([this] {
    if (logoEndCall_) logoEndCall_();
  });
}

void LogoScene::onEntry() {
  // The start call goes out before the timer is armed, so it precedes the end call. The delay
  // counts from here, not from the end of the fade.
  if (startCall_) startCall_();
  callLater([this] {
    if (logoEndCall_) logoEndCall_();
  }, kShowSeconds);
}

}  // namespace launch
