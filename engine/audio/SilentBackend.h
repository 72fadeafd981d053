#pragma once
// Plays nothing and remembers every request in order, so tests (and headless runs) can see what
// the game asked for. Effects stay active until stopped, or until a test calls finishEffect.
#include "engine/audio/AudioBackend.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

enum class AudioOp {
  PlayMusic,
  StopMusic,
  PauseMusic,
  ResumeMusic,
  MusicVolume,
  PlayEffect,
  StopEffect,
  PauseEffect,
  ResumeEffect,
  StopAllEffects,
  PauseAllEffects,
  ResumeAllEffects,
  EffectsVolume,
  PreloadEffect,
  UnloadEffect,
};

struct AudioRecord {
  AudioOp op;
  std::string path;
  bool loop = false;
  int handle = 0;
  float volume = 0;

  bool operator==(const AudioRecord&) const = default;
};

class SilentBackend final : public AudioBackend {
 public:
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

  const std::vector<AudioRecord>& records() const { return records_; }
  void clearRecords() { records_.clear(); }
  // Ends an effect as if its sound had run out (not recorded: nobody asked for it).
  void finishEffect(int handle) { effects_.erase(handle); }
  bool isEffectPaused(int handle) const;
  const std::string& musicPath() const { return musicPath_; }

 private:
  void record(AudioOp op, std::string path = {}, bool loop = false, int handle = 0,
              float volume = 0);

  std::vector<AudioRecord> records_;
  std::string musicPath_;  // empty: no track
  bool musicPaused_ = false;
  std::map<int, bool> effects_;  // active handle -> paused
};

}  // namespace engine
