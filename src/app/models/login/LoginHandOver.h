#pragma once
// How the login hands its data to the player's managers. The managers live in layers above the
// login, so each implements LoginDataTaker and the login finds it through the registry by module
// path; a path without a module in this build is skipped, so a manager that is not built yet
// simply takes nothing.
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/app/manager.h"

namespace app {

class LoginDataTaker {
 public:
  virtual ~LoginDataTaker() = default;
  // The whole "FetchData" reply data of a successful login; each manager takes its own part.
  virtual void takeLoginData(const nlohmann::ordered_json& data) = 0;
  // Once per run, a few seconds after the first completed login (LoginManager's table says when).
  virtual void fetchAfterFirstLogin() {}
};

// The order of the hand-over after the game manager: the player record, mail, tasks, the
// red-packet manager (day counters, then box and wheel), the ad manager.
inline constexpr std::string_view kLoginDataOrder[] = {ManagerPath::kUser, ManagerPath::kMail, ManagerPath::kTask,
                                                      ManagerPath::kRed, ManagerPath::kAd};

struct FirstLoginFetch {
  float seconds;
  std::string_view path;
};
// Tasks and the no-threshold activity after 2 s, the invitation tasks after 4 s.
inline constexpr FirstLoginFetch kFirstLoginFetches[] = {
    {2, ManagerPath::kTask}, {2, ManagerPath::kRed}, {4, ManagerPath::kShare}};

// The taker registered under the path (made on first use), or null.
LoginDataTaker* loginDataTaker(std::string_view path);

}  // namespace app
