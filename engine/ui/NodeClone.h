#pragma once
// Deep copies of node trees, for the templates the game clones (a hidden row panel, a button
// with its labels). Widgets copy themselves through Widget::clone; the engine's plain kinds
// (Node, Sprite, Label, LayerColor) and this library's drawing nodes are copied here.
#include <memory>

namespace engine {
class Node;
}

namespace engine::ui {

// A copy of `node` and its subtree (inner parts of widgets excepted); nullptr for a kind that
// cannot be copied (logged once per kind).
std::shared_ptr<Node> cloneNode(const Node& node);

// Name, tag, position, anchor, scale, rotation, visibility, opacity, colour, cascade and
// clipping flags. Not the content size, which each kind sets in its own way, nor the children.
void copyCommonNodeProperties(const Node& from, Node& to);

}  // namespace engine::ui
