/*
 * Plays one looping music track and short effects through the engine, checking the player's
 * switches before music and ordinary effects. musicName_ remembers the last track asked for, even
 * while music is off, and isPlayMusic_ tells whether that track can be resumed or has to be
 * started again. Effect chains run on a scheduler timer that calls back into this object, so the
 * timer is cancelled before the object goes. The file suffix comes from the host bridge at
 * construction, which must be ready by then.
 */
#include "src/app/utils/AudioManager.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/ServiceSlot.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/utils/Utils.h"

namespace app {

namespace {
// An empty result tells the callers to play nothing.
std::string resolve(std::string_view path) {
  if (path.empty()) return {};
  return engine::FileUtils::getInstance().fullPathForFilename(path);
}
}  // namespace

AudioManager::AudioManager(UserDefaultManager* userStore, engine::AudioEngine* audio)
    : userStore_(userStore), audio_(audio), suffix_(gAppMiddleMgr().getAudioFileSuffix()) {}

// The chain's timer captures this, so it must not outlive the object.
AudioManager::~AudioManager() { cancelChain(); }

engine::AudioEngine& AudioManager::audio() const {
  return audio_ ? *audio_ : engine::AudioEngine::getInstance();
}

UserDefaultManager& AudioManager::store() const {
  return userStore_ ? *userStore_ : UserDefaultManager::shared();
}

bool AudioManager::musicOn() const {
  return utils::boolWithString(store().getValueForKey(kBgMusicState), false);
}

bool AudioManager::soundOn() const {
  return utils::boolWithString(store().getValueForKey(kSoundState), false);
}

void AudioManager::playBackgroundMusic(std::optional<std::string_view> path) {
  if (path && !path->empty()) {
    if (musicOn()) {
      if (isPlayMusic_ && musicName_ == *path) {
        audio().resumeMusic();  // the track goes on
      } else {
        // Must run while musicName_ still holds the old track, because stopBackgroundMusic()
        // ignores other names. It also clears isPlayMusic_, hence the flag is set after it.
        if (!musicName_.empty()) stopBackgroundMusic(musicName_);
        isPlayMusic_ = true;
        if (std::string full = resolve(*path); !full.empty()) audio().playMusic(full, true);
      }
    } else {
      isPlayMusic_ = false;  // a paused track stays paused
    }
  } else {
    stopBackgroundMusic(musicName_);
    isPlayMusic_ = false;
  }
  // The name is kept with music off too, so resumeBackgroundMusic() can start the track once the
  // switch is on. The temporary string also makes it harmless to pass a view of musicName_ itself.
  musicName_ = path ? std::string(*path) : std::string();
}

void AudioManager::stopBackgroundMusic(std::optional<std::string_view> path) {
  if (path && *path != musicName_) return;
  audio().stopMusic();
  isPlayMusic_ = false;
}

void AudioManager::pauseBackgroundMusic(std::optional<std::string_view> path) {
  if (path && *path != musicName_) return;
  // isPlayMusic_ stays as it was, so a paused track is later resumed in place, not restarted.
  audio().pauseMusic();
}

void AudioManager::resumeBackgroundMusic() {
  if (musicName_.empty() || !musicOn()) return;
  if (isPlayMusic_) {
    audio().resumeMusic();
  } else if (std::string full = resolve(musicName_); !full.empty()) {
    // isPlayMusic_ stays false, so the next scene's music starts its track afresh.
    audio().playMusic(full, true);
  }
}

std::optional<int> AudioManager::play(std::string_view path, bool loop) {
  std::string full = resolve(path);
  if (full.empty()) return std::nullopt;
  return audio().playEffect(full, loop);
}

std::optional<int> AudioManager::playEffect(std::string_view path, bool loop) {
  if (!soundOn()) return std::nullopt;
  return play(path, loop);
}

std::string AudioManager::effectPath(std::string_view name) const {
  return "sound/" + std::string(name) + "." + suffix_;
}

void AudioManager::cancelChain() {
  if (longEffectScheduler_ == engine::kInvalidTimer) return;
  // At shutdown the Director may be gone first, and its scheduler must not be touched then.
  if (engine::Director::isAlive()) engine::Director::getInstance().getScheduler().cancel(longEffectScheduler_);
  longEffectScheduler_ = engine::kInvalidTimer;
}

// With prefix "sound/a", durations {1.5, 2} and suffix "mp3", sound/a_1.mp3 plays at once and
// sound/a_2.mp3 1.5 seconds later. After 2 more seconds index 3 exceeds the list and the chain
// ends. The range check comes first, so a call with a bad index leaves a running chain alone.
void AudioManager::playEffects(std::string_view prefix, std::vector<double> durations, int index) {
  if (index < 1 || static_cast<std::size_t>(index) > durations.size()) return;
  cancelChain();
  if (longEffectHandle_) audio().stopEffect(*longEffectHandle_);
  longEffectHandle_ = playEffect(std::string(prefix) + "_" + std::to_string(index) + "." + suffix_);
  // Read before the lambda below moves the list away.
  const double wait = durations[static_cast<std::size_t>(index) - 1];
  longEffectScheduler_ = engine::Director::getInstance().getScheduler().scheduleOnce(
      [this, next = std::string(prefix), durations = std::move(durations), index](float) mutable {
        // The timer has fired, so its id is spent. Without this reset isChainRunning() would stay
        // true after the last effect.
        longEffectScheduler_ = engine::kInvalidTimer;
        playEffects(next, std::move(durations), index + 1);
      },
      static_cast<float>(wait));
}

std::optional<int> AudioManager::playGuideEffect(std::string_view path) {
  if (guideEffectHandle_) audio().stopEffect(*guideEffectHandle_);
  // With the sound switch off this stores no handle, though the previous voice has already been
  // stopped.
  guideEffectHandle_ = playEffect(path);
  return guideEffectHandle_;
}

std::optional<int> AudioManager::playSpeechEffect(std::string_view path) {
  std::string full = resolve(path);
  if (full.empty()) return std::nullopt;
  audio().setEffectsVolume(1);
  return audio().playEffect(full, false);
}

void AudioManager::stopEffect(std::optional<int> handle) {
  // An effect that was not played, for example with the sound switch off, has no handle.
  if (!handle) {
    engine::log(engine::LogLevel::Error, "APP", "AudioManager:stopEffect() - invalid handle");
    return;
  }
  audio().stopEffect(*handle);
}

void AudioManager::stopAllEffect() { audio().stopAllEffects(); }

void AudioManager::preloadEffect(std::string_view path) {
  if (std::string full = resolve(path); !full.empty()) audio().preloadEffect(full);
}

void AudioManager::unloadEffect(std::string_view path) {
  if (std::string full = resolve(path); !full.empty()) audio().unloadEffect(full);
}

namespace {
ServiceSlot<AudioManager>& audioSlot() {
  static ServiceSlot<AudioManager> slot("gAudioMgr");
  return slot;
}
}  // namespace

AudioManager& gAudioMgr() { return audioSlot().get(); }
void installService(AudioManager* audio) { audioSlot().install(audio); }

}  // namespace app
