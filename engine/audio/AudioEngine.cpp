/*
 * Puts checks and bookkeeping in front of a replaceable sound backend. Requests to play or preload
 * first need an existing file; calls on a single effect first need an active handle; the rest pass
 * straight on. The constructor, setBackend and reset all leave a backend installed, a silent one
 * if nothing else, so the methods use it without a null check. Volumes are kept here as well as in
 * the backend, so a replacement can be given the same levels.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/SdlMixerBackend.h"
#include "engine/base/Log.h"

#include <filesystem>
#include <utility>

namespace engine {
namespace {

// NaN reads as silence rather than reaching the mixer.
float clampVolume(float volume) {
  // Comparisons with NaN are false, so a plain `volume <= 0` would let it through to the next
  // line, which would turn it into full volume.
  if (!(volume > 0)) return 0;
  return volume < 1 ? volume : 1;
}

}  // namespace

AudioEngine& AudioEngine::getInstance() {
  static AudioEngine instance;
  return instance;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<SilentBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
  // The old backend goes first: only one mixer may be open at a time.
  backend_.reset();
  backend_ = backend ? std::move(backend) : std::make_unique<SilentBackend>();
  backend_->setMusicVolume(musicVolume_);
  backend_->setEffectsVolume(effectsVolume_);
}

bool AudioEngine::useSdlMixer() {
  if (dynamic_cast<SdlMixerBackend*>(backend_.get())) return true;
  std::string why;
  // Opened before the current backend is touched, so a failure leaves that one in place.
  auto mixer = SdlMixerBackend::open(&why);
  if (!mixer) {
    log(LogLevel::Warning, "AUDIO", "no sound (" + why + "): audio stays silent");
    return false;
  }
  setBackend(std::move(mixer));
  return true;
}

void AudioEngine::reset() {
  musicVolume_ = 1;
  effectsVolume_ = 1;
  warned_.clear();
  backend_.reset();
  backend_ = std::make_unique<SilentBackend>();
}

bool AudioEngine::exists(const std::string& path) {
  // With an error code the file check answers false on a file system error instead of throwing.
  std::error_code ec;
  if (!path.empty() && std::filesystem::is_regular_file(path, ec)) return true;
  warnOnce(path, "no such file");
  return false;
}

void AudioEngine::warnOnce(const std::string& path, const char* why) {
  // Both reasons share one set: a path reported as missing is not reported again as unplayable
  // until reset clears the set.
  if (warned_.insert(path).second) log(LogLevel::Warning, "AUDIO", std::string(why) + ": " + path);
}

bool AudioEngine::playMusic(const std::string& path, bool loop) {
  if (!exists(path)) return false;
  if (backend_->playMusic(path, loop)) return true;
  warnOnce(path, "cannot play");
  return false;
}

void AudioEngine::stopMusic() { backend_->stopMusic(); }
void AudioEngine::pauseMusic() { backend_->pauseMusic(); }
void AudioEngine::resumeMusic() { backend_->resumeMusic(); }
bool AudioEngine::isMusicPlaying() const { return backend_->isMusicPlaying(); }

void AudioEngine::setMusicVolume(float volume) {
  musicVolume_ = clampVolume(volume);
  backend_->setMusicVolume(musicVolume_);
}

std::optional<int> AudioEngine::playEffect(const std::string& path, bool loop) {
  if (!exists(path)) return std::nullopt;
  // The first handle is 1, which leaves 0 free as the mixer backend's mark for a channel without
  // an owner. A start that fails still uses up its number.
  const int handle = ++lastHandle_;
  if (backend_->playEffect(handle, path, loop)) return handle;
  warnOnce(path, "cannot play");
  return std::nullopt;
}

bool AudioEngine::isEffectActive(int handle) const { return backend_->isEffectActive(handle); }

void AudioEngine::stopEffect(int handle) {
  if (isEffectActive(handle)) backend_->stopEffect(handle);
}

void AudioEngine::pauseEffect(int handle) {
  if (isEffectActive(handle)) backend_->pauseEffect(handle);
}

void AudioEngine::resumeEffect(int handle) {
  if (isEffectActive(handle)) backend_->resumeEffect(handle);
}

void AudioEngine::stopAllEffects() { backend_->stopAllEffects(); }
void AudioEngine::pauseAllEffects() { backend_->pauseAllEffects(); }
void AudioEngine::resumeAllEffects() { backend_->resumeAllEffects(); }

void AudioEngine::setEffectsVolume(float volume) {
  effectsVolume_ = clampVolume(volume);
  backend_->setEffectsVolume(effectsVolume_);
}

bool AudioEngine::preloadEffect(const std::string& path) {
  if (!exists(path)) return false;
  if (backend_->preloadEffect(path)) return true;
  warnOnce(path, "cannot play");
  return false;
}

void AudioEngine::unloadEffect(const std::string& path) { backend_->unloadEffect(path); }

}  // namespace engine
