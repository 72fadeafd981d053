#pragma once
// Server replies in a fuzz run reach neither a clock nor a session nor a screen.
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/app/network/ReplyEffects.h"
#include "src/app/utils/Toasts.h"

namespace fuzzing {

class QuietReplies final : public app::ReplyEffects {
 public:
  void syncTime(double) override {}
  void endSession() override {}
  bool debugToastEnabled() override { return false; }
};

class QuietToasts final : public app::Toasts {
 public:
  using Toasts::showToast;
  using Toasts::showToastById;
  void showToast(std::string_view, float) override {}
  void showToastById(int, const nlohmann::ordered_json&) override {}
};

inline void quietReplies() {
  app::replaceService(std::make_unique<QuietReplies>());
  app::replaceService(std::make_unique<QuietToasts>());
}

}  // namespace fuzzing
