#pragma once
// Saving files in the writable folder.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app::ex {

// The writable folder without its trailing separators, "/", then the name.
std::string getFilePath(std::string_view name);
// Writes `data` whole, replacing the file: text as it is, records and lists as JSON, anything
// else as its text. In the writable folder (the default) the name must be a plain relative
// name: "..", backslashes and absolute paths are refused. Otherwise the path is used as given,
// still confined by the file layer to the writable roots. False when nothing was written.
bool saveFile(std::string_view name, const nlohmann::ordered_json& data, bool inWritable = true);
bool saveFileInWritable(std::string_view name, const nlohmann::ordered_json& data);

}  // namespace app::ex
