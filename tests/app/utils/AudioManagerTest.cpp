/*
 * Checks which operations AudioManager sends to the audio engine when music, effects, speech and
 * numbered effect chains are started, paused or stopped. A SilentBackend takes the place of a
 * sound device and records what it is asked to do, so a test acts on the manager and then compares
 * the recorded list. The music and sound switches sit in the user-default store, where tests flip
 * them while the manager lives on. Clearing the records between steps makes indexes count from the
 * latest clear. Chains move on as the test runs time forward.
 */
#include "src/app/utils/AudioManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentBackend.h"
#include "engine/platform/FileUtils.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/UserDefaultManager.h"
#include "tests/app/ServicesTestSupport.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace app {
namespace {

using engine::AudioOp;

class AudioManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    services.build();
    testing::QuietLog::quiet();
    auto& files = engine::FileUtils::getInstance();
    files.createDirectory(dir_.path() + "sound");
    files.createDirectory(dir_.path() + "back_music");
    for (const char* name : {"sound/click.mp3", "sound/tip_1.mp3", "sound/tip_2.mp3", "sound/voice.mp3",
                             "back_music/lobby_bg.mp3", "back_music/match_bg.mp3"}) {
      testing::writeRaw(dir_.file(name), "x");
    }
    files.addSearchPath(dir_.path());
    // The engine takes ownership of the backend, so the raw pointer is saved before the move. It
    // may be used only while the engine still holds this backend.
    auto backend = std::make_unique<engine::SilentBackend>();
    backend_ = backend.get();
    engine::AudioEngine::getInstance().setBackend(std::move(backend));
    backend_->clearRecords();  // the volumes carried over
    store_.init();
    setSwitches(true, true);
    audio_ = std::make_unique<AudioManager>(&store_);
    audio_->setAudioFileSuffix("mp3");
  }
  void TearDown() override {
    // The manager goes first, while the engine and the director still hold the state it worked
    // with.
    audio_.reset();
    engine::AudioEngine::getInstance().reset();
    engine::Director::getInstance().reset();
  }

  void setSwitches(bool music, bool sound) {
    store_.setValueForKey(kBgMusicState, music);
    store_.setValueForKey(kSoundState, sound);
  }
  std::vector<AudioOp> ops() const {
    std::vector<AudioOp> out;
    // Volume records are dropped, so this list can be shorter than records() and positions in the
    // two need not agree.
    for (const engine::AudioRecord& r : backend_->records()) {
      if (r.op != AudioOp::MusicVolume && r.op != AudioOp::EffectsVolume) out.push_back(r.op);
    }
    return out;
  }
  std::string full(const char* name) const { return dir_.file(name); }

  testing::QuietLog log_;
  // Declaration order matters from here: host_ is built from dir_ and store_ points at host_, so
  // each must follow the one it uses.
  testing::TempWritableDir dir_;
  testing::FakeHost host_{dir_.path()};
  UserDefaultManager store_{&host_, SaveFileKeys::fromSettings()};
  engine::SilentBackend* backend_ = nullptr;
  std::unique_ptr<AudioManager> audio_;
  app::testing::TestServices services;
};

// Asking for the current track again sends a resume instead of a second play, while another track
// stops the old one before it starts.
TEST_F(AudioManagerTest, TheSameMusicGoesOnWithoutARestart) {
  audio_->playBackgroundMusic("back_music/lobby_bg.mp3");
  audio_->playBackgroundMusic("back_music/lobby_bg.mp3");
  EXPECT_EQ(ops(), (std::vector<AudioOp>{AudioOp::PlayMusic, AudioOp::ResumeMusic}));
  EXPECT_EQ(backend_->records()[0].path, full("back_music/lobby_bg.mp3"));
  EXPECT_TRUE(backend_->records()[0].loop);
  EXPECT_TRUE(audio_->getIsPlayMusic());

  backend_->clearRecords();
  audio_->playBackgroundMusic("back_music/match_bg.mp3");
  EXPECT_EQ(ops(), (std::vector<AudioOp>{AudioOp::StopMusic, AudioOp::PlayMusic}));
  EXPECT_EQ(backend_->musicPath(), full("back_music/match_bg.mp3"));
}

TEST_F(AudioManagerTest, MusicSwitchedOffPlaysNothingUntilItIsTurnedOn) {
  setSwitches(false, true);
  audio_->playBackgroundMusic("back_music/lobby_bg.mp3");
  EXPECT_TRUE(ops().empty());
  EXPECT_FALSE(audio_->getIsPlayMusic());
  // The name is remembered even though nothing was played; the later resume needs it to know which
  // track to start.
  EXPECT_EQ(audio_->getMusicName(), "back_music/lobby_bg.mp3");
  audio_->resumeBackgroundMusic();  // still off
  EXPECT_TRUE(ops().empty());

  setSwitches(true, true);
  audio_->resumeBackgroundMusic();  // the settings dialog turns music on: from the start
  EXPECT_EQ(ops(), std::vector<AudioOp>{AudioOp::PlayMusic});
  // Resuming started the track but left the flag false. That is why the next request for the same
  // name gives stop and play here, not the single resume of an already playing track.
  EXPECT_FALSE(audio_->getIsPlayMusic());
  backend_->clearRecords();
  audio_->playBackgroundMusic("back_music/lobby_bg.mp3");  // the next scene starts its track afresh
  EXPECT_EQ(ops(), (std::vector<AudioOp>{AudioOp::StopMusic, AudioOp::PlayMusic}));
}

TEST_F(AudioManagerTest, StopAndPauseOnlyForTheCurrentTrack) {
  audio_->playBackgroundMusic("back_music/lobby_bg.mp3");
  backend_->clearRecords();
  // A name that is not the current track makes stop and pause do nothing, so a scene that is
  // leaving cannot silence the music of its successor. Without a name, the call applies to the
  // current track.
  audio_->stopBackgroundMusic("back_music/match_bg.mp3");
  audio_->pauseBackgroundMusic("back_music/match_bg.mp3");
  EXPECT_TRUE(ops().empty());
  EXPECT_TRUE(audio_->getIsPlayMusic());

  audio_->pauseBackgroundMusic();
  audio_->resumeBackgroundMusic();
  EXPECT_EQ(ops(), (std::vector<AudioOp>{AudioOp::PauseMusic, AudioOp::ResumeMusic}));
  EXPECT_TRUE(audio_->getIsPlayMusic());

  backend_->clearRecords();
  audio_->playBackgroundMusic("");  // the login scenes: silence
  EXPECT_EQ(ops(), std::vector<AudioOp>{AudioOp::StopMusic});
  EXPECT_FALSE(audio_->getIsPlayMusic());
  EXPECT_EQ(audio_->getMusicName(), "");
}

// The backend hears nothing, yet flag and name are set as if the track were playing.
TEST_F(AudioManagerTest, AMissingMusicFileStillCountsAsTheCurrentTrack) {
  audio_->playBackgroundMusic("back_music/none.mp3");
  EXPECT_TRUE(ops().empty());
  EXPECT_TRUE(audio_->getIsPlayMusic());
  EXPECT_EQ(audio_->getMusicName(), "back_music/none.mp3");
}

TEST_F(AudioManagerTest, EffectsFollowTheSoundSwitchButSpeechDoesNot) {
  std::optional<int> click = audio_->playEffect(audio_->effectPath("click"));
  ASSERT_TRUE(click);
  EXPECT_FALSE(audio_->playEffect("sound/missing.mp3"));

  setSwitches(true, false);
  EXPECT_FALSE(audio_->playEffect("sound/click.mp3"));
  // Speech raises the effects volume from 0.3 to full and plays although the sound switch is off.
  engine::AudioEngine::getInstance().setEffectsVolume(0.3f);
  std::optional<int> speech = audio_->playSpeechEffect("sound/voice.mp3");
  ASSERT_TRUE(speech);
  EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance().getEffectsVolume(), 1.0f);
  EXPECT_FALSE(audio_->playSpeechEffect("sound/missing.mp3"));

  EXPECT_EQ(ops(), (std::vector<AudioOp>{AudioOp::PlayEffect, AudioOp::PlayEffect}));
  // The speech is the last record, so any recorded volume change came before the play and the
  // voice starts at full volume.
  EXPECT_EQ(backend_->records().back().path, full("sound/voice.mp3"));

  audio_->stopEffect(std::nullopt);  // logged, nothing stopped
  audio_->stopEffect(click);
  EXPECT_FALSE(backend_->isEffectActive(*click));
  EXPECT_TRUE(backend_->isEffectActive(*speech));
}

TEST_F(AudioManagerTest, NumberedEffectsPlayInTurnAndANewChainCutsTheOld) {
  // The last argument is the number of the first file, and each list entry is the time in seconds
  // before the next step. Here tip_1 starts at once, and after 0.5 s it is stopped and tip_2
  // starts.
  audio_->playEffects("sound/tip", {0.5, 1.0}, 1);
  ASSERT_EQ(backend_->records().size(), 1u);
  const int first = backend_->records()[0].handle;
  EXPECT_EQ(backend_->records()[0].path, full("sound/tip_1.mp3"));

  testing::runFor(0.6);
  ASSERT_EQ(ops(), (std::vector<AudioOp>{AudioOp::PlayEffect, AudioOp::StopEffect, AudioOp::PlayEffect}));
  EXPECT_EQ(backend_->records()[1].handle, first);
  EXPECT_EQ(backend_->records()[2].path, full("sound/tip_2.mp3"));
  // The end of the chain sends no stop: the count stays at three and the last effect may play out.
  testing::runFor(2);  // past the list: the chain ends
  EXPECT_EQ(backend_->records().size(), 3u);
  EXPECT_FALSE(audio_->isChainRunning());

  backend_->clearRecords();
  audio_->playEffects("sound/tip", {0.5, 1.0}, 1);
  testing::runFor(0.2);
  audio_->playEffects("sound/tip", {5.0, 5.0}, 2);  // cuts the first chain's timer
  // Runs past the 0.5 s at which the first chain would have moved on. A surviving timer would add
  // a fifth and sixth operation to the list.
  testing::runFor(1);
  // Each start stops the chain's last effect, the finished one of the earlier chain included.
  EXPECT_EQ(ops(), (std::vector<AudioOp>{AudioOp::StopEffect, AudioOp::PlayEffect, AudioOp::StopEffect,
                                         AudioOp::PlayEffect}));
  EXPECT_EQ(backend_->records()[3].path, full("sound/tip_2.mp3"));
}

TEST_F(AudioManagerTest, AGuideVoiceStopsThePreviousOne) {
  std::optional<int> a = audio_->playGuideEffect("sound/voice.mp3");
  std::optional<int> b = audio_->playGuideEffect("sound/click.mp3");
  // Both handles must exist before they are dereferenced below.
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(backend_->isEffectActive(*a));
  EXPECT_TRUE(backend_->isEffectActive(*b));
}

}  // namespace
}  // namespace app
