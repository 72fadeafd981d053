#pragma once
// The layout pass: screens are sized to the window and laid out again, and panels resized by
// code lay out their contents again. Percent position and size (see LayoutParameter) are
// re-applied from the top down, each node against its parent's content size.
#include "engine/base/Types.h"

namespace engine {

class Node;

// Applies `root`'s own percent geometry against `parentSize`, then its subtree's against their
// parents.
void doLayout(Node& root, Size parentSize);
// "Size it to the screen and lay it out again": `root` takes `size` and its subtree follows.
void fitToSize(Node& root, Size size);

}  // namespace engine
