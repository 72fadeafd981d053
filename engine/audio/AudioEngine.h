#pragma once
// The game's one audio service: a music track and any number of effects. It takes full paths
// (the caller resolves them through the search paths); a file that does not exist, or that the
// backend cannot decode, plays nothing and is reported once per path.
//
// Silent until the host installs a real backend (useSdlMixer). Single-threaded: call it only
// from the main loop.
#include "engine/audio/AudioBackend.h"
#include "engine/audio/SilentBackend.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

namespace engine {

class AudioEngine {
 public:
  static AudioEngine& getInstance();

  // Null installs the silent backend. The current volumes carry over to the new backend.
  void setBackend(std::unique_ptr<AudioBackend> backend);
  // Tries SDL2_mixer; without a device it logs, keeps the silent backend and answers false.
  // The host must drop the mixer (reset or setBackend) before SDL_Quit.
  bool useSdlMixer();
  AudioBackend& backend() { return *backend_; }
  // Back to a fresh silent engine with full volumes (handles keep counting up).
  void reset();

  // False when nothing was started; a track already playing then goes on.
  bool playMusic(const std::string& path, bool loop);
  void stopMusic();
  void pauseMusic();
  void resumeMusic();
  bool isMusicPlaying() const;
  void setMusicVolume(float volume);
  float getMusicVolume() const { return musicVolume_; }

  std::optional<int> playEffect(const std::string& path, bool loop = false);
  // Playing or paused. A stopped or finished handle is gone for good, and the calls below
  // do nothing with it.
  bool isEffectActive(int handle) const;
  void stopEffect(int handle);
  void pauseEffect(int handle);
  void resumeEffect(int handle);
  void stopAllEffects();
  void pauseAllEffects();
  void resumeAllEffects();
  void setEffectsVolume(float volume);
  float getEffectsVolume() const { return effectsVolume_; }
  bool preloadEffect(const std::string& path);
  void unloadEffect(const std::string& path);

 private:
  AudioEngine();
  bool exists(const std::string& path);
  void warnOnce(const std::string& path, const char* why);

  std::unique_ptr<AudioBackend> backend_;
  float musicVolume_ = 1;
  float effectsVolume_ = 1;
  int lastHandle_ = 0;
  std::unordered_set<std::string> warned_;
};

}  // namespace engine
