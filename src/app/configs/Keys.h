#pragma once
// Built-in keys and secrets (save-file cipher and signing keys, the data key, the request signing
// keys, the partner application id). They live in res/settings/keys.json, or in the file that
// JUNQI_KEYS_FILE names, never in the code. Values are never logged or put into error texts.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace app {

class Keys {
 public:
  // Names every keys file must hold.
  static constexpr std::string_view kRequired[] = {
      "kDataXXTEAKey", "kDataSecretKey", "kGameMd5Salt", "socketSignKey",
      "smsSignKey",    "statSignKey",    "sdkAuthSignKey", "partnerAppId"};

  // Parses a keys file: a JSON object of texts holding every required name. On failure `error`
  // (when given) names the problem, never a value.
  static std::optional<Keys> fromJsonText(std::string_view text, std::string* error = nullptr);
  static std::optional<Keys> fromFile(const std::string& path, std::string* error = nullptr);
  // $JUNQI_KEYS_FILE when set, else the packaged file; empty keys (and an error line) when neither
  // can be read.
  static Keys loadDefault();
  // Loaded once per process.
  static const Keys& shared();

  // The value, or the empty text when the file has none.
  std::string_view get(std::string_view name) const;

  std::string_view dataXXTEAKey() const { return get("kDataXXTEAKey"); }
  std::string_view dataSecretKey() const { return get("kDataSecretKey"); }
  std::string_view gameMd5Salt() const { return get("kGameMd5Salt"); }
  std::string_view socketSignKey() const { return get("socketSignKey"); }
  std::string_view smsSignKey() const { return get("smsSignKey"); }
  std::string_view statSignKey() const { return get("statSignKey"); }
  std::string_view sdkAuthSignKey() const { return get("sdkAuthSignKey"); }
  std::string_view partnerAppId() const { return get("partnerAppId"); }

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace app
