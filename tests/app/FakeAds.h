#pragma once
// Fakes of the ad manager's screens for tests.
#include <vector>

#include <nlohmann/json.hpp>

#include "src/app/models/advertisement/AdAccount.h"
#include "src/app/models/advertisement/AdScreen.h"

namespace app::testing {

// The network check answers the test's flag; the in-house ad screens asked for are kept when
// the test gives a list (else they are dropped, as with no screen).
class FakeAdScreen final : public AdScreen {
 public:
  explicit FakeAdScreen(const bool& online, std::vector<nlohmann::ordered_json>* selfAds = nullptr)
      : online_(online), selfAds_(selfAds) {}
  bool checkNetwork() override { return online_; }
  void showSelfAd(const nlohmann::ordered_json& request) override {
    if (selfAds_) selfAds_->push_back(request);
  }

 private:
  const bool& online_;
  std::vector<nlohmann::ordered_json>* selfAds_;
};

// Always online, no in-house screen.
class OnlineAdScreen final : public AdScreen {
 public:
  bool checkNetwork() override { return true; }
  void showSelfAd(const nlohmann::ordered_json&) override {}
};

// Every "OpenAd" report kept in the test's list (when it gives one) and taken as sent; no reply
// comes back. The register day and the task count are the account's own.
class SentOpenAds final : public AdAccount {
 public:
  explicit SentOpenAds(std::vector<nlohmann::ordered_json>* sent = nullptr) : sent_(sent) {}
  bool sendOpenAd(const Value& data, Reply) override {
    if (sent_) sent_->push_back(data);
    return true;
  }

 private:
  std::vector<nlohmann::ordered_json>* sent_;
};

}  // namespace app::testing
