#pragma once
// What the launch flow and its views use of the hot-update and app-update managers. The flow
// talks to them through these two faces, so it runs (and is tested) with a stand-in. The
// defaults are the launcher's UpdateManager and RegengLaunchManager; the base classes answer as
// managers that found nothing to update.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class Node;
}

namespace launch {

using OperationValue = nlohmann::ordered_json;

class RegengOperations {
 public:
  virtual ~RegengOperations() = default;
  virtual void setCheckStatus(int /*checkRegengResult*/) {}
  // The version reply (code 200) or a failure (any other code).
  virtual void didGetData(int /*code*/, const OperationValue& /*reply*/) {}
  virtual bool hasRegeng() const { return false; }
  // Starts the download of the file list (acts only in status NONE).
  virtual void start() {}
  // A hot update is on offer and its file list is not in yet.
  virtual bool isWaitDownloadFlist() const { return false; }
  virtual bool isNeedShowRegeng() const { return false; }
  // Downloads go on, but install nothing in this run.
  virtual void setBackDownLoad(bool /*flag*/) {}
  virtual int getStatus() const { return 0; }
  // The fraction done, 0 to 1; none when the manager has none.
  virtual std::optional<double> getProgress() const { return 1.0; }
  virtual bool isSmallResDownload() const { return true; }
  virtual bool getNewResForce() const { return false; }
  // Bytes; none before the file list is read.
  virtual std::optional<double> getTotalDownloadSize() const { return std::nullopt; }
  virtual int getNewResVer() const { return 0; }
  virtual int getRemainFileCount() const { return 0; }
  virtual void setNonWifiDownload(bool /*flag*/) {}
  virtual void startDownloadFile() {}
  virtual void hideRegeng() {}
};

class UpdateOperations {
 public:
  virtual ~UpdateOperations() = default;
  virtual void setUpdateCheckType(int /*checkUpdateType*/) {}
  virtual void setCheckStatus(int /*checkUpdateResult*/) {}
  // The channel's app-update settings with code 200, or a failed version reply.
  virtual void didGetData(int /*code*/, const OperationValue& /*data*/) {}
  virtual bool hasUpdate() const { return false; }
  // An update was found and its scene was not shown in this run.
  virtual bool isNeedShowUpdateAtLaunch() const { return false; }
  // Whether the manager holds its settings already.
  virtual bool hasData() const { return false; }
  virtual void setIsDidShowUpdateScene(bool /*shown*/) {}
  // Builds the update alert into the scene (at its centre) and gives what keeps it alive.
  virtual std::shared_ptr<void> showUpdateAlert(engine::Node& /*scene*/) { return nullptr; }
  virtual int getDownloadStatus() const { return 0; }
  // The highest percent the host reported, 0 to 100.
  virtual double getProgress() const { return 0; }
};

RegengOperations& regengOperations();
// None puts back the default (the launcher's manager).
void setRegengOperations(std::shared_ptr<RegengOperations> operations);
UpdateOperations& updateOperations();
// None puts back the default.
void setUpdateOperations(std::shared_ptr<UpdateOperations> operations);

}  // namespace launch
