/*
 * Lets match screen tests run against in-memory answers and silent audio. A test fills the public
 * fields of FakeMatchManagers, calls install() to put the object behind all four service pointers,
 * runs the screen, then reads the recorded calls and calls uninstall(). MatchSounds works
 * separately: its constructor prepares the files and the audio backend, and plays() filters what
 * that backend recorded.
 */
#pragma once
// Recording stand-ins for the player's managers the match screen reaches, and a sound folder
// with the screen's sounds so that their plays show in the silent backend's records.
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdlib.h>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentBackend.h"
#include "engine/platform/FileUtils.h"
#include "src/app/views/match/MatchScreenServices.h"

namespace app::views::testing {

using json = nlohmann::ordered_json;

struct FakeMatchManagers : IMatchUserRecord, IMatchTasks, IMatchAds, IMatchStatistics {
  json user = {{"name", "玩家甲"}, {"headId", 3}, {"level", 2}, {"dw", 1}, {"exp", 120}, {"amount", 12345}};
  // Levels 3 and 4 are absent, so getLevelData(3) gives nullopt while getLevelData(5) gives the 中士
  // entry.
  std::map<int, json> levels = {{1, {{"id", 1}, {"level", 1}, {"title", "新兵"}, {"exp", 0}, {"dw", 1}}},
                                {2, {{"id", 2}, {"level", 2}, {"title", "列兵"}, {"exp", 100}, {"dw", 1}}},
                                {5, {{"id", 5}, {"level", 5}, {"title", "中士"}, {"exp", 700}, {"dw", 2}}}};
  // Returned for whatever id is asked; unset means there is no such task.
  std::optional<json> daily;
  int dailyUnread = 0, matchUnread = 0;
  std::vector<std::pair<int, json>> videos;
  bool videoAnswers = true;  // false: no network, nothing follows
  std::vector<std::string> stats;

  json getUserData() override { return user; }
  std::optional<json> getLevelData(int level) override {
    auto it = levels.find(level);
    if (it == levels.end()) return std::nullopt;
    return it->second;
  }
  std::optional<json> getDailyTaskData(int) override { return daily; }
  int getDailyTaskUnreadNum() override { return dailyUnread; }
  int getMatchTaskUnreadNum() override { return matchUnread; }
  // The request is recorded even when videoAnswers is false. No ad message is sent from here, so a
  // test that needs the close or reward has to send it itself.
  bool showVideoAd(int position, const json& award, int) override {
    videos.emplace_back(position, award);
    return videoAnswers;
  }
  void stLEMatchButtonClicked(const std::string& name) override { stats.push_back("match:" + name); }
  void stLESceneButtonClicked(const std::string& name, bool red, int extra) override {
    // For example, name "提现", red false and extra 2 are kept as "scene:提现;0;2".
    stats.push_back("scene:" + name + ";" + (red ? "1" : "0") + ";" + std::to_string(extra));
  }
  void stLERmbFuncActived(const std::string& adId, int status, const std::string&, const std::string&) override {
    stats.push_back("rmb:" + adId + ";" + std::to_string(status));
  }
  void stLESettleButtonClicked(int result, const std::string& text) override {
    settleTaps.push_back(std::to_string(result) + ";" + text);
  }
  // Kept apart from stats, so settlement taps don't show up in checks on that list.
  std::vector<std::string> settleTaps;

  // Installs itself for the test's life.
  void install() {
    // Must come before the overwrite. A second install() without uninstall() would save this
    // object's own pointers and lose the earlier services.
    saved = matchScreenServices();
    matchScreenServices() = {this, this, this, this};
  }
  // No destructor does this, so call it before the object goes away, or the global services keep
  // dangling pointers.
  void uninstall() { matchScreenServices() = saved; }
  MatchScreenServices saved;
};

// Every sound of the screen as an empty file on the search path, played by a silent backend.
class MatchSounds {
 public:
  MatchSounds() {
    // mkdtemp replaces the six X characters in place, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "junqi-sounds-XXXXXX").string();
    dir_ = std::string(::mkdtemp(pattern.data())) + "/";
    std::filesystem::create_directories(dir_ + "sound");
    for (const char* name : {"search", "kaiju", "luozi", "fanqi", "chizi", "bomb", "junqichuxian", "silingsiwang",
                             "dileibeiwa", "click", "shengli", "shibai", "heqi"})
      std::ofstream(dir_ + "sound/" + name + ".mp3") << "x";
    engine::FileUtils::getInstance().addSearchPath(dir_);
    auto backend = std::make_unique<engine::SilentBackend>();
    // Taken before the move below, which leaves the unique_ptr empty.
    backend_ = backend.get();
    engine::AudioEngine::getInstance().setBackend(std::move(backend));
  }
  ~MatchSounds() {
    engine::AudioEngine::getInstance().reset();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dir_, ec);
  }
  engine::SilentBackend& backend() { return *backend_; }
  // Effects started with the name ("search"), in order, with whether they loop.
  std::vector<bool> plays(const std::string& name) const {
    std::vector<bool> out;
    // The dot after the name stops prefix matches: "search" finds "sound/search.mp3" but not a
    // longer name starting with it.
    for (const auto& r : backend_->records())
      if (r.op == engine::AudioOp::PlayEffect && r.path.find("sound/" + name + ".") != std::string::npos)
        out.push_back(r.loop);
    return out;
  }
  bool isActive(int handle) const { return backend_->isEffectActive(handle); }

 private:
  std::string dir_;
  engine::SilentBackend* backend_ = nullptr;
};

}  // namespace app::views::testing
