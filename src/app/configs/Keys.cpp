/*
 * Loads named texts from a JSON file into a map and hands out views of them. On first use shared
 * calls loadDefault, which picks a path; fromFile reads it, and fromJsonText parses and checks it.
 * If any step fails, the result is an empty Keys, so callers get empty values and not an
 * exception.
 */
#include "src/app/configs/Keys.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "src/app/utils/PackagedFile.h"

namespace app {
namespace {

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

}  // namespace

std::optional<Keys> Keys::fromJsonText(std::string_view text, std::string* error) {
  // Parse without exceptions: a parser's error text quotes what it read, which may be a secret.
  auto doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    setError(error, "keys file is not a JSON object");
    return std::nullopt;
  }
  Keys keys;
  for (const auto& [name, value] : doc.items()) {
    if (!value.is_string()) {
      setError(error, "key " + name + " is not a text");
      return std::nullopt;
    }
    keys.values_.emplace(name, value.get<std::string>());
  }
  // get answers an absent name and an empty value alike, so one test covers both.
  for (std::string_view name : kRequired) {
    if (keys.get(name).empty()) {
      setError(error, "key " + std::string(name) + " is missing or empty");
      return std::nullopt;
    }
  }
  return keys;
}

std::optional<Keys> Keys::fromFile(const std::string& path, std::string* error) {
  auto text = readWholeFile(path);
  if (!text) {
    setError(error, "cannot read keys file " + path);
    return std::nullopt;
  }
  // Collected locally so that the path can be added to the parser's reason.
  std::string why;
  auto keys = fromJsonText(*text, &why);
  if (!keys) setError(error, why + " (" + path + ")");
  return keys;
}

Keys Keys::loadDefault() {
  std::optional<std::string> path;
  // An empty variable counts as unset. A path that is set but unreadable does not fall back to the
  // packaged file.
  if (const char* env = std::getenv("JUNQI_KEYS_FILE"); env && *env) {
    path = env;
  } else {
    path = findPackagedFile("settings/keys.json");
  }
  if (!path) {
    engine::log(engine::LogLevel::Error, "APP", "no keys file found");
    return Keys{};
  }
  std::string error;
  auto keys = fromFile(*path, &error);
  if (!keys) {
    engine::log(engine::LogLevel::Error, "APP", error);
    return Keys{};
  }
  return *std::move(keys);
}

const Keys& Keys::shared() {
  static const Keys keys = loadDefault();
  return keys;
}

// The view points into this object's map, so it must not outlive the Keys it came from.
std::string_view Keys::get(std::string_view name) const {
  auto it = values_.find(name);
  return it == values_.end() ? std::string_view{} : std::string_view(it->second);
}

}  // namespace app
