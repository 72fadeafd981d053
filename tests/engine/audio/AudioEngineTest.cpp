/*
 * Tests the audio engine without sound, using a backend that records the calls it gets. A test
 * calls the engine, then compares its answers and the recorded list, so both the effect of a call
 * and whether it reached the backend are checked. The engine is a singleton: SetUp resets it and
 * installs a new backend, and TearDown resets it again. The files hold garbage bytes, which is
 * enough because nothing here decodes them. Handles, warnings and volumes are the engine state
 * that reset treats in different ways.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/base/Log.h"
#include "tests/engine/audio/AudioFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// AudioRecord and not move into the unnamed one below. It makes a failed comparison of record
// lists readable; the operation appears as its number.
void PrintTo(const AudioRecord& r, std::ostream* os) {
  *os << "{op " << static_cast<int>(r.op) << ", \"" << r.path << "\", loop " << r.loop
      << ", handle " << r.handle << ", volume " << r.volume << "}";
}

namespace {

using testing::TempDir;

// Whole records are compared, so the defaults matter: they are the values expected in fields an
// operation doesn't use. rec(AudioOp::PauseMusic) stands for an empty path, no loop, handle 0 and
// volume 0.
AudioRecord rec(AudioOp op, std::string path = {}, bool loop = false, int handle = 0,
                float volume = 0) {
  return {op, std::move(path), loop, handle, volume};
}

class AudioEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setLogSink([this](LogLevel level, std::string_view tag, std::string_view message) {
      if (level == LogLevel::Warning && tag == "AUDIO") warnings.emplace_back(message);
    });
    audio.reset();
    auto backend = std::make_unique<SilentBackend>();
    // The engine takes ownership in the next call, so the pointer is taken first. It must not be
    // used after another backend has replaced this one.
    silent = backend.get();
    audio.setBackend(std::move(backend));
    // Installing a backend sends it the current volumes, and those two records would otherwise
    // head every expected list.
    silent->clearRecords();
    click = dir.write("click.mp3", testing::makeGarbage());
    boom = dir.write("boom.mp3", testing::makeGarbage());
    lobby = dir.write("lobby_bg.mp3", testing::makeGarbage());
    match = dir.write("match_bg.mp3", testing::makeGarbage());
  }
  void TearDown() override {
    audio.reset();
    // The sink captures this fixture, while the logger outlives it; leaving it set would let a
    // later message write into a destroyed object.
    setLogSink({});
  }

  const std::vector<AudioRecord>& records() const { return silent->records(); }

  AudioEngine& audio = AudioEngine::getInstance();
  SilentBackend* silent = nullptr;
  TempDir dir;
  std::string click, boom, lobby, match;
  std::vector<std::string> warnings;
};

TEST_F(AudioEngineTest, MusicReplacesPausesResumesAndStops) {
  struct Step {
    void (*act)(AudioEngine&, const std::string& lobby, const std::string& match);
    bool playing;
    bool lobbyIsCurrent;
  };
  // Pausing keeps the current path, while stopping clears it, so the resume after a stop has
  // nothing to start again. That resume is still passed on, which is why the expected list ends
  // with a ResumeMusic record.
  const Step steps[] = {
      {[](AudioEngine& a, auto& l, auto&) { a.playMusic(l, true); }, true, true},
      {[](AudioEngine& a, auto&, auto&) { a.pauseMusic(); }, false, true},
      {[](AudioEngine& a, auto&, auto&) { a.resumeMusic(); }, true, true},
      {[](AudioEngine& a, auto&, auto& m) { a.playMusic(m, false); }, true, false},
      {[](AudioEngine& a, auto&, auto&) { a.stopMusic(); }, false, false},
      {[](AudioEngine& a, auto&, auto&) { a.resumeMusic(); }, false, false},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    steps[i].act(audio, lobby, match);
    EXPECT_EQ(audio.isMusicPlaying(), steps[i].playing) << "step " << i;
    // False has two meanings here: another track is current, or none is.
    EXPECT_EQ(silent->musicPath() == lobby, steps[i].lobbyIsCurrent) << "step " << i;
  }
  const std::vector<AudioRecord> expected = {
      rec(AudioOp::PlayMusic, lobby, true),  rec(AudioOp::PauseMusic), rec(AudioOp::ResumeMusic),
      rec(AudioOp::PlayMusic, match, false), rec(AudioOp::StopMusic),  rec(AudioOp::ResumeMusic),
  };
  EXPECT_EQ(records(), expected);
}

TEST_F(AudioEngineTest, EffectHandlesAreUniqueAndDeadHandlesAreIgnored) {
  auto a = audio.playEffect(click);
  auto b = audio.playEffect(click, true);
  auto c = audio.playEffect(boom);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ((std::set<int>{*a, *b, *c}).size(), 3u);

  audio.stopEffect(*a);
  EXPECT_FALSE(audio.isEffectActive(*a));
  EXPECT_TRUE(audio.isEffectActive(*b));
  // Called on the backend, not the engine, and it leaves no record. The engine must notice by
  // itself that the handle is dead.
  silent->finishEffect(*c);  // ran out by itself
  const size_t before = records().size();
  // A stopped effect, a finished one, zero, a negative number and a handle not yet given out: all
  // five must be dropped before they reach the backend.
  for (int dead : {*a, *c, 0, -1, *c + 1000}) {
    audio.stopEffect(dead);
    audio.pauseEffect(dead);
    audio.resumeEffect(dead);
  }
  EXPECT_EQ(records().size(), before) << "a dead handle reached the backend";

  auto d = audio.playEffect(click);
  ASSERT_TRUE(d);
  EXPECT_GT(*d, *c) << "handles are never reused";

  const std::vector<AudioRecord> expected = {
      rec(AudioOp::PlayEffect, click, false, *a), rec(AudioOp::PlayEffect, click, true, *b),
      rec(AudioOp::PlayEffect, boom, false, *c),  rec(AudioOp::StopEffect, "", false, *a),
      rec(AudioOp::PlayEffect, click, false, *d),
  };
  EXPECT_EQ(records(), expected);
}

TEST_F(AudioEngineTest, PauseResumeAndStopAllEffects) {
  auto a = audio.playEffect(click, true);
  auto b = audio.playEffect(boom, true);
  ASSERT_TRUE(a && b);

  audio.pauseEffect(*a);
  EXPECT_TRUE(silent->isEffectPaused(*a));
  EXPECT_TRUE(audio.isEffectActive(*a)) << "a paused effect keeps its handle";
  audio.resumeEffect(*a);
  EXPECT_FALSE(silent->isEffectPaused(*a));

  // Checked through the backend, since the engine's own isEffectActive stays true for a paused
  // effect and couldn't show the difference.
  audio.pauseAllEffects();
  EXPECT_TRUE(silent->isEffectPaused(*a) && silent->isEffectPaused(*b));
  audio.resumeAllEffects();
  EXPECT_FALSE(silent->isEffectPaused(*a) || silent->isEffectPaused(*b));

  audio.stopAllEffects();
  EXPECT_FALSE(audio.isEffectActive(*a) || audio.isEffectActive(*b));
  const size_t before = records().size();
  // Stopping all effects kills their handles too, so this late stop adds no record.
  audio.stopEffect(*b);
  EXPECT_EQ(records().size(), before);
}

TEST_F(AudioEngineTest, ResetKeepsHandlesCountingAndForgetsOldOnes) {
  auto before = audio.playEffect(click, true);
  ASSERT_TRUE(before);
  audio.reset();
  EXPECT_FALSE(audio.isEffectActive(*before));
  auto after = audio.playEffect(click);
  ASSERT_TRUE(after);
  // If numbering restarted, a handle kept from before the reset could stop or pause an unrelated
  // new effect.
  EXPECT_GT(*after, *before);
}

TEST_F(AudioEngineTest, MissingFilesPlayNothingAndWarnOncePerPath) {
  const std::string missing = dir.file("sound/none.mp3");
  const std::string folder = dir.file("");
  for (int round = 0; round < 2; ++round) {
    EXPECT_FALSE(audio.playEffect(missing));
    EXPECT_FALSE(audio.playEffect(missing, true));
    EXPECT_FALSE(audio.playMusic(missing, true));
    EXPECT_FALSE(audio.preloadEffect(missing));
    EXPECT_FALSE(audio.playEffect(folder)) << "a folder is not a sound";
    EXPECT_FALSE(audio.playEffect(""));
  }
  EXPECT_TRUE(records().empty()) << "nothing should reach the backend";
  // Twelve calls over two rounds give three warnings, one for each path: the missing file, the
  // folder and the empty string. Music, effect and preload calls share that memory, so the kind of
  // call makes no difference.
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_NE(warnings[0].find(missing), std::string::npos);

  audio.reset();
  audio.playEffect(missing);
  EXPECT_EQ(warnings.size(), 4u) << "reset forgets which paths were reported";
}

TEST_F(AudioEngineTest, MissingMusicLeavesTheCurrentTrackPlaying) {
  ASSERT_TRUE(audio.playMusic(lobby, true));
  // The file has to be checked before the old track is touched; stopping first would leave silence
  // after a failed change.
  EXPECT_FALSE(audio.playMusic(dir.file("back_music/none.mp3"), true));
  EXPECT_TRUE(audio.isMusicPlaying());
  EXPECT_EQ(silent->musicPath(), lobby);
}

TEST_F(AudioEngineTest, PreloadAndUnloadReachTheBackend) {
  EXPECT_TRUE(audio.preloadEffect(click));
  audio.unloadEffect(click);
  const std::vector<AudioRecord> expected = {rec(AudioOp::PreloadEffect, click),
                                             rec(AudioOp::UnloadEffect, click)};
  EXPECT_EQ(records(), expected);
}

TEST_F(AudioEngineTest, VolumesClampToTheUnitRange) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float in, out;
  } cases[] = {{-0.5f, 0}, {0, 0},   {0.25f, 0.25f}, {1, 1},
               {1.5f, 1},  {inf, 1}, {-inf, 0},      {std::nanf(""), 0}};
  // The first two cases both end at 0 and both expect records, so a volume is forwarded even when
  // it hasn't changed. NaN must become 0, as it would pass through a clamp built on plain
  // comparisons.
  for (const auto& c : cases) {
    silent->clearRecords();
    audio.setMusicVolume(c.in);
    audio.setEffectsVolume(c.in);
    EXPECT_EQ(audio.getMusicVolume(), c.out) << c.in;
    EXPECT_EQ(audio.getEffectsVolume(), c.out) << c.in;
    const std::vector<AudioRecord> expected = {rec(AudioOp::MusicVolume, "", false, 0, c.out),
                                               rec(AudioOp::EffectsVolume, "", false, 0, c.out)};
    EXPECT_EQ(records(), expected) << c.in;
  }
}

TEST_F(AudioEngineTest, VolumesCarryOverToANewBackend) {
  audio.setMusicVolume(0.25f);
  audio.setEffectsVolume(0.75f);
  auto next = std::make_unique<SilentBackend>();
  SilentBackend* fresh = next.get();
  audio.setBackend(std::move(next));
  const std::vector<AudioRecord> expected = {rec(AudioOp::MusicVolume, "", false, 0, 0.25f),
                                             rec(AudioOp::EffectsVolume, "", false, 0, 0.75f)};
  // Music first, then effects, sent on installation without a setter call. This is read before the
  // next setBackend, which replaces the backend that `fresh` points to.
  EXPECT_EQ(fresh->records(), expected);

  audio.setBackend(nullptr);  // falls back to silence instead of crashing later
  EXPECT_TRUE(audio.playEffect(click));
  audio.reset();
  // Unlike a change of backend, a reset puts both volumes back to full.
  EXPECT_EQ(audio.getMusicVolume(), 1);
  EXPECT_EQ(audio.getEffectsVolume(), 1);
}

}  // namespace
}  // namespace engine
