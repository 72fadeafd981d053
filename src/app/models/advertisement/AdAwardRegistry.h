#pragma once
// The award table of rewarded videos: which reward request a finished video of an ad position
// asks for. The manager that owns a position's reward (red packets, tasks, sign-in) enters its
// request here when it starts; the ad manager only looks the position up. So the ad manager
// knows none of the reward managers, and they need not know it.
//
// An entry lives as long as the Registration its owner keeps: a manager that is cleared or
// destroyed takes its entries with it, and a lookup never reaches a manager that is gone.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

class AdAwardRegistry {
 public:
  using Value = nlohmann::ordered_json;
  // Sends the position's reward request; `awardData` is what the dialog handed to showVideoAd
  // for that position (an object, maybe empty).
  using Request = std::function<void(const Value& awardData)>;

  // Keeps one entry in the table; dropping it (or reset()) removes the entry. Move-only.
  class Registration {
   public:
    Registration() = default;
    Registration(Registration&& other) noexcept;
    Registration& operator=(Registration&& other) noexcept;
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;
    ~Registration();
    void reset();
    bool active() const;

   private:
    friend class AdAwardRegistry;
    struct Table;
    Registration(std::weak_ptr<Table> table, int positionId, unsigned serial);
    std::weak_ptr<Table> table_;
    int positionId_ = 0;
    unsigned serial_ = 0;
  };

  AdAwardRegistry();
  ~AdAwardRegistry();
  AdAwardRegistry(const AdAwardRegistry&) = delete;
  AdAwardRegistry& operator=(const AdAwardRegistry&) = delete;

  // Enters the request of a position under the name of its server request ("GetAmountBoxReward"),
  // which logs and tests read. A later entry for the same position replaces the earlier one
  // (whose Registration then keeps nothing).
  [[nodiscard]] Registration add(int positionId, std::string requestName, Request request);

  bool has(int positionId) const;
  // The server request's name of the position; empty when no manager owns it.
  std::string requestName(int positionId) const;
  // The positions that have an entry, ascending.
  std::vector<int> positions() const;

  // Runs the position's request. False when no manager owns the position (105, 113 and 99 have
  // none by design: their dialogs act on the close message themselves).
  bool request(int positionId, const Value& awardData) const;

 private:
  std::shared_ptr<Registration::Table> table_;
};

// The one award table of the process (made on first use, so the owners may fill it before the
// ad manager exists).
AdAwardRegistry& gAdAwardRegistry();

}  // namespace app
