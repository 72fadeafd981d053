#pragma once
// What the audio engine asks of a sound output. The engine has already checked the path exists,
// clamped volumes to 0..1 and chosen the effect handle; a backend only plays.
#include <string>

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // One music track: playing a new one replaces the old. False when it cannot be played.
  virtual bool playMusic(const std::string& path, bool loop) = 0;
  virtual void stopMusic() = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  // A track is loaded, not paused and not finished.
  virtual bool isMusicPlaying() const = 0;
  virtual void setMusicVolume(float volume) = 0;

  // `handle` is new for every call. False when the file cannot be decoded or played.
  virtual bool playEffect(int handle, const std::string& path, bool loop) = 0;
  // Playing or paused; false once stopped or finished.
  virtual bool isEffectActive(int handle) const = 0;
  virtual void stopEffect(int handle) = 0;
  virtual void pauseEffect(int handle) = 0;
  virtual void resumeEffect(int handle) = 0;
  virtual void stopAllEffects() = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  virtual void setEffectsVolume(float volume) = 0;
  virtual bool preloadEffect(const std::string& path) = 0;
  virtual void unloadEffect(const std::string& path) = 0;
};

}  // namespace engine
