#pragma once
// The launcher's main object: leads the launch from the logo to the start of the game. It asks
// the resource server for the version file, chooses the server addresses, fetches changed
// parameter tables and customisation data, decides what is to update, and shows the logo, the
// transition, the app-update and the hot-update scenes in turn before it hands over to the game.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/Scheduler.h"

namespace launch {

using LaunchJson = nlohmann::ordered_json;

// Loads the game's main module; supplied by the program that hosts the launcher, since the
// launcher stands below the game and must not know its screens.
void setGameEntry(std::function<void()> entry);

class LaunchMain {
 public:
  static constexpr double kRepeatSeconds = 2;
  static constexpr std::string_view kOldVersionStatusFile = "OldVersionStatus.txt";

  static LaunchMain& shared();
  // Tests: a fresh object, the pending repeat cancelled.
  static void resetShared();

  // ---- Flow ----
  void start();
  void showLogoScene();
  void showTransitionScene();
  void showUpdateScene();
  void showRegengScene();
  void logoSceneDidEnter();
  void logoSceneDidShowed();
  // A number (-1 end the program, 1 ask again, 0 the panel came up) or none (the scene is done).
  void transitionSceneDidShow(std::optional<int> result);
  void updateSceneDidShow();
  void regengSceneDidShow();
  void startApp();
  bool shouldUpdate();
  int getStatus() const { return status_; }

  // ---- Version request and server data ----
  bool requestVersion();
  void responseVersion(const LaunchJson& reply);
  void didGetData(int code, const LaunchJson& reply);
  void checkUpdate();
  bool requestGameParams(int n);
  void responseGameParams(int code, const LaunchJson& table, int n);
  bool requestCustomiseData(int n);
  void responseCustomiseData(int code, const LaunchJson& table, int n);
  int getOldVersionStatus();
  void setOldVersionStatus(int status);
  std::optional<int> getVersionStatus() const { return versionStatus_; }
  void setVersionStatus(std::optional<int> status) { versionStatus_ = status; }
  // Creates the file's folder and every missing folder above it.
  static bool createFolderByFile(const std::string& filePath);
  // The stored parameter tables' file of version n.
  static std::string gameConfigsPath(int n);
  bool hasPendingRepeat() const { return handle_ != engine::kInvalidTimer; }
  // A decoded version reply with its code 200 set, or none when it cannot be taken: it must name
  // a game server to log in to and numeric data versions.
  static std::optional<LaunchJson> takeVersionReply(LaunchJson reply);

 private:
  void cancelRepeat();

  int status_ = 0;
  std::optional<int> versionStatus_;
  std::optional<int> oldVersionStatus_;
  engine::TimerId handle_ = engine::kInvalidTimer;
};

// Starts the launcher (the boot calls it once).
void startLaunch();

}  // namespace launch
