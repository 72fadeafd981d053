#pragma once
// A fresh resource tree per test (res/ with search folders a/ and b/), a clean frame cache and
// sprite hooks, and the log lines of the art and sprite code.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/art/SpriteFrameCache.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"

namespace engine::testing {

class ArtFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = std::filesystem::temp_directory_path() /
            ("junqi-art-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" +
             info->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "res/a/texture");
    std::filesystem::create_directories(root_ / "res/b/texture");
    std::filesystem::create_directories(root_ / "data");
    files().reset();
    files().setDefaultResourceRootPath((root_ / "res").string());
    files().setWritablePath((root_ / "data").string());
    cache().reset();
    setLogSink([this](LogLevel, std::string_view tag, std::string_view message) {
      if (tag == "Sprite" || tag == "SpriteFrameCache") logs_.push_back(std::string(message));
    });
  }

  void TearDown() override {
    Sprite::setFrameResolver(nullptr);
    Sprite::setImageSizer(nullptr);
    setLogSink({});
    cache().reset();
    files().reset();
    std::filesystem::remove_all(root_);
  }

  static FileUtils& files() { return FileUtils::getInstance(); }
  static SpriteFrameCache& cache() { return SpriteFrameCache::getInstance(); }

  // Writes `content` at res/<relative>.
  void put(const std::string& relative, const std::string& content) const {
    std::ofstream(root_ / "res" / relative, std::ios::binary) << content;
  }

  std::filesystem::path root_;
  std::vector<std::string> logs_;
};

// A sheet of placeholder frames, each named as given and labelled with `label`.
inline std::string placeholderSheet(const std::vector<std::string>& names, const std::string& label,
                                    int width = 10, int height = 20) {
  std::string out = R"({"frames": [)";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) out += ", ";
    out += R"({"name": ")" + names[i] + R"(", "placeholder": {"shape": "circle", "size": [)" +
           std::to_string(width) + ", " + std::to_string(height) +
           R"(], "fill": "#112233FF", "text": ")" + label + R"("}})";
  }
  return out + "]}";
}

}  // namespace engine::testing
