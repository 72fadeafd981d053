#pragma once
// The editors of stored values: the user store, the simulated authorisation, the launcher's
// store, the per-day store and the general user values. Each gives its rows and its store.
#include <optional>
#include <string>
#include <string_view>

#include "src/app/views/test/TestGameStateLayerBase.h"

namespace app::views {

// Reads and writes the persistent user store. A change of "debugChannelId" also goes to the
// launcher's store, and "isShowFPS" turns the frame statistics on or off at once.
class TestUserStoreLayerBase : public TestGameStateLayerBase {
 public:
  using TestGameStateLayerBase::TestGameStateLayerBase;
  std::optional<TestValue> getConfigValue(std::string_view key, const TestValue& defaultValue) override;
  void setConfigValue(std::string_view key, std::optional<TestValue> value) override;

 protected:
  // Whether the two keys above reach beyond the user store.
  bool sideEffects_ = true;
};

class TestCommonUserDefaultLayer : public TestUserStoreLayerBase {
 public:
  using TestUserStoreLayerBase::TestUserStoreLayerBase;
  const char* getClassName() const override { return "TestCommonUserDefaultLayer"; }
  void initConfigKeys() override;
};

class TestNormalValueLayer : public TestUserStoreLayerBase {
 public:
  using TestUserStoreLayerBase::TestUserStoreLayerBase;
  const char* getClassName() const override { return "TestNormalValueLayer"; }
  void initConfigKeys() override;
};

// The simulated authorisation's values, in the user store and nowhere else.
class TestAuthorizeDataValueLayer : public TestUserStoreLayerBase {
 public:
  explicit TestAuthorizeDataValueLayer(const mvc::ViewArgs& args = nullptr) : TestUserStoreLayerBase(args) {
    sideEffects_ = false;
  }
  const char* getClassName() const override { return "TestAuthorizeDataValueLayer"; }
  void initConfigKeys() override;
};

// Per-day values; three keys end in the player's pid, taken when the editor is built.
class TestNormalTodayValueLayer : public TestGameStateLayerBase {
 public:
  using TestGameStateLayerBase::TestGameStateLayerBase;
  const char* getClassName() const override { return "TestNormalTodayValueLayer"; }
  void initConfigKeys() override;
  std::optional<TestValue> getConfigValue(std::string_view key, const TestValue& defaultValue) override;
  void setConfigValue(std::string_view key, std::optional<TestValue> value) override;
};

// The launcher's own values. Only the channel id is ever written, on the development server
// and to one of the channels the development builds know; every other edit is dropped.
class TestLaunchDataValueLayer : public TestGameStateLayerBase {
 public:
  using TestGameStateLayerBase::TestGameStateLayerBase;
  const char* getClassName() const override { return "TestLaunchDataValueLayer"; }
  void initConfigKeys() override;
  std::optional<TestValue> getConfigValue(std::string_view key, const TestValue& defaultValue) override;
  void setConfigValue(std::string_view key, std::optional<TestValue> value) override;

  // Whether the edit is written, on the launcher's server path `srvPath`.
  static bool isWritten(std::string_view key, const std::optional<TestValue>& value, std::string_view srvPath);
};

}  // namespace app::views
