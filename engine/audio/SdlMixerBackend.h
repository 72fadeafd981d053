#pragma once
// Sound through SDL2_mixer: one Mix_Music for the track, one decoded chunk per effect file (kept
// until unloaded), and as many mixing channels as effects play at once.
#include "engine/audio/AudioBackend.h"

#include <memory>
#include <string>

namespace engine {

class SdlMixerBackend final : public AudioBackend {
 public:
  // Opens the default output device. Null, with the reason in `error`, when there is no device or
  // another mixer backend is still open: the mixer is process-wide, so only one may own it.
  // Without a sound card or sound server (and no SDL_AUDIODRIVER chosen) SDL is not asked at
  // all, so the sound libraries print nothing of their own.
  static std::unique_ptr<SdlMixerBackend> open(std::string* error = nullptr);
  ~SdlMixerBackend() override;
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  bool playMusic(const std::string& path, bool loop) override;
  void stopMusic() override;
  void pauseMusic() override;
  void resumeMusic() override;
  bool isMusicPlaying() const override;
  void setMusicVolume(float volume) override;

  bool playEffect(int handle, const std::string& path, bool loop) override;
  bool isEffectActive(int handle) const override;
  void stopEffect(int handle) override;
  void pauseEffect(int handle) override;
  void resumeEffect(int handle) override;
  void stopAllEffects() override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void setEffectsVolume(float volume) override;
  bool preloadEffect(const std::string& path) override;
  void unloadEffect(const std::string& path) override;

  int channelCount() const;
  // The volume the mixer really applies to an active effect, 0..1; -1 when it is not active.
  float effectVolume(int handle) const;

 private:
  struct State;
  explicit SdlMixerBackend(std::unique_ptr<State> state);
  int channelOf(int handle) const;

  std::unique_ptr<State> state_;
};

}  // namespace engine
