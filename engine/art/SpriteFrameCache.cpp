/*
 * Stores sprite frames by name and tracks which sheet file owns them. Loading maps the sheet name
 * to its atlas file, parses it, and stores frames only when the whole file had no problems. One
 * map holds each frame with its owner, the other the names each loaded sheet defined; unloading
 * compares the two to find what the sheet still owns. Names lose one leading '#' before a lookup,
 * so both spellings reach the same entry.
 */
#include "engine/art/SpriteFrameCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

constexpr std::string_view kTag = "SpriteFrameCache";
// A refused sheet logs its first few problems; the checker gives the whole list.
constexpr size_t kLoggedProblems = 5;

std::string_view frameKey(std::string_view name) {
  if (!name.empty() && name.front() == '#') name.remove_prefix(1);
  return name;
}

// Keeps the trailing slash so the result can go straight in front of an image name:
// "texture/lobby.atlas.json" gives "texture/", and a name without a slash gives an empty string.
std::string folderOf(std::string_view file) {
  auto slash = file.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(file.substr(0, slash + 1));
}

}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
  static SpriteFrameCache cache;
  return cache;
}

void SpriteFrameCache::reset() {
  frames_.clear();
  sheets_.clear();
}

bool SpriteFrameCache::addSpriteFramesWithFile(std::string_view sheet) {
  std::string file = atlasFileForSheet(sheet);
  if (sheets_.contains(file)) return true;
  auto text = FileUtils::getInstance().getDataFromFile(file);
  if (!text) {
    log(LogLevel::Warning, kTag, "sheet not found: " + file);
    // Nothing is recorded for a missing or refused sheet, so a later call tries the file again.
    return false;
  }
  AtlasContents contents = parseAtlas(*text, folderOf(file));
  if (!contents.ok()) {
    std::string message = "sheet refused: " + file;
    for (size_t i = 0; i < contents.problems.size() && i < kLoggedProblems; ++i)
      message += "\n  " + contents.problems[i];
    if (contents.problems.size() > kLoggedProblems)
      message += "\n  (" + std::to_string(contents.problems.size() - kLoggedProblems) + " more)";
    log(LogLevel::Error, kTag, message);
    return false;
  }
  std::vector<std::string>& names = sheets_[file];
  names.reserve(contents.frames.size());
  for (AtlasFrame& frame : contents.frames) {
    // The name is copied before the next line moves the frame away.
    names.push_back(frame.name);
    put(std::move(frame), file);
  }
  return true;
}

void SpriteFrameCache::removeSpriteFramesFromFile(std::string_view sheet) {
  auto it = sheets_.find(atlasFileForSheet(sheet));
  if (it == sheets_.end()) return;
  for (const std::string& name : it->second) {
    auto frame = frames_.find(name);
    // A frame replaced by a later sheet or by addSpriteFrame carries another owner and stays.
    if (frame != frames_.end() && frame->second.sheet == it->first) frames_.erase(frame);
  }
  sheets_.erase(it);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(std::string_view sheet) const {
  return sheets_.contains(atlasFileForSheet(sheet));
}

std::optional<SpriteFrame> SpriteFrameCache::getSpriteFrameByName(std::string_view name) const {
  if (const AtlasFrame* f = findSpriteFrame(name)) return f->frame;
  return std::nullopt;
}

const AtlasFrame* SpriteFrameCache::findSpriteFrame(std::string_view name) const {
  auto it = frames_.find(frameKey(name));
  return it == frames_.end() ? nullptr : &it->second.frame;
}

void SpriteFrameCache::addSpriteFrame(std::string_view name, const SpriteFrame& frame) {
  name = frameKey(name);
  if (name.empty()) return;
  put(AtlasFrame{std::string(name), frame, std::nullopt}, std::string());
}

void SpriteFrameCache::removeSpriteFrameByName(std::string_view name) {
  auto it = frames_.find(frameKey(name));
  if (it != frames_.end()) frames_.erase(it);
}

void SpriteFrameCache::put(AtlasFrame frame, const std::string& sheet) {
  // Copied out first, because the frame is moved from in the same call that takes the key.
  std::string key = frame.name;
  frames_.insert_or_assign(std::move(key), Entry{std::move(frame), sheet});
}

void SpriteFrameCache::installAsSpriteResolver() {
  Sprite::setFrameResolver(
      [](std::string_view name) { return getInstance().getSpriteFrameByName(name); });
}

}  // namespace engine
