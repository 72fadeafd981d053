/*
 * Lets a test set a pet dialog's inputs as plain fields and read back what the dialog reported.
 * PetViewsTest installs its FakePetSources as the global source in SetUp and takes it away in
 * TearDown, so a test fills pets first, then calls open(), then taps and steps the clock. Requests
 * and statistics that the dialog sends come back through the same fake, into boxReports and stats.
 */
#pragma once
// A running scene for the pet dialogs: the pet values, the video offers and the statistics come
// from a fixture, the clock is stepped, and toasts and bus messages are recorded.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/Clock.h"
#include "engine/scene/Director.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/utils/KVTime.h"
#include "src/app/views/pet/PetViewHelpers.h"
#include "src/app/views/pet/PetViewSources.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::pet::testing {

using json = nlohmann::ordered_json;

class FakePetSources : public PetViewSources {
 public:
  double diamond = 0;
  std::int64_t top = 1, maxLevel = 30, passedTower = 0, plunder = 10;
  std::optional<std::string> tag;
  json eggs = json::array();
  std::map<std::int64_t, std::int64_t> freeEggs;
  std::map<std::int64_t, double> goldPrice, diamondPrice;
  std::map<std::int64_t, json> petConfig, rdReward;
  std::optional<json> adInfo;
  bool offerVideo = true;
  bool mergeSent = true;
  std::vector<json> boxReports;
  std::vector<std::pair<int, std::string>> stats;

  double getDiamond() const override { return diamond; }
  std::int64_t getTopPetLevel() const override { return top; }
  std::int64_t getMaxPetLevel() const override { return maxLevel; }
  std::int64_t getPassedTowerId() const override { return passedTower; }
  std::int64_t getPlunderCount() const override { return plunder; }
  std::optional<std::string> getRdCfgTag() const override { return tag; }
  json getEggConfigs() const override { return eggs; }
  // A level with no entry counts as 0 free eggs, while a missing price or config is reported as
  // nullopt.
  std::int64_t getFreeEggCount(std::int64_t level) const override {
    auto it = freeEggs.find(level);
    return it == freeEggs.end() ? 0 : it->second;
  }
  std::optional<double> getGoldPrice(std::int64_t level) const override { return find(goldPrice, level); }
  std::optional<double> getDiamondPrice(std::int64_t level) const override { return find(diamondPrice, level); }
  std::optional<json> getPetConfig(std::int64_t level) const override { return find(petConfig, level); }
  std::optional<json> getPetRDRewardData(std::int64_t level) const override { return find(rdReward, level); }
  bool requestRecvMergePetRw(std::int64_t, int, int) override { return mergeSent; }
  bool requestGotRdDpBox(const json& box) override {
    boxReports.push_back(box);
    return true;
  }
  bool checkAndSetParams(int, json& definition) override {
    if (!offerVideo) return false;
    definition["params"] = json{{"rate", 3}};
    return true;
  }
  std::optional<json> getAdInfoData(int, int) override { return adInfo; }
  // Joins the parts with semicolons, strings as they are and other values as JSON text: 7 and "金币"
  // become "7;金币". The separator depends on the label so far, so an empty first part adds none.
  void statistic(int id, const std::vector<json>& parts) override {
    std::string label;
    for (const auto& p : parts) label += (label.empty() ? "" : ";") + (p.is_string() ? p.get<std::string>() : p.dump());
    stats.emplace_back(id, label);
  }

 private:
  // Copies the value out, and keeps a missing key (nullopt) apart from a stored 0.
  template <class M>
  static std::optional<typename M::mapped_type> find(const M& m, std::int64_t key) {
    auto it = m.find(key);
    if (it == m.end()) return std::nullopt;
    return it->second;
  }
};

class PetViewsTest : public app::views::testing::ViewsTest, public MsgTarget {
 protected:
  static constexpr double kStart = 1700000000.5;

  void SetUp() override {
    ViewsTest::SetUp();
    engine::Director::getInstance().setAnimationInterval(1.0 / 60);
    clock = std::make_shared<engine::ManualClock>(kStart, true);
    engine::Director::getInstance().setClock(clock);
    // KVTime gets a raw pointer while the fixture's shared_ptr owns the clock, so TearDown has to
    // set it back to null before the fixture goes.
    KVTime::shared().setClock(clock.get());
    ex::setClickSoundPlayer([](const std::string&) {});
    ex::registerTTF(ex::kDefaultTTFFont, true);
    toastList.emplace(toasts);
    setPetViewSources(&pets);
  }
  // The dialog is removed and released first, while the sources, toasts and clock it may use are
  // still in place.
  void TearDown() override {
    if (keep) keep->removeFromParent();
    keep.reset();
    unregAllMsg(*this);
    setPetViewSources(nullptr);
    toastList.reset();
    ex::setClickSoundPlayer({});
    KVTime::shared().setClock(nullptr);
    ViewsTest::TearDown();
  }
  std::string msgTargetName() const override { return "PetViewsTest"; }

  // The reference stays valid after the dialog removes itself from the scene, because keep holds
  // it. A second call replaces that hold, so the earlier view may then be gone.
  template <class T>
  T& open(std::shared_ptr<T> view) {
    scene->addChild(view, 10);
    keep = view;
    step(0.02);
    return *view;
  }
  static engine::Vec2 centreOf(const engine::Node& node) {
    const auto size = node.getContentSize();
    return node.convertToWorldSpace({size.width / 2, size.height / 2});
  }
  // On a null node the assertion leaves only this helper; the test that called it runs on.
  void tapNode(engine::Node* node) {
    ASSERT_NE(node, nullptr);
    tap(centreOf(*node));
    step(0.3);
  }

  FakePetSources pets;
  std::shared_ptr<engine::ManualClock> clock;
  std::vector<std::string> toasts;
  std::optional<app::testing::ToastList> toastList;
  std::shared_ptr<engine::Node> keep;
};

}  // namespace app::views::pet::testing
