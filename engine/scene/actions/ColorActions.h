/*
 * Declares interval actions that fade a node's opacity or tint its colour. An instance holds its
 * end value or deltas plus the start value read from the node in startWithTarget(), so it must be
 * started before update() is called. Since that start value is per run, one instance serves one
 * node at a time; clone() gives another node its own, built from the settings alone.
 */
#pragma once
// Actions on a node's opacity and colour.
#include <cstdint>
#include <memory>

#include "engine/base/Types.h"
#include "engine/scene/actions/Action.h"

namespace engine {

// Blends from the opacity found at the start to a fixed end. The constructor is protected so that
// FadeIn and FadeOut can reuse the blend and differ just in the end value and reverse().
class FadeTo : public ActionInterval {
 public:
  static std::shared_ptr<FadeTo> create(float duration, uint8_t opacity);
  std::shared_ptr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}
  uint8_t end_;
  // Holds no real reading until startWithTarget() overwrites it; restarting the action reads it
  // again.
  uint8_t start_ = 255;
};

// Fades to fully opaque.
class FadeIn : public FadeTo {
 public:
  static std::shared_ptr<FadeIn> create(float duration);
  std::shared_ptr<Action> clone() const override;
  std::shared_ptr<FiniteTimeAction> reverse() const override;  // a FadeOut

 private:
  explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

// Fades to fully transparent.
class FadeOut : public FadeTo {
 public:
  static std::shared_ptr<FadeOut> create(float duration);
  std::shared_ptr<Action> clone() const override;
  std::shared_ptr<FiniteTimeAction> reverse() const override;  // a FadeIn

 private:
  explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

// Blends all three channels to an absolute colour, so the node ends on the same colour whatever it
// had before.
class TintTo : public ActionInterval {
 public:
  static std::shared_ptr<TintTo> create(float duration, Color3B color);
  static std::shared_ptr<TintTo> create(float duration, uint8_t r, uint8_t g, uint8_t b);
  std::shared_ptr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  TintTo(float duration, Color3B color) : ActionInterval(duration), end_(color) {}
  Color3B end_;
  Color3B start_;
};

// Adds to each channel of the colour the node had at the start (clamped to 0..255).
class TintBy : public ActionInterval {
 public:
  static std::shared_ptr<TintBy> create(float duration, int16_t dr, int16_t dg, int16_t db);
  std::shared_ptr<Action> clone() const override;
  std::shared_ptr<FiniteTimeAction> reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  TintBy(float duration, int16_t dr, int16_t dg, int16_t db)
      : ActionInterval(duration), dr_(dr), dg_(dg), db_(db) {}
  // Signed and wider than a channel: a delta can darken as well as brighten, and can span the full
  // -255 to 255.
  int16_t dr_, dg_, db_;
  // Kept unchanged during the run, so update() adds a share of the delta to this colour and not to
  // the last one shown.
  Color3B start_;
};

}  // namespace engine
