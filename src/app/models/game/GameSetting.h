#pragma once
// Reading the packaged board setting and checking what the rules rely on in it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

// Reads a packaged file by its name below res/; nothing when it cannot be read.
using FileReader = std::function<std::optional<std::string>(const std::string& name)>;
// Reads res/<name> below the source tree (JUNQI_SOURCE_DIR of the generated header, or the
// environment variable of that name when set).
FileReader default_file_reader();

// Every fault of a board setting, one line each; empty when the setting is sound.
// Checked: 60 cells on the 5 x 12 grid, link values, links inside the board and symmetric,
// railway links only between railway cells and never diagonal, no straight road link between
// two railway cells, railway ranges matching the railway links, the cell beyond each column
// railway's end on the board, ten camps (five a half, rows 3-5 and 8-10) exactly where style 2
// is, and a count-down range for both seats of both modes.
std::vector<std::string> validate_game_setting(const nlohmann::ordered_json& setting);

namespace GameOperator {
// The decoded JSON of "app/configs/fromExcel/<name>.json"; an empty object when the file is
// missing, empty or not JSON.
nlohmann::ordered_json load_json_file(const std::string& name, const FileReader& reader = default_file_reader());
}  // namespace GameOperator

}  // namespace game
