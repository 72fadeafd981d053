#pragma once
// The parameter holder: the parameter tables downloaded in this run, the customisation data with
// its per-channel lookups, and the state of the two downloads the launcher waits for.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/launch/models/LaunchManagerBase.h"

namespace launch {

class LaunchOnlineParamManager : public LaunchManagerBase {
 public:
  using Value = nlohmann::ordered_json;
  // Download states.
  static constexpr int kDone = 0;
  static constexpr int kUnderWay = 1;
  static constexpr int kFailed = -1;

  // Reads the stored versions, server path and customisation data, and the channel id.
  void init() override;

  void setParamsStatus(int status) { paramsStatus_ = status; }
  void setCustmdStatus(int status) { custmdStatus_ = status; }
  int getParamsStatus() const { return paramsStatus_; }
  int getCustmdStatus() const { return custmdStatus_; }
  // Either download under way or failed.
  bool isWaitParameters() const { return paramsStatus_ != kDone || custmdStatus_ != kDone; }

  // Keeps the tables for this run; stores their version and the server path they belong to.
  void saveParams(int verNum, Value tables);
  // The tables of this run, or none when none were downloaded.
  const std::optional<Value>& getGameParams() const { return gameParams_; }
  // Keeps and stores the data, its version and the server path.
  void saveCustDatas(int verNum, Value data);

  // The channel's entry of "upd_config", "sdk_config"; an empty record when none lists it.
  Value getUpdData() const { return channelEntry("upd_config"); }
  Value getSdkData() const { return channelEntry("sdk_config"); }
  // "onoff_config", or an empty record.
  Value getOnlineParams() const;

  int getDataVerNum() const { return dataVerNum_; }
  const std::string& getSrvPath() const { return srvPath_; }
  int getCustVerNum() const { return custVerNum_; }
  const Value& getCustDatas() const { return custDatas_; }
  int getChannel() const { return channel_; }

 private:
  Value channelEntry(std::string_view member) const;

  int dataVerNum_ = 0;
  std::string srvPath_;
  std::optional<Value> gameParams_;
  int custVerNum_ = 0;
  Value custDatas_ = Value::object();
  int channel_ = 0;
  int paramsStatus_ = kDone;
  int custmdStatus_ = kDone;
};

}  // namespace launch
