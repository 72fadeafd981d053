#pragma once
// The services app_main builds (AppServices), built the same way for one test and taken down at
// its end, so a test never meets a service another one left behind. Fixtures that first set up
// the director or a writable folder build them in their SetUp, after that.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "src/app/AppServices.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace app::testing {

class TestServices {
 public:
  TestServices() = default;  // built later, with build()
  explicit TestServices(std::string_view platformName) { build(platformName); }

  void build(std::string_view platformName = "desktop") {
    services_.reset();
    services_.emplace(platformName);
  }
  void reset() { services_.reset(); }
  bool built() const { return services_.has_value(); }
  AppServices& operator*() { return *services_; }
  AppServices* operator->() { return &*services_; }

 private:
  std::optional<AppServices> services_;
};

// A test of its own on the services: a fresh writable folder for the stores, a quiet log.
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override { services.build(); }
  void TearDown() override { services.reset(); }

  QuietLog quiet;
  TempWritableDir writable;
  TestServices services;
};

}  // namespace app::testing
