/*
 * Turns a node tree into text by a depth-first walk, each parent before its children, so a node's
 * parent is the nearest line above it with two spaces less. The text is built whole in one string
 * and then written out.
 */
#include "desktop/TreeDump.h"

#include <fstream>

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"

namespace desktop {

namespace {

void dumpInto(const engine::Node& node, int depth, std::string& out) {
  out.append(static_cast<std::size_t>(depth) * 2, ' ');
  out += node.getClassName();
  if (!node.getName().empty()) out += " \"" + node.getName() + "\"";
  if (auto* label = dynamic_cast<const engine::Label*>(&node)) {
    std::string text = label->getString();
    for (char& c : text) {
      // A line break inside a label would split its node over two lines.
      if (c == '\n') c = ' ';
    }
    out += " text=\"" + text + "\"";
  }
  if (!node.isVisible()) out += " hidden";
  out += '\n';
  for (const auto& child : node.getChildren()) {
    if (child) dumpInto(*child, depth + 1, out);
  }
}

}  // namespace

std::string dumpNodeTree(const engine::Node& root) {
  std::string out;
  dumpInto(root, 0, out);
  return out;
}

bool writeNodeTree(const engine::Node* root, const std::string& path) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  // Without a root the file is still created, empty, and that counts as success.
  if (root) file << dumpNodeTree(*root);
  // Flushed before the stream is tested, so that a failed write shows in the result.
  return static_cast<bool>(file.flush());
}

}  // namespace desktop
