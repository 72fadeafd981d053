/*
 * Opens single dialogs of the pet economy, and a small battle, from fixed sample data. The entry
 * point checks the name first, then loads the shared sheet and installs the sample source, and
 * only then runs the builder, since the views may ask for both while they are created. Dialog
 * pages put one alert layer over a green backdrop. The battle page has no dialog: two pets keep
 * attacking in turn, driven by the callback that ends each attack.
 */
#include "PetPages.h"

#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/art/SpriteFrameCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/utils/KVTime.h"
#include "src/app/views/pet/GoldNotEnoughAlertLayer.h"
#include "src/app/views/pet/GotItemAlertLayer.h"
#include "src/app/views/pet/HeroFightNode.h"
#include "src/app/views/pet/PetHongzuanDialogs.h"
#include "src/app/views/pet/PetViewSources.h"
#include "src/app/views/pet/ShopAlertLayer.h"

namespace desktop {
namespace {

using json = nlohmann::ordered_json;
using app::mvc::LayerBase;
namespace pet = app::views::pet;

// A player at top pet level 12 with a few diamonds, a free egg of level 3 and a video ready
// for the egg of level 5.
class SamplePets : public pet::PetViewSources {
 public:
  double getDiamond() const override { return 40; }
  std::int64_t getTopPetLevel() const override { return 12; }
  std::int64_t getMaxPetLevel() const override { return 40; }
  std::int64_t getPassedTowerId() const override { return 6; }
  std::int64_t getPlunderCount() const override { return 3; }
  std::optional<std::string> getRdCfgTag() const override { return std::string("d"); }
  json getEggConfigs() const override {
    json rows = json::array();
    // The time grows with the square of the level: level 3 gives 540000, and level 35 gives
    // 73500000, which still fits an int.
    for (int level = 1; level <= 35; ++level) rows.push_back({{"level", level}, {"hTime", 60000 * level * level}});
    return rows;
  }
  std::int64_t getFreeEggCount(std::int64_t level) const override { return level == 3 ? 2 : 0; }
  std::optional<double> getGoldPrice(std::int64_t level) const override { return 800.0 * level * level; }
  // Levels below 6 answer with a price of 0 and not with an empty value. From level 6 the price is
  // 60 or more, above the 40 diamonds the player holds.
  std::optional<double> getDiamondPrice(std::int64_t level) const override { return level >= 6 ? 10.0 * level : 0; }
  std::optional<json> getPetConfig(std::int64_t level) const override { return json{{"level", level}, {"action", 3}}; }
  std::optional<json> getPetRDRewardData(std::int64_t level) const override {
    return json{{"level", level}, {"adtimes", 3}, {"newPetRw", 5000}};
  }
  // Accepts each definition and writes the same rate into its params, replacing what was there.
  bool checkAndSetParams(int, json& definition) override {
    definition["params"] = json{{"rate", 3}};
    return true;
  }
  std::optional<json> getAdInfoData(int, int) override {
    // The cool-down ended just before the moment of asking, so the video counts as ready whenever
    // the page is opened.
    return json{{"remCount", 3}, {"coolEndTime", app::KVTime::shared().GetCurrentTime() - 1}};
  }
  void statistic(int, const std::vector<json>&) override {}
};

SamplePets& samplePets() {
  // Static because makePetPage() hands out its bare address, which has to stay valid after that
  // call returns.
  static SamplePets pets;
  return pets;
}

std::shared_ptr<engine::Scene> backdrop() {
  auto scene = engine::Scene::create();
  // What would lie under the dialog: the pet field's green.
  scene->addChild(engine::LayerColor::create({60, 110, 70, 255}, 640, 1138));
  return scene;
}

std::shared_ptr<engine::Scene> pageWith(const std::shared_ptr<app::views::AlertLayerBase>& dialog) {
  auto scene = backdrop();
  scene->addChild(dialog, 10);
  // Shown only once it is in the scene; the z-order of 10 keeps it above the backdrop.
  dialog->show();
  return scene;
}

// Two pets taking turns: each finished attack hurts the other, which answers a moment later.
class SampleBattle : public engine::Node, public pet::HeroFightTarget {
 public:
  void attackEnd(pet::HeroFightNode& node, pet::HeroFightNode* opponent) override {
    // Without an opponent the exchange stops here, as nothing schedules another attack.
    if (!opponent) return;
    opponent->startHurt();
    node.start();
    // The opponent may be gone when the delay ends, so only a weak reference is kept and a dead
    // one is skipped. Its counter-attack ends in this same method with the roles swapped, which
    // keeps the fight going.
    engine::WeakRef<engine::Node> weak(opponent);
    app::ex::performWithDelay(*this, [weak] {
      if (auto* o = dynamic_cast<pet::HeroFightNode*>(weak.get())) o->fight("反击");
    }, 0.6f);
  }
};

std::shared_ptr<engine::Scene> battle() {
  auto scene = backdrop();
  auto field = std::make_shared<SampleBattle>();
  scene->addChild(field);
  const json left{{"level", 12}, {"type", 1}, {"picId", 1}, {"attribute", {"攻击 120", "防御 80", "血量 900", "速度 12", "暴击 5%"}}};
  const json right{{"level", 11}, {"type", 2}, {"picId", 2}, {"attribute", {"攻击 110", "防御 90", "血量 950", "速度 10", "暴击 3%"}}};
  auto a = std::make_shared<pet::HeroFightNode>(json{{"owner", 1}, {"petData", left}});
  auto b = std::make_shared<pet::HeroFightNode>(json{{"owner", 2}, {"petData", right}});
  a->setPosition({190, 500});
  b->setPosition({450, 500});
  for (auto& n : {a, b}) {
    // The pets get a bare pointer to the field, which the scene keeps alive as its child.
    n->setTarget(field.get());
    field->addChild(n);
  }
  // The battle turns the right-hand pet to face the other.
  if (auto* skeleton = b->getSkeleton()) skeleton->setScaleX(-skeleton->getScaleX());
  a->setOpponentNode(b.get());
  b->setOpponentNode(a.get());
  // Only the left pet is started by hand; the right one first attacks in answer, through
  // attackEnd().
  a->forward();
  engine::WeakRef<engine::Node> weak(a);
  app::ex::performWithDelay(*field, [weak] {
    if (auto* n = dynamic_cast<pet::HeroFightNode*>(weak.get())) n->fight("普通攻击");
  }, 1.0f);
  return scene;
}

const std::map<std::string, std::function<std::shared_ptr<engine::Scene>()>, std::less<>>& pages() {
  static const std::map<std::string, std::function<std::shared_ptr<engine::Scene>()>, std::less<>> all = {
      {"pet-items",
       [] {
         const json items = json::array({{{"id", 101}, {"count", 25000}}, {{"id", 1005}, {"count", 1}}});
         return pageWith(LayerBase::create<pet::GotItemAlertLayer>(json{{"data", items}, {"pos", 1}, {"fromAlertId", 54}}));
       }},
      {"pet-shop", [] { return pageWith(LayerBase::create<pet::ShopAlertLayer>()); }},
      {"pet-newpet", [] { return pageWith(LayerBase::create<pet::NewPetHongzuanAlertLayer>(json{{"level", 12}})); }},
      {"pet-dpbox",
       [] { return pageWith(LayerBase::create<pet::HongzuanDPBoxAlertLayer>(json{{"data", {{"id", 31}, {"blood", 2}}}})); }},
      {"pet-gold", [] { return pageWith(LayerBase::create<pet::GoldNotEnoughAlertLayer>()); }},
      {"pet-fight", battle},
  };
  return all;
}

}  // namespace

const std::vector<std::string>& petPageNames() {
  // Must match the keys of pages(), which are written separately; the order here is the order in
  // which the names are listed.
  static const std::vector<std::string> names = {"pet-items", "pet-shop", "pet-newpet", "pet-dpbox", "pet-gold", "pet-fight"};
  return names;
}

std::shared_ptr<engine::Scene> makePetPage(std::string_view name) {
  auto it = pages().find(name);
  // Returns before the sheet or the sample source is touched, so a wrong name changes nothing.
  if (it == pages().end()) return nullptr;
  engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("texture/public.plist");
  pet::setPetViewSources(&samplePets());
  return it->second();
}

}  // namespace desktop
