#pragma once
// Creators for the engine's own node kinds (Node, Sprite, Label, Layer, LayerColor).
namespace engine {

class LayoutLoader;
void registerBuiltinKinds(LayoutLoader& loader);

}  // namespace engine
