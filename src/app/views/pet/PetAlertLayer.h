#pragma once
// What the pet dialogs share: full screen over a dimmer that ignores outside taps, closing by
// the back key, the layout in a root node that swallows touches, lookups in it, and closing
// through the target (the scene controller) when it handles closes.
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/app/views/public/AlertLayerBase.h"

namespace app::views::pet {

class PetAlertLayer : public AlertLayerBase {
 public:
  using Value = nlohmann::ordered_json;
  const char* getClassName() const override { return "PetAlertLayer"; }
  engine::Node* getLayout() const { return layout_.get(); }
  // A widget of the layout by name, or null.
  engine::Node* find(std::string_view name) const;

 protected:
  void openLayout(std::string_view name);
  // The target's alertDidClickedClose when it has one, else hide.
  void closeThroughTarget();

  std::shared_ptr<engine::Node> layout_;
};

// The payload's field as a whole number, `fallback` when absent or not a number.
std::int64_t fieldOf(const nlohmann::ordered_json& msg, const char* key, std::int64_t fallback);
bool flagOf(const nlohmann::ordered_json& msg, const char* key);

}  // namespace app::views::pet
