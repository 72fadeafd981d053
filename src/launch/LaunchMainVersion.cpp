// The version request and the server data of LaunchMain.
#include <charconv>
#include <cstdint>
#include <filesystem>

#include "engine/base/CallbackGuard.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "src/launch/LaunchMain.h"
#include "src/launch/LaunchManager.h"
#include "src/launch/LaunchOperations.h"
#include "src/launch/configs/LaunchGameStateConfig.h"
#include "src/launch/configs/LaunchIpConfig.h"
#include "src/launch/configs/LaunchStatusConfig.h"
#include "src/launch/models/st/STManager.h"
#include "src/launch/utils/LaunchLog.h"
#include "src/launch/utils/LaunchMsgManager.h"
#include "src/launch/utils/LaunchOnlineParamManager.h"
#include "src/launch/utils/LaunchUserDefaultManager.h"
#include "src/launch/utils/LaunchUtils.h"
#include "src/app/utils/JsonFields.h"

namespace launch {

namespace {

constexpr std::string_view kResponseVersion = "e_response_version";
constexpr std::string_view kResponseGameParameters = "e_response_game_parameters";
constexpr std::string_view kResponseCustomiseDatas = "e_response_customise_datas";

bool goodStatus(int status) { return status >= 200 && status <= 206; }

// A version number: a whole number that fits an int and is not negative.
bool isWholeNumber(const LaunchJson& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT32_MAX);
  return v.is_number_integer() && v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() <= INT32_MAX;
}

// addr -> wt in list order; a repeated address keeps its place and takes the later weight.
LaunchJson weightMap(const LaunchJson& list) {
  LaunchJson map = LaunchJson::object();
  if (!list.is_array()) return map;
  for (const auto& entry : list) {
    if (!entry.is_object()) continue;
    auto addr = entry.find("addr");
    auto wt = entry.find("wt");
    if (addr == entry.end() || !addr->is_string() || addr->get_ref<const std::string&>().empty()) continue;
    map[addr->get<std::string>()] = wt != entry.end() ? *wt : LaunchJson(0);
  }
  return map;
}

std::optional<std::string> chooseAddress(const LaunchJson& reply, const char* member) {
  auto it = reply.find(member);
  return LaunchUtils::getRandomWithWeightMap(it != reply.end() ? weightMap(*it) : LaunchJson::object());
}

int storedInt(const LaunchJson& v) {
  return app::fields::smallIntValue(v, 0);
}

// The data files arrive encoded; none when the body does not decode into a JSON object.
std::optional<LaunchJson> decodeObject(const std::string& body) {
  std::optional<std::string> plain = LaunchUtils::decodeByteData(body, kGameMd5Salt());
  if (!plain) return std::nullopt;
  LaunchJson doc = LaunchUtils::jsonDecode(*plain);
  if (!doc.is_object()) return std::nullopt;
  return doc;
}

}  // namespace

std::string LaunchMain::gameConfigsPath(int n) {
  // The writable folder ends with '/', so the path holds a doubled slash, as the game's reader's.
  return engine::FileUtils::getInstance().getWritablePath() + "/GameConfigs/GameConfigs" + std::to_string(n) +
         ".json";
}

bool LaunchMain::createFolderByFile(const std::string& filePath) {
  const std::filesystem::path folder = std::filesystem::path(filePath).parent_path();
  if (folder.empty()) return true;
  // One level at a time from the top: createDirectory makes the chain.
  return engine::FileUtils::getInstance().createDirectory(folder.lexically_normal().string());
}

void LaunchMain::cancelRepeat() {
  if (handle_ == engine::kInvalidTimer) return;
  engine::Director::getInstance().getScheduler().cancel(handle_);
  handle_ = engine::kInvalidTimer;
}

// A reply is taken only when it names a game server to log in to and a numeric data version;
// anything else counts as a failed request and changes nothing.
std::optional<LaunchJson> LaunchMain::takeVersionReply(LaunchJson reply) {
  if (!reply.is_object()) return std::nullopt;
  auto data = reply.find("data_ver_num");
  if (data == reply.end() || !isWholeNumber(*data)) return std::nullopt;
  if (auto cust = reply.find("cust_ver_num"); cust != reply.end() && !isWholeNumber(*cust)) return std::nullopt;
  if (!chooseAddress(reply, "login_list")) return std::nullopt;
  reply["code"] = 200;
  return reply;
}

bool LaunchMain::requestVersion() {
  updateOperations().setUpdateCheckType(CheckUpdateType::AUTO);
  cancelRepeat();
  const std::string url = launchGlobals().paramHttpUrl + "/info.json";
  LaunchUtils::createHTTPRequest(
      [this](const engine::net::HttpResponse& res) {
        std::optional<LaunchJson> reply;
        if (goodStatus(res.status)) {
          if (std::optional<LaunchJson> decoded = decodeObject(res.body)) reply = takeVersionReply(std::move(*decoded));
        }
        // The reply's own handling runs apart: a listener's error is reported through the error
        // hook and does not turn a good reply into a failed one.
        responseVersion(reply ? *reply : LaunchJson{{"code", 0}});
      },
      url);
  updateOperations().setCheckStatus(CheckUpdateResult::WAIT_UPDATE);
  regengOperations().setCheckStatus(CheckRegengResult::WAIT_UPDATE);
  return true;
}

void LaunchMain::responseVersion(const LaunchJson& reply) {
  const int code = reply.is_object() && reply.contains("code") ? storedInt(reply["code"]) : 0;
  LaunchUtils::tryCatch([&] { didGetData(code, reply); },
                        [](std::string_view error) { engine::reportCallbackError("responseVersion", error); });
  sendLaunchMsg(kResponseVersion);
}

void LaunchMain::didGetData(int code, const LaunchJson& reply) {
  auto& globals = launchGlobals();
  auto& params = gLaunchMgr().getOnlineParamManager();
  bool custStarted = false;
  if (code == 200) {
    globals.userUrl = chooseAddress(reply, "login_list");
    globals.logUrl = chooseAddress(reply, "dt_log_list");
    globals.authHttpUrl = chooseAddress(reply, "sdk_login_list").value_or("");
    const int dataVer = storedInt(reply.value("data_ver_num", LaunchJson(0)));
    const int custVer = storedInt(reply.value("cust_ver_num", LaunchJson(0)));
    globals.custVerNum = custVer;
    gLaunchMgr().getSTManager().stClientActivate();

    auto& store = gLaunchMgr().getUserDefaultManager();
    const LaunchJson srvPath = store.getValueForKey(kSrvPathKey, "");
    const int storedData = storedInt(store.getValueForKey(kDataVerNumKey, 0));
    const int storedCust = storedInt(store.getValueForKey(kCustVerNumKey, 0));
    const bool otherServer = !srvPath.is_string() || srvPath.get<std::string>() != globals.srvPath;
    // The game reads the stored file of LaunchDataVerNum until the new tables are in, so a
    // failed download leaves it with the tables it had.
    globals.dataVerNum = otherServer ? dataVer : storedData;
    if (otherServer || storedData != dataVer) {
      params.setParamsStatus(LaunchOnlineParamManager::kUnderWay);
      requestGameParams(dataVer);
    } else {
      globals.dataVerNum = dataVer;
    }
    if (otherServer || storedCust < custVer) {
      params.setCustmdStatus(LaunchOnlineParamManager::kUnderWay);
      custStarted = true;
      requestCustomiseData(custVer);
    }
  }
  regengOperations().didGetData(code, reply);
  if (code == 200) {
    if (!custStarted) checkUpdate();
    return;
  }
  updateOperations().didGetData(code, reply);
  versionStatus_ = VersionStatus::NONE;
  if (handle_ == engine::kInvalidTimer) {
    handle_ = engine::Director::getInstance().getScheduler().scheduleOnce(
        [this](float) {
          handle_ = engine::kInvalidTimer;
          requestVersion();
        },
        static_cast<float>(kRepeatSeconds));
  }
}

void LaunchMain::checkUpdate() {
  updateOperations().didGetData(200, gLaunchMgr().getOnlineParamManager().getUpdData());
  const bool app = updateOperations().hasUpdate();
  const bool hot = regengOperations().hasRegeng();
  const int status = app && hot ? VersionStatus::ALL
                     : app      ? VersionStatus::UPDATE
                     : hot      ? VersionStatus::REGENG
                                : VersionStatus::NONE;
  versionStatus_ = status;
  setOldVersionStatus(status);
  // With an app update as well, the hot update waits until the app-update scene was left.
  if (hot && !app) regengOperations().start();
}

bool LaunchMain::requestGameParams(int n) {
  const std::string url = launchGlobals().paramHttpUrl + "/data/GameConfigs" + std::to_string(n) + ".json";
  LaunchUtils::createHTTPRequest(
      [this, n](const engine::net::HttpResponse& res) {
        if (res.status != 200) {
          responseGameParams(202, nullptr, n);
          return;
        }
        // Checked before it is stored: a broken body never replaces good tables.
        std::optional<LaunchJson> tables = decodeObject(res.body);
        if (!tables) {
          responseGameParams(202, nullptr, n);
          return;
        }
        const std::string path = gameConfigsPath(n);
        if (!createFolderByFile(path) || !LaunchUtils::writeFile(path, res.body)) {
          responseGameParams(201, nullptr, n);
          return;
        }
        responseGameParams(200, *tables, n);
      },
      url);
  return true;
}

void LaunchMain::responseGameParams(int code, const LaunchJson& table, int n) {
  auto& params = gLaunchMgr().getOnlineParamManager();
  if (code == 200) {
    params.setParamsStatus(LaunchOnlineParamManager::kDone);
    params.saveParams(n, table);
    launchGlobals().dataVerNum = n;
  } else {
    params.setParamsStatus(LaunchOnlineParamManager::kFailed);
  }
  sendLaunchMsg(kResponseGameParameters);
}

bool LaunchMain::requestCustomiseData(int n) {
  const std::string url = launchGlobals().paramHttpUrl + "/data/CustDatas" + std::to_string(n) + ".json";
  LaunchUtils::HttpOptions options;
  // The header as the resource server has always been sent it.
  options.headers.emplace_back("Content-type", "Content-Type=application/x-www-form-urlencoded");
  LaunchUtils::createHTTPRequest(
      [this, n](const engine::net::HttpResponse& res) {
        if (!goodStatus(res.status)) {
          responseCustomiseData(201, nullptr, n);
          return;
        }
        std::optional<LaunchJson> data = decodeObject(res.body);
        if (!data) {
          responseCustomiseData(202, nullptr, n);
          return;
        }
        responseCustomiseData(200, *data, n);
      },
      url, "GET", std::move(options));
  return true;
}

void LaunchMain::responseCustomiseData(int code, const LaunchJson& table, int n) {
  auto& params = gLaunchMgr().getOnlineParamManager();
  if (code == 200) {
    params.setCustmdStatus(LaunchOnlineParamManager::kDone);
    params.saveCustDatas(n, table);
    LaunchUtils::tryCatch([this] { checkUpdate(); },
                          [](std::string_view error) { engine::reportCallbackError("checkUpdate", error); });
  } else {
    params.setCustmdStatus(LaunchOnlineParamManager::kFailed);
  }
  sendLaunchMsg(kResponseCustomiseDatas);
}

int LaunchMain::getOldVersionStatus() {
  if (!oldVersionStatus_) {
    auto& files = engine::FileUtils::getInstance();
    const std::string text = files.getStringFromFile(files.getWritablePath() + std::string(kOldVersionStatusFile));
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    oldVersionStatus_ = ec == std::errc() ? value : 0;
  }
  return *oldVersionStatus_;
}

void LaunchMain::setOldVersionStatus(int status) {
  oldVersionStatus_ = status;
  auto& files = engine::FileUtils::getInstance();
  if (!files.writeStringToFile(std::to_string(status), files.getWritablePath() + std::string(kOldVersionStatusFile)))
    print_launch("cannot write OldVersionStatus.txt");
}

}  // namespace launch
