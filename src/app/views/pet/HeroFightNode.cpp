/*
 * Shows one fighting pet and plays the steps the battle view asks for. resetData takes the pet
 * record, works out how many attack variants it has, builds a fresh skeleton, fills the labels and
 * preloads the sounds. In a round, fight draws a variant and stores it in the pet record, the
 * opponent's startHurt reads it from there, and the skeleton's listener reports the finished
 * attack to the target. The opponent is held weakly and may be gone at any time.
 */
#include "src/app/views/pet/HeroFightNode.h"

#include <cstdio>

#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/ImageView.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/ex/RandomEx.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/utils/AudioManager.h"
#include "src/app/utils/Utils.h"
#include "src/app/views/pet/PetViewHelpers.h"
#include "src/app/views/pet/PetViewSources.h"

namespace app::views::pet {
namespace {

// The clamp keeps the index within 1 to count whatever the random helper returns, so it matches
// the range of sounds preloaded by resetData.
int drawAttack(int count) { return static_cast<int>(std::clamp<std::int64_t>(ex::randomInt(1, count), 1, count)); }

// Values that are neither text nor number, such as null, leave the label empty.
std::string attributeText(const Value& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return utils::numberText(v.get<double>());
  return "";
}

}  // namespace

HeroFightNode::HeroFightNode(const Value& args) {
  setName("HeroFightNode");
  if (args.is_object()) {
    if (red::hasNumber(args, "speed")) speed_ = args["speed"].get<float>();
    fightMode_ = args.value("fightMode", Value());
    owner_ = static_cast<int>(red::intOf(args, "owner", 1));
  }
  ex::addPlist("texture/fight.plist");
  loadPetDialogSheet();
  auto loaded = ex::getCcsViewByName(owner_ == 1 ? "ccs/app/pet/node_fight_hero_2" : "ccs/app/pet/node_fight_hero");
  layout_ = loaded.root;
  if (layout_) {
    addChild(layout_);
    holder_ = ex::findViewByName(*layout_, "imgSprite");
    if (auto* image = dynamic_cast<engine::ui::ImageView*>(holder_))
      image->loadTexture("img_empty.png", engine::ui::TextureResType::Plist);
    attr_ = ex::findViewByName(*layout_, "labAttr");
  }
  const Value pet = args.is_object() ? args.value("petData", Value()) : Value();
  resetData(pet.is_object() ? std::optional<Value>(pet) : std::nullopt);
}

HeroFightNode::~HeroFightNode() {
  // The listener captures this node, while the skeleton is shared with its parent and could
  // outlive it.
  if (skeleton_) skeleton_->setCompleteListener({});
}

HeroFightNode* HeroFightNode::getOpponentNode() const { return dynamic_cast<HeroFightNode*>(opponent_.get()); }

// The picture id is padded to three digits: id 7, kind "attack" and index 2 give
// pet_sound/007_attack2 plus the suffix of the audio manager. An id that is no number becomes 000.
std::string HeroFightNode::soundPath(const char* kind, const Value& picId, int index) {
  char path[96];
  std::snprintf(path, sizeof path, "pet_sound/%03lld_%s%d.%s", static_cast<long long>(red::intValue(picId, 0)), kind, index,
                gAudioMgr().audioFileSuffix().c_str());
  return path;
}

void HeroFightNode::resetData(const std::optional<Value>& pet) {
  pet_ = pet.value_or(Value());
  if (skeleton_) {
    // The old skeleton is silenced and detached before it is released, so it cannot report an
    // attack for the pet that replaces it.
    skeleton_->setCompleteListener({});
    skeleton_->clearTracks();
    skeleton_->removeFromParent();
    skeleton_.reset();
  }
  if (!pet || !pet->is_object()) {
    // Without a pet the node just hides; the labels keep their old texts until the next pet
    // arrives.
    setVisible(false);
    return;
  }
  setOpacity(255);
  attackCount_ = 1;
  if (auto row = petViewSources().getPetConfig(red::intOf(pet_, "level", 0)); row && red::hasNumber(*row, "action"))
    attackCount_ = static_cast<int>(red::intOf(*row, "action", 1));
  // The pet's own config wins over the table row for its level. A row with action 2 and a config
  // with action 12 give 12, which the clamp below cuts to 9; with neither, the count stays 1.
  if (pet_.contains("config") && pet_["config"].is_object() && red::hasNumber(pet_["config"], "action"))
    attackCount_ = static_cast<int>(red::intOf(pet_["config"], "action", 1));
  attackCount_ = std::clamp(attackCount_, 1, 9);

  resetSkeleton();
  setText(attr_, "");
  const Value attributes = pet_.value("attribute", Value::array());
  for (int i = 1; i <= 5; ++i) {
    engine::Node* label = layout_ ? ex::findViewByName(*layout_, "labAtt" + std::to_string(i)) : nullptr;
    const auto index = static_cast<std::size_t>(i - 1);
    // All five labels are written, so a pet with fewer attributes does not show values left from
    // the one before.
    setText(label, attributes.is_array() && index < attributes.size() ? attributeText(attributes[index]) : "");
  }
  for (int i = 1; i <= attackCount_; ++i) {
    gAudioMgr().preloadEffect(soundPath("attack", pet_.value("picId", Value()), i));
    gAudioMgr().preloadEffect(soundPath("hurt", pet_.value("picId", Value()), i));
  }
  setVisible(true);
}

// Expects pet_ to be a record. If the spine files do not load, skeleton_ stays null, and the steps
// below check for that and go on without animation.
void HeroFightNode::resetSkeleton() {
  const std::string name = getSpineName(pet_.value("type", Value()), pet_.value("picId", Value()));
  skeleton_ = engine::SkeletonAnimation::createWithJsonFile("spines/" + name + ".json", "spines/" + name + ".atlas",
                                                            kSkeletonScale);
  if (!skeleton_) return;
  if (holder_) {
    skeleton_->setPosition({holder_->getContentSize().width / 2, 0});
    holder_->addChild(skeleton_);
  } else {
    addChild(skeleton_);
  }
  // A new skeleton knows nothing of an earlier setSpeed, so the stored speed is applied again.
  skeleton_->setTimeScale(speed_);
  skeleton_->setMix("attack1", "idle", kAttackToIdleMix);
  skeleton_->setAnimation(0, "idle", true);
  // The skeleton is this node's own and drops the listener before this node goes.
  skeleton_->setCompleteListener([this](int, const std::string& animation) {
    // The looping idle and walk animations complete too, once per round, and must not count as a
    // finished attack.
    if (animation.find("attack") == std::string::npos) return;
    if (auto* target = dynamic_cast<HeroFightTarget*>(getTarget())) target->attackEnd(*this, getOpponentNode());
  });
}

void HeroFightNode::setSpeed(float speed) {
  speed_ = speed;
  if (skeleton_) skeleton_->setTimeScale(speed);
}

namespace {

// Clearing the tracks alone leaves the bones in their last pose; the setup pose keeps parts of the
// old animation from showing in the next one.
void restart(engine::SkeletonAnimation* skeleton) {
  if (!skeleton) return;
  skeleton->clearTracks();
  skeleton->setToSetupPose();
}

}  // namespace

void HeroFightNode::start() {
  restart(skeleton_.get());
  if (skeleton_) skeleton_->setAnimation(0, "idle", true);
}

void HeroFightNode::forward() {
  restart(skeleton_.get());
  if (skeleton_) skeleton_->setAnimation(0, "walk", true);
}

// The attack plays once and no idle is queued behind it, so the battle view has to call the next
// step after attackEnd.
void HeroFightNode::fight(const std::string& text) {
  restart(skeleton_.get());
  const int i = drawAttack(attackCount_);
  if (skeleton_) skeleton_->setAnimation(0, "attack" + std::to_string(i), false);
  setText(attr_, text);
  // Read by the opponent's startHurt, so fight must run on the attacker first; without an index
  // the hurt sound falls back to 1.
  if (pet_.is_object()) pet_["attackIndex"] = i;
  gAudioMgr().playEffect(soundPath("attack", pet_.value("picId", Value()), i));
}

void HeroFightNode::startHurt() {
  HeroFightNode* opponent = getOpponentNode();
  const Value attacker = opponent ? opponent->getPetData() : Value();
  const int index = static_cast<int>(red::intOf(attacker, "attackIndex", 1));
  petViewSources().getAttackResult(fightMode_, attacker, pet_, owner_);
  // The sound comes from the attacker's pet, not from this one: an attacker with picture id 12
  // that drew attack 3 plays 012_hurt3 here.
  gAudioMgr().playEffect(soundPath("hurt", attacker.is_object() ? attacker.value("picId", Value()) : Value(), index));
}

void HeroFightNode::fightEnd(bool won) {
  restart(skeleton_.get());
  if (!skeleton_) return;
  // restart has emptied the track, so the queued animation begins right away instead of waiting
  // for another to end.
  if (won) skeleton_->addAnimation(0, "idle", true);
  else skeleton_->addAnimation(0, "dead", false);
}

void HeroFightNode::stopFight() {
  restart(skeleton_.get());
  if (skeleton_) skeleton_->addAnimation(0, "idle", true);
  // Also ends whatever actions run on the holder, which the other steps leave alone.
  if (holder_) holder_->stopAllActions();
}

void HeroFightNode::die() {
  restart(skeleton_.get());
  if (skeleton_) skeleton_->addAnimation(0, "dead", false);
}

}  // namespace app::views::pet
