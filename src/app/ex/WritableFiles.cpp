/*
 * Turns a JSON value into bytes and writes them to a file, after checking the name and choosing
 * its path. A refused name returns before anything is logged or written.
 */
#include "src/app/ex/WritableFiles.h"

#include "engine/platform/FileUtils.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/utils/AppLog.h"

namespace app::ex {

// Does not check the name; saveFile does that first. "/data//" and "a.txt" give "/data/a.txt".
std::string getFilePath(std::string_view name) {
  std::string dir = engine::FileUtils::getInstance().getWritablePath();
  while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir + "/" + std::string(name);
}

bool saveFile(std::string_view name, const nlohmann::ordered_json& data, bool inWritable) {
  std::string path;
  if (inWritable) {
    // Names come from callers that may pass outside input: no escape from the folder.
    if (!engine::isSafeRelativePath(name)) return false;
    path = getFilePath(name);
  } else {
    // Any two adjacent dots are refused, even inside a name such as "a..b".
    if (name.empty() || name.find("..") != std::string_view::npos) return false;
    path = std::string(name);
  }
  printInfo("TestHandFrontLayer:save() -path \"" + path + "\"");
  std::string bytes;
  // Strings go first and raw, since dump() would add quotes and escapes.
  if (data.is_string()) {
    bytes = data.get<std::string>();
  } else if (data.is_object() || data.is_array()) {
    bytes = data.dump();
  } else if (data.is_number()) {
    bytes = numberText(data.get<double>());
  } else {
    // Booleans and null end here, as true, false or null.
    bytes = data.dump();
  }
  return engine::FileUtils::getInstance().writeDataToFile(bytes, path);
}

bool saveFileInWritable(std::string_view name, const nlohmann::ordered_json& data) { return saveFile(name, data, true); }

}  // namespace app::ex
