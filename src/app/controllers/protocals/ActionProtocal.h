#pragma once
// Event actions: a numeric action id with a parameter record, as a notice's button carries it.
// Most actions open screens and dialogs this game does not have; those do nothing.
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app {

namespace views {
class SceneController;
}

class ActionProtocal {
 public:
  using Payload = nlohmann::ordered_json;

  static constexpr std::string_view kUnknownActionLine = "Warning: unkown actionId \t";

  explicit ActionProtocal(views::SceneController& target) : target_(target) {}
  ActionProtocal(const ActionProtocal&) = delete;
  ActionProtocal& operator=(const ActionProtocal&) = delete;

  views::SceneController& getTarget() const { return target_; }

  // Runs the action of `id` (nothing for an absent id); a null record reads as empty. Gives the
  // controller back in every case.
  views::SceneController& doEventAction(std::optional<int> id, const Payload& data = nullptr);
  // True when `id` is one of the event-action ids.
  static bool isExistActionById(std::optional<int> id);

 private:
  void openWebLink(const Payload& data);

  views::SceneController& target_;
};

}  // namespace app
