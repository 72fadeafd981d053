#pragma once
// The game's audio service (gAudioMgr): one background music track and any number of effects,
// obeying the player's music and sound switches in the user store, read at every call. Paths are
// relative ("sound/click.mp3") and resolved through the search paths; a path that resolves to no
// file plays nothing.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Scheduler.h"

namespace engine {
class AudioEngine;
}

namespace app {

class UserDefaultManager;

class AudioManager {
 public:
  // Null arguments: the shared user store and the engine's audio service.
  explicit AudioManager(UserDefaultManager* userStore = nullptr, engine::AudioEngine* audio = nullptr);
  ~AudioManager();
  AudioManager(const AudioManager&) = delete;
  AudioManager& operator=(const AudioManager&) = delete;

  // Empty or no path: silence. The same path while playing goes on without a restart.
  void playBackgroundMusic(std::optional<std::string_view> path);
  // Only for no path or the current one.
  void stopBackgroundMusic(std::optional<std::string_view> path = std::nullopt);
  void pauseBackgroundMusic(std::optional<std::string_view> path = std::nullopt);
  void resumeBackgroundMusic();

  // None when the sound switch is off or the file does not exist.
  std::optional<int> playEffect(std::string_view path, bool loop = false);
  // Plays prefix + "_" + index + "." + suffix and, durations[index] seconds later (counted from
  // 1), the next one, until the index passes the list. A new chain cuts the running one.
  void playEffects(std::string_view prefix, std::vector<double> durations, int index = 1);
  // Stops the previous guide voice first.
  std::optional<int> playGuideEffect(std::string_view path);
  // At full effects volume, whatever the sound switch says.
  std::optional<int> playSpeechEffect(std::string_view path);
  void stopEffect(std::optional<int> handle);
  void stopAllEffect();
  void preloadEffect(std::string_view path);
  void unloadEffect(std::string_view path);

  const std::string& getMusicName() const { return musicName_; }
  void setMusicName(std::string name) { musicName_ = std::move(name); }
  bool getIsPlayMusic() const { return isPlayMusic_; }
  void setIsPlayMusic(bool on) { isPlayMusic_ = on; }

  // "mp3" or "ogg"; by default the host bridge's.
  const std::string& audioFileSuffix() const { return suffix_; }
  void setAudioFileSuffix(std::string suffix) { suffix_ = std::move(suffix); }
  // "sound/" + name + "." + suffix.
  std::string effectPath(std::string_view name) const;

  bool isChainRunning() const { return longEffectScheduler_ != engine::kInvalidTimer; }

 private:
  bool musicOn() const;
  bool soundOn() const;
  std::optional<int> play(std::string_view path, bool loop);
  void cancelChain();
  engine::AudioEngine& audio() const;
  UserDefaultManager& store() const;

  UserDefaultManager* userStore_;
  engine::AudioEngine* audio_;
  std::string suffix_;
  std::string musicName_;
  bool isPlayMusic_ = false;
  engine::TimerId longEffectScheduler_ = engine::kInvalidTimer;
  std::optional<int> longEffectHandle_;
  std::optional<int> guideEffectHandle_;
};

// The process-wide service.
// The audio service, which app_main builds (AppServices); used before that, a development build
// stops with the service's name.
AudioManager& gAudioMgr();
void installService(AudioManager* audio);

}  // namespace app
