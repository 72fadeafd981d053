#pragma once
// One pet in a pet battle: its skeleton (idle, walk, attack, dead), five attribute values, the
// text of its current attack and its attack and hurt sounds. The battle view that owns two of
// them drives the steps and hears from each when an attack animation has finished.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/WeakRef.h"
#include "src/app/packages/mvc/NodeBase.h"

namespace engine {
class SkeletonAnimation;
}

namespace app::views::pet {

class HeroFightNode;

// The battle view's side: told after each finished attack animation.
class HeroFightTarget {
 public:
  virtual ~HeroFightTarget() = default;
  virtual void attackEnd(HeroFightNode& node, HeroFightNode* opponent) = 0;
};

class HeroFightNode : public mvc::NodeBase {
 public:
  using Value = nlohmann::ordered_json;
  static constexpr float kSkeletonScale = 0.9f;
  static constexpr float kAttackToIdleMix = 0.2f;

  // {speed = 1, fightMode, owner = 1, petData}
  explicit HeroFightNode(const Value& args = Value::object());
  ~HeroFightNode() override;
  const char* getClassName() const override { return "HeroFightNode"; }

  void resetData(const std::optional<Value>& pet);
  const Value& getPetData() const { return pet_; }
  void setPetData(Value pet) { pet_ = std::move(pet); }
  int getOwner() const { return owner_; }
  void setOpponentNode(HeroFightNode* node) { opponent_ = engine::WeakRef<engine::Node>(node); }
  HeroFightNode* getOpponentNode() const;
  void setSpeed(float speed);
  float getSpeed() const { return speed_; }
  int getAttackCount() const { return attackCount_; }

  void start();
  void forward();
  void fight(const std::string& text);
  void startHurt();
  void fightEnd(bool won);
  void stopFight();
  void die();
  void setPetInfoVisible(bool) {}
  void refreshData() {}
  void onGuessWin() {}

  engine::SkeletonAnimation* getSkeleton() const { return skeleton_.get(); }
  engine::Node* getLayout() const { return layout_.get(); }
  // The sound file of a pet's attack or hurt animation i.
  static std::string soundPath(const char* kind, const Value& picId, int index);

 private:
  void resetSkeleton();

  Value pet_;
  engine::WeakRef<engine::Node> opponent_;
  float speed_ = 1;
  Value fightMode_;
  int owner_ = 1;
  int attackCount_ = 1;
  std::shared_ptr<engine::Node> layout_;
  engine::Node* holder_ = nullptr;
  engine::Node* attr_ = nullptr;
  std::shared_ptr<engine::SkeletonAnimation> skeleton_;
};

}  // namespace app::views::pet
