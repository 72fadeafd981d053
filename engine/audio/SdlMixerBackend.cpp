/*
 * Plays music and effects through SDL_mixer. Opening checks for a sound output, starts SDL audio
 * and then the device; the destructor undoes this in reverse. The state holds the current track,
 * decoded effects cached by path, and a table with the last effect handle started on each mixer
 * channel. Starting an effect finds or decodes its sound, takes a free channel and writes the
 * handle into the table, which later calls search to get from handle to channel.
 */
#include "engine/audio/SdlMixerBackend.h"

#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
namespace {

constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 256;

// The mixer's device and channels are global to the process, so this flag limits it to one backend
// at a time. It is set when open succeeds and cleared at the end of the destructor.
bool gMixerOpen = false;

struct MusicDeleter {
  void operator()(Mix_Music* m) const { Mix_FreeMusic(m); }
};
struct ChunkDeleter {
  void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
};
using MusicPtr = std::unique_ptr<Mix_Music, MusicDeleter>;
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

// Maps 0..1 to the mixer's 0..128, rounding to the nearest step: 0.7 gives 89.6 and so 90.
int toMixVolume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

void fail(std::string* error, const std::string& what) {
  if (error) *error = what;
}

bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// A sound card, or a sound server SDL could reach.
bool soundOutputReachable() {
  // A driver named in the environment is enough by itself, so a run can choose one on a machine
  // without a sound card.
  if (const char* driver = std::getenv("SDL_AUDIODRIVER"); driver && *driver) return true;
  if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return true;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    const std::string dir = runtime;
    if (exists(dir + "/pulse/native") || exists(dir + "/pipewire-0")) return true;
  }
  std::error_code ec;
  // A missing folder gives an empty loop here rather than an exception, thanks to the error code.
  for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec))
    if (entry.path().filename().string().starts_with("pcm")) return true;
  return false;
}

}  // namespace

struct SdlMixerBackend::State {
  MusicPtr music;
  std::unordered_map<std::string, ChunkPtr> chunks;
  std::vector<int> owners;  // channel -> handle of the effect last started on it (0: none)
  int effectsVolume = MIX_MAX_VOLUME;

  Mix_Chunk* chunk(const std::string& path) {
    if (auto it = chunks.find(path); it != chunks.end()) return it->second.get();
    // We close the file ourselves: the mixer leaks it when it fails to recognise the format.
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    ChunkPtr loaded(file ? Mix_LoadWAV_RW(file, 0) : nullptr);
    if (file) SDL_RWclose(file);
    if (!loaded) {
      log(LogLevel::Debug, "AUDIO", "cannot decode " + path + ": " + SDL_GetError());
      return nullptr;
    }
    // The map keeps ownership; the raw pointer holds until unloadEffect or the end of the backend.
    // Failed decodes are not cached, so they are tried again on the next call.
    return chunks.emplace(path, std::move(loaded)).first->second.get();
  }

  // Doubles the channels, 16 to 32 and so on up to 256, then answers false, which ends the retry
  // loop in playEffect.
  bool growChannels() {
    int count = static_cast<int>(owners.size());
    if (count >= kMaxChannels) return false;
    count = Mix_AllocateChannels(std::clamp(count * 2, kInitialChannels, kMaxChannels));
    owners.resize(count, 0);
    Mix_Volume(-1, effectsVolume);  // new channels start at full volume
    return true;
  }
};

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open(std::string* error) {
  if (gMixerOpen) {
    fail(error, "the mixer is already open");
    return nullptr;
  }
  if (!soundOutputReachable()) {
    fail(error, "no sound card or sound server");
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    fail(error, std::string("no audio subsystem: ") + SDL_GetError());
    return nullptr;
  }
  // A decoder that fails to load only means those files won't decode; WAV always works.
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    fail(error, std::string("cannot open an audio device: ") + SDL_GetError());
    // No object exists yet whose destructor would undo the earlier steps, so they are undone here.
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  auto state = std::make_unique<State>();
  // Channel numbers index this table directly, so it takes the count the mixer reports, not the
  // one asked for.
  state->owners.resize(Mix_AllocateChannels(kInitialChannels), 0);
  Mix_Volume(-1, state->effectsVolume);
  Mix_VolumeMusic(MIX_MAX_VOLUME);
  gMixerOpen = true;
  return std::unique_ptr<SdlMixerBackend>(new SdlMixerBackend(std::move(state)));
}

SdlMixerBackend::SdlMixerBackend(std::unique_ptr<State> state) : state_(std::move(state)) {}

SdlMixerBackend::~SdlMixerBackend() {
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  // Every chunk and track must be freed while the device is still open.
  state_.reset();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  gMixerOpen = false;
}

bool SdlMixerBackend::playMusic(const std::string& path, bool loop) {
  // Loaded before the old track is halted, so a file that cannot be decoded leaves the current
  // music playing.
  MusicPtr track(Mix_LoadMUS(path.c_str()));
  if (!track) {
    log(LogLevel::Debug, "AUDIO", "cannot decode " + path + ": " + SDL_GetError());
    return false;
  }
  Mix_HaltMusic();
  state_->music = std::move(track);
  // The music call counts plays while Mix_PlayChannel counts repeats, so playing once is 1 here
  // and 0 in playEffect.
  if (Mix_PlayMusic(state_->music.get(), loop ? -1 : 1) != 0) {
    log(LogLevel::Debug, "AUDIO", "cannot play " + path + ": " + SDL_GetError());
    state_->music.reset();
    return false;
  }
  return true;
}

void SdlMixerBackend::stopMusic() {
  Mix_HaltMusic();
  state_->music.reset();
}

void SdlMixerBackend::pauseMusic() { Mix_PauseMusic(); }
void SdlMixerBackend::resumeMusic() { Mix_ResumeMusic(); }

bool SdlMixerBackend::isMusicPlaying() const {
  // Mix_PlayingMusic stays true for a paused track, so the pause is tested separately.
  return state_->music && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlMixerBackend::setMusicVolume(float volume) { Mix_VolumeMusic(toMixVolume(volume)); }

bool SdlMixerBackend::playEffect(int handle, const std::string& path, bool loop) {
  Mix_Chunk* chunk = state_->chunk(path);
  if (!chunk) return false;
  const int loops = loop ? -1 : 0;
  // Channel -1 asks for any free one. When that fails, the table grows and the call is repeated
  // until a channel is found or the limit is reached.
  int channel = Mix_PlayChannel(-1, chunk, loops);
  while (channel < 0 && state_->growChannels()) channel = Mix_PlayChannel(-1, chunk, loops);
  if (channel < 0) {
    log(LogLevel::Debug, "AUDIO", "no channel for " + path + ": " + SDL_GetError());
    return false;
  }
  // Overwrites the handle of the finished effect that used this channel before, so that handle is
  // no longer found.
  state_->owners[channel] = handle;
  return true;
}

// A channel's owner stays recorded after its sound ends; a later effect on it takes it over.
int SdlMixerBackend::channelOf(int handle) const {
  const auto& owners = state_->owners;
  for (int channel = 0; channel < static_cast<int>(owners.size()); ++channel) {
    // Handles are unique, so the first match settles the search. Mix_Playing is also true for a
    // paused channel, which keeps paused effects active; a finished one gives -1.
    if (owners[channel] == handle) return Mix_Playing(channel) ? channel : -1;
  }
  return -1;
}

bool SdlMixerBackend::isEffectActive(int handle) const { return channelOf(handle) >= 0; }

void SdlMixerBackend::stopEffect(int handle) {
  if (int channel = channelOf(handle); channel >= 0) {
    Mix_HaltChannel(channel);
    state_->owners[channel] = 0;
  }
}

void SdlMixerBackend::pauseEffect(int handle) {
  if (int channel = channelOf(handle); channel >= 0) Mix_Pause(channel);
}

void SdlMixerBackend::resumeEffect(int handle) {
  if (int channel = channelOf(handle); channel >= 0) Mix_Resume(channel);
}

void SdlMixerBackend::stopAllEffects() {
  Mix_HaltChannel(-1);
  std::fill(state_->owners.begin(), state_->owners.end(), 0);
}

void SdlMixerBackend::pauseAllEffects() { Mix_Pause(-1); }
void SdlMixerBackend::resumeAllEffects() { Mix_Resume(-1); }

void SdlMixerBackend::setEffectsVolume(float volume) {
  // Kept as well as applied, because growChannels needs it for the channels it adds.
  state_->effectsVolume = toMixVolume(volume);
  Mix_Volume(-1, state_->effectsVolume);
}

// The decoded sound stays in the cache, so a later playEffect with this path does not read the
// file again.
bool SdlMixerBackend::preloadEffect(const std::string& path) { return state_->chunk(path); }

void SdlMixerBackend::unloadEffect(const std::string& path) {
  // Freeing a chunk halts the channels that play it.
  state_->chunks.erase(path);
}

int SdlMixerBackend::channelCount() const { return static_cast<int>(state_->owners.size()); }

float SdlMixerBackend::effectVolume(int handle) const {
  const int channel = channelOf(handle);
  // Asking for volume -1 reads the level without changing it. A stored 90 comes back as 90 / 128,
  // about 0.703, and an inactive handle gives -1.
  return channel < 0 ? -1.0f : static_cast<float>(Mix_Volume(channel, -1)) / MIX_MAX_VOLUME;
}

}  // namespace engine
