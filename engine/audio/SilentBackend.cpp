/*
 * Each request is appended to the log first and then applied to a small model of playback: the
 * track path with its paused flag, and a map of active effects. The query methods read only that
 * model and log nothing. Play and preload requests succeed without looking at the path.
 */
#include "engine/audio/SilentBackend.h"

#include <utility>

namespace engine {

void SilentBackend::record(AudioOp op, std::string path, bool loop, int handle, float volume) {
  // The path is taken by value and moved, so callers that have none pass an empty one at no cost.
  records_.push_back({op, std::move(path), loop, handle, volume});
}

bool SilentBackend::playMusic(const std::string& path, bool loop) {
  record(AudioOp::PlayMusic, path, loop);
  musicPath_ = path;
  musicPaused_ = false;
  return true;
}

void SilentBackend::stopMusic() {
  record(AudioOp::StopMusic);
  musicPath_.clear();
  musicPaused_ = false;
}

void SilentBackend::pauseMusic() {
  record(AudioOp::PauseMusic);
  // Without a track the request is logged but the flag stays clear.
  if (!musicPath_.empty()) musicPaused_ = true;
}

void SilentBackend::resumeMusic() {
  record(AudioOp::ResumeMusic);
  musicPaused_ = false;
}

bool SilentBackend::isMusicPlaying() const { return !musicPath_.empty() && !musicPaused_; }

void SilentBackend::setMusicVolume(float volume) {
  record(AudioOp::MusicVolume, {}, false, 0, volume);
}

bool SilentBackend::playEffect(int handle, const std::string& path, bool loop) {
  record(AudioOp::PlayEffect, path, loop, handle);
  // False means not paused. Playing a handle that is already active keeps its single entry and
  // clears its pause.
  effects_[handle] = false;
  return true;
}

bool SilentBackend::isEffectActive(int handle) const { return effects_.contains(handle); }

bool SilentBackend::isEffectPaused(int handle) const {
  auto it = effects_.find(handle);
  return it != effects_.end() && it->second;
}

void SilentBackend::stopEffect(int handle) {
  record(AudioOp::StopEffect, {}, false, handle);
  // Erasing an unknown handle does nothing, so only the log shows such a call.
  effects_.erase(handle);
}

void SilentBackend::pauseEffect(int handle) {
  record(AudioOp::PauseEffect, {}, false, handle);
  if (auto it = effects_.find(handle); it != effects_.end()) it->second = true;
}

void SilentBackend::resumeEffect(int handle) {
  record(AudioOp::ResumeEffect, {}, false, handle);
  if (auto it = effects_.find(handle); it != effects_.end()) it->second = false;
}

void SilentBackend::stopAllEffects() {
  record(AudioOp::StopAllEffects);
  effects_.clear();
}

void SilentBackend::pauseAllEffects() {
  record(AudioOp::PauseAllEffects);
  // Only effects active now are marked; one played afterwards starts unpaused.
  for (auto& [handle, paused] : effects_) paused = true;
}

void SilentBackend::resumeAllEffects() {
  record(AudioOp::ResumeAllEffects);
  for (auto& [handle, paused] : effects_) paused = false;
}

void SilentBackend::setEffectsVolume(float volume) {
  record(AudioOp::EffectsVolume, {}, false, 0, volume);
}

bool SilentBackend::preloadEffect(const std::string& path) {
  record(AudioOp::PreloadEffect, path);
  return true;
}

void SilentBackend::unloadEffect(const std::string& path) { record(AudioOp::UnloadEffect, path); }

}  // namespace engine
