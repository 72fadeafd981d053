/*
 * Drives the process-wide audio engine through its mixer backend and checks the handles, state
 * queries and volumes that come back. SetUp opens a new mixer and writes one playable and one
 * undecodable file; TearDown closes the mixer before the temporary folder is removed. Resetting at
 * both ends keeps one case's sounds and settings out of the next. Warnings tagged AUDIO are
 * gathered through the log sink, so a case can also check how often a failure is reported. Cases
 * that change the audio environment put the dummy driver back before they end.
 */
#include "engine/audio/SdlMixerBackend.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "tests/engine/audio/AudioFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace engine {
namespace {

using testing::TempDir;

// Every case runs on SDL's dummy output: real mixing on a thread, no sound card.
class SdlMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The sink captures this fixture, so it must be cleared in TearDown before the warnings vector
    // is destroyed.
    setLogSink([this](LogLevel level, std::string_view tag, std::string_view message) {
      if (level == LogLevel::Warning && tag == "AUDIO") warnings.emplace_back(message);
    });
    // The engine is a singleton and may still hold a backend from earlier use; resetting first
    // makes the next call open a new mixer.
    audio.reset();
    ASSERT_TRUE(audio.useSdlMixer());
    ASSERT_NE(dynamic_cast<SdlMixerBackend*>(&audio.backend()), nullptr);
    tone = dir.write("tone.wav", testing::makeWav(50));
    garbage = dir.write("garbage.wav", testing::makeGarbage());
  }
  void TearDown() override {
    audio.reset();
    setLogSink({});
  }

  // The unchecked cast holds only while the mixer is installed, which SetUp proves with a
  // dynamic_cast. Cases that reset the engine must not call this afterwards.
  SdlMixerBackend& mixer() { return static_cast<SdlMixerBackend&>(audio.backend()); }

  AudioEngine& audio = AudioEngine::getInstance();
  TempDir dir;
  std::string tone, garbage;
  std::vector<std::string> warnings;
};

TEST_F(SdlMixerTest, PlaysAGeneratedWavAndStopsIt) {
  auto once = audio.playEffect(tone);
  EXPECT_TRUE(once) << "a short one-shot effect still gets a handle";

  // Looping keeps it alive however fast the dummy device drains it.
  auto looped = audio.playEffect(tone, true);
  ASSERT_TRUE(looped);
  EXPECT_TRUE(audio.isEffectActive(*looped));
  audio.stopEffect(*looped);
  EXPECT_FALSE(audio.isEffectActive(*looped));
  audio.stopEffect(*looped);  // dead: nothing happens

  auto again = audio.playEffect(tone, true);
  ASSERT_TRUE(again);
  // A handle names one playback, not a channel. If numbers were reused at once, a caller holding
  // the old handle could stop the new sound by mistake.
  EXPECT_NE(*again, *looped);
  EXPECT_FALSE(audio.isEffectActive(*looped)) << "a new effect on the same channel is not the old";
  EXPECT_TRUE(audio.isEffectActive(*again));
  EXPECT_TRUE(warnings.empty());
}

// Active means not yet stopped, so a paused effect still counts. The loops matter here: a 50 ms
// one-shot could end by itself and make the checks depend on timing.
TEST_F(SdlMixerTest, PausedEffectsStayActiveUntilStopped) {
  auto a = audio.playEffect(tone, true);
  auto b = audio.playEffect(tone, true);
  ASSERT_TRUE(a && b);
  audio.pauseEffect(*a);
  EXPECT_TRUE(audio.isEffectActive(*a));
  audio.resumeEffect(*a);
  audio.pauseAllEffects();
  EXPECT_TRUE(audio.isEffectActive(*a) && audio.isEffectActive(*b));
  audio.resumeAllEffects();
  audio.stopAllEffects();
  EXPECT_FALSE(audio.isEffectActive(*a) || audio.isEffectActive(*b));
}

TEST_F(SdlMixerTest, MoreEffectsThanChannelsGetChannelsOfTheirOwn) {
  // More than double the current channels, so the pool has to grow rather than cut off older
  // sounds. With 8 channels this would start 8 * 2 + 3 = 19 effects.
  const int count = mixer().channelCount() * 2 + 3;
  std::vector<int> handles;
  for (int i = 0; i < count; ++i) {
    auto h = audio.playEffect(tone, true);
    ASSERT_TRUE(h) << "effect " << i;
    handles.push_back(*h);
  }
  // A set drops duplicates, so equal sizes mean that no two effects share a handle.
  EXPECT_EQ(std::set<int>(handles.begin(), handles.end()).size(), handles.size());
  EXPECT_GE(mixer().channelCount(), count);
  // Stopping one from the middle shows that handles still map to their own channels after growth;
  // with 19 effects only index 9 may go quiet.
  audio.stopEffect(handles[count / 2]);
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(audio.isEffectActive(handles[i]), i != count / 2) << "effect " << i;
  }
}

TEST_F(SdlMixerTest, UnloadingAnEffectStopsItAndPreloadDecodes) {
  EXPECT_TRUE(audio.preloadEffect(tone));
  EXPECT_FALSE(audio.preloadEffect(garbage));
  auto h = audio.playEffect(tone, true);
  ASSERT_TRUE(h);
  // Unloading has to stop the loop too, since a channel must not go on reading samples that have
  // been freed.
  audio.unloadEffect(tone);
  EXPECT_FALSE(audio.isEffectActive(*h));
  EXPECT_TRUE(audio.playEffect(tone)) << "an unloaded effect loads again on demand";
}

TEST_F(SdlMixerTest, MissingOrUndecodableFilesPlayNothing) {
  // The sound subfolder is never created, so this path cannot be opened, while the garbage file
  // opens but fails to decode.
  const std::string missing = dir.file("sound/none.wav");
  for (const std::string& path : {missing, garbage}) {
    EXPECT_FALSE(audio.playEffect(path)) << path;
    EXPECT_FALSE(audio.playEffect(path, true)) << path;
    EXPECT_FALSE(audio.playMusic(path, true)) << path;
  }
  EXPECT_FALSE(audio.isMusicPlaying());
  // Six failed calls give two warnings: a path that has already been reported stays quiet, even
  // when it is later tried as music.
  EXPECT_EQ(warnings.size(), 2u) << "one warning per path";
}

TEST_F(SdlMixerTest, MusicPlaysPausesResumesAndStops) {
  ASSERT_TRUE(audio.playMusic(tone, true));
  EXPECT_TRUE(audio.isMusicPlaying());
  audio.pauseMusic();
  // Unlike a paused effect, which stays active, paused music reports that it is not playing.
  EXPECT_FALSE(audio.isMusicPlaying());
  audio.resumeMusic();
  EXPECT_TRUE(audio.isMusicPlaying());
  const std::string other = dir.write("other.wav", testing::makeWav(80));
  ASSERT_TRUE(audio.playMusic(other, true));
  EXPECT_TRUE(audio.isMusicPlaying());
  EXPECT_FALSE(audio.playMusic(garbage, true));
  EXPECT_TRUE(audio.isMusicPlaying()) << "a bad track leaves the current one playing";
  audio.stopMusic();
  EXPECT_FALSE(audio.isMusicPlaying());
  audio.pauseMusic();  // harmless without a track
  audio.resumeMusic();
  EXPECT_FALSE(audio.isMusicPlaying());
}

TEST_F(SdlMixerTest, EffectsVolumeClampsAndReachesEveryChannel) {
  auto early = audio.playEffect(tone, true);
  ASSERT_TRUE(early);
  // Values outside 0 to 1 are pulled to the nearer end: -1 becomes 0 and 3 becomes 1. The last
  // entry leaves the volume at 0.25, which the check on later channels relies on.
  const struct { float set, applied; } cases[] = {{-1, 0}, {0.5f, 0.5f}, {3, 1}, {0.25f, 0.25f}};
  for (const auto& c : cases) {
    audio.setEffectsVolume(c.set);
    EXPECT_EQ(audio.getEffectsVolume(), c.applied) << c.set;
    // The tolerance allows for SDL_mixer keeping volumes as whole steps up to 128, each about
    // 0.008 wide.
    EXPECT_NEAR(mixer().effectVolume(*early), c.applied, 0.01) << c.set;
  }
  // Channels the mixer adds later start at full volume unless the backend re-applies ours.
  const int count = mixer().channelCount() + 1;
  std::optional<int> last;
  // With the early effect still looping, this many more cannot fit the existing channels, so the
  // last one lands on an added channel. The assignment inside the assertion keeps the newest
  // handle and also fails on an empty result.
  for (int i = 0; i < count; ++i) ASSERT_TRUE(last = audio.playEffect(tone, true)) << i;
  EXPECT_NEAR(mixer().effectVolume(*last), 0.25f, 0.01);
  audio.stopEffect(*last);
  // A stopped handle has no channel to ask, and -1 cannot be confused with a real volume.
  EXPECT_EQ(mixer().effectVolume(*last), -1);
}

TEST_F(SdlMixerTest, MusicVolumeClamps) {
  audio.setMusicVolume(3);
  EXPECT_EQ(audio.getMusicVolume(), 1);
  audio.setMusicVolume(-2);
  EXPECT_EQ(audio.getMusicVolume(), 0);
}

TEST_F(SdlMixerTest, OnlyOneMixerAtATime) {
  // The fixture's mixer is still open, so a second direct open is refused. Only after the reset
  // below can another one succeed.
  EXPECT_EQ(SdlMixerBackend::open(), nullptr);
  EXPECT_TRUE(audio.useSdlMixer()) << "asking again keeps the open mixer";
  audio.reset();
  auto reopened = SdlMixerBackend::open();
  EXPECT_NE(reopened, nullptr);
}

TEST_F(SdlMixerTest, WithoutADeviceTheEngineStaysSilent) {
  // An open mixer would be kept and the bad driver name never tried, so it has to be closed first.
  audio.reset();
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  // The result is stored so that the dummy driver can be restored before the checks; the final
  // retry depends on it.
  const bool opened = audio.useSdlMixer();
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_FALSE(opened);
  EXPECT_NE(dynamic_cast<SilentBackend*>(&audio.backend()), nullptr);
  ASSERT_EQ(warnings.size(), 1u) << "one line says so";
  EXPECT_NE(warnings[0].find("audio stays silent"), std::string::npos) << warnings[0];
  EXPECT_TRUE(audio.playEffect(tone)) << "silence still hands out handles";
  EXPECT_TRUE(audio.useSdlMixer()) << "a later try with a device works";
}

// With neither a card nor a server SDL is never asked, so ALSA prints none of its own lines.
TEST_F(SdlMixerTest, WithoutCardOrServerSdlIsNotAsked) {
  std::error_code ec;
  // The skip comes before any environment change, so nothing needs restoring. The error_code
  // overload keeps a failed lookup from throwing.
  if (std::filesystem::exists("/dev/snd", ec)) GTEST_SKIP() << "this machine has sound devices";
  audio.reset();
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* pulse = std::getenv("PULSE_SERVER");
  // The values are copied because pointers from getenv may become invalid once the environment is
  // changed. An empty optional records that the variable was not set at all.
  const std::optional<std::string> savedRuntime = runtime ? std::optional<std::string>(runtime) : std::nullopt;
  const std::optional<std::string> savedPulse = pulse ? std::optional<std::string>(pulse) : std::nullopt;
  ::unsetenv("SDL_AUDIODRIVER");
  ::unsetenv("PULSE_SERVER");
  ::setenv("XDG_RUNTIME_DIR", dir.file("").c_str(), 1);
  std::string why;
  EXPECT_EQ(SdlMixerBackend::open(&why), nullptr);
  EXPECT_EQ(why, "no sound card or sound server");
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The runtime directory was overwritten, so it must be unset again if it had no value. The
  // server variable was only removed, so it needs restoring only when it existed.
  if (savedRuntime) ::setenv("XDG_RUNTIME_DIR", savedRuntime->c_str(), 1);
  else ::unsetenv("XDG_RUNTIME_DIR");
  if (savedPulse) ::setenv("PULSE_SERVER", savedPulse->c_str(), 1);
}

}  // namespace
}  // namespace engine
