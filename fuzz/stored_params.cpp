// Parameter tables as they come off the disk: the stored GameConfigs<N>.json read through the
// key's byte transform, the JSON decoder and the setting and client-parameter dictionaries; and
// the online-parameter record (its file, then the decisions taken from its tables). The first
// byte says whether the rest is written as it is or in the form the game writes it, so the
// fuzzer reaches the tables as well as the envelopes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/crypto/ByteTransform.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Clock.h"
#include "src/app/AppToLaunch.h"
#include "src/app/configs/Keys.h"
#include "src/app/manager.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/GameState.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/OnlineParamManager.h"
#include "src/app/utils/UserDefaultManager.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace {

using Value = app::Manager::Value;

class Host : public app::AppMiddleManager {
 public:
  std::string config_getStringForKey(std::string_view, std::string_view fallback) override {
    return std::string(fallback);
  }
  int device_getChannelId() override { return 7; }
  std::string device_getVersion() override { return "1.0.3"; }
};

struct World {
  app::testing::TempWritableDir dir;
  app::testing::FakeHost storeHost{dir.path()};
  app::SaveFileKeys keys = app::SaveFileKeys::fromSettings();
  app::UserDefaultManager store{&storeHost, keys};
  engine::ManualClock clock{1798430400};
  app::KVTime time{&clock};
  World() {
    store.init();
    engine::FileUtils::getInstance().createDirectory(dir.path() + "GameConfigs");
    app::launchGlobals().dataVerNum = 7;
  }
};

World& world() {
  static World* w = [] {
    engine::setLogSink([](engine::LogLevel, std::string_view, std::string_view) {});
    app::AppLog::shared().setFolderProvider([] { return std::string(); });
    app::setAppMiddleMgr(std::make_unique<Host>());
    auto* made = new World();
    // libFuzzer ends a timed run through exit(): the folder goes with the process.
    std::atexit([] { std::filesystem::remove_all(world().dir.path()); });
    return made;
  }();
  return *w;
}

void readTables(const std::string& bytes, bool encode) {
  const std::string salt(app::Keys::shared().gameMd5Salt());
  app::testing::writeRaw(app::Manager::storedConfigsPath(), encode ? engine::keyedByteEncode(bytes, salt) : bytes);
  app::Manager registry;
  (void)registry.getSettingParam("match", "d_rc_task_amount_max_total", 100);
  (void)registry.getClientParam("rdforce", "isOpen", false);
  // Every row's id through the dictionaries, as the managers ask for their settings.
  for (const char* table : {"setting", "client_param"}) {
    const Value* rows = registry.getConfigs(table);
    if (!rows || !rows->is_array()) continue;
    for (const Value& row : *rows) {
      if (!row.is_object() || !row.contains("id")) continue;
      const Value& id = row["id"];
      const std::string name = id.is_string() ? id.get<std::string>() : id.dump();
      (void)registry.getSettingParam(name, "value", 0);
      (void)registry.getClientParam(name, "isOpen", false);
    }
  }
}

void readRecord(const std::string& bytes, bool encode) {
  World& w = world();
  const std::string path = w.dir.path() + std::string(app::kOnlineConfigFileName);
  const Value record = Value::parse(bytes, nullptr, false);
  if (encode && record.is_object()) {
    app::GameState::create(w.keys.xxteaKey, path, w.keys.secretKey)->save(record);
  } else {
    app::testing::writeRaw(path, bytes);
  }
  app::OnlineParamManager params(&w.store, &w.storeHost, w.keys, &w.time);
  params.init();
  params.setOnlineParams(params.getOnlineParam());
  (void)params.getPlayTimeLimit();
  (void)params.getCwdOptDatas();
  (void)params.getPayOptDatas();
  // A refused file was moved aside; keep the folder from filling up.
  std::error_code ec;
  std::filesystem::remove(path + std::string(app::GameState::kAsideSuffix), ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)world();
  if (size == 0) return 0;
  const bool encode = !(data[0] & 1);
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 2) {
    readRecord(bytes, encode);
  } else {
    readTables(bytes, encode);
  }
  return 0;
}
