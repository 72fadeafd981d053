/*
 * Resets the process-wide director, file utilities and loader on both sides of each test, because
 * whatever one test leaves in them would reach the next test in the same process. Layout names
 * then resolve against the checked-in fixtures folder until a test puts its scratch folder in
 * front. Warnings tagged LAYOUT collect in a vector that tests count or index.
 */
#pragma once
// A clean loader, file search order and director around every layout test, with the loader's
// warnings captured and a scratch folder for files a test writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "junqi_source_dir.h"

namespace engine::testing {

class LayoutFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps concurrent runs apart. Parameterized suites have a slash in their
    // names, which makes this a nested path.
    scratch_ = std::filesystem::temp_directory_path() /
               ("junqi-layout-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(scratch_);
    std::filesystem::create_directories(scratch_);
    Director::getInstance().reset();
    FileUtils::getInstance().reset();
    FileUtils::getInstance().setDefaultResourceRootPath(std::string(JUNQI_SOURCE_DIR) + "/tests/engine/layout/fixtures");
    FileUtils::getInstance().setWritablePath(scratch_.string() + "/data");
    loader().reset();
    setLogSink([this](LogLevel level, std::string_view tag, std::string_view msg) {
      if (tag == "LAYOUT") warnings_.emplace_back(msg);
    });
  }

  void TearDown() override {
    // The sink captures this, so it goes before the fixture and its vector are destroyed.
    setLogSink({});
    loader().reset();
    FileUtils::getInstance().reset();
    Director::getInstance().reset();
    std::filesystem::remove_all(scratch_);
  }

  static LayoutLoader& loader() { return LayoutLoader::getInstance(); }
  static Director& director() { return Director::getInstance(); }

  // Writes `text` under the scratch folder and returns the folder, ready to be a search path.
  std::string writeScratch(const std::string& relative, const std::string& text) {
    auto path = scratch_ / relative;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // caller loads it.
    std::ofstream(path, std::ios::binary) << text;
    return scratch_.string();
  }

  std::shared_ptr<Scene> runScene() {
    auto s = Scene::create();
    director().runWithScene(s);
    return s;
  }

  int warningsContaining(std::string_view part) const {
    int n = 0;
    for (const auto& w : warnings_)
      if (w.find(part) != std::string::npos) ++n;
    return n;
  }

  std::filesystem::path scratch_;
  std::vector<std::string> warnings_;
};

}  // namespace engine::testing
