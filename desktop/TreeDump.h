#pragma once
// A text picture of the running node tree, one node a line: its depth as indentation, its
// class, its name and, for labels, the text. Scripts that check a build from outside read it.
#include <string>

namespace engine {
class Node;
}

namespace desktop {

std::string dumpNodeTree(const engine::Node& root);
// False when the file cannot be written.
bool writeNodeTree(const engine::Node* root, const std::string& path);

}  // namespace desktop
