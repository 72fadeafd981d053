#pragma once
// A save file whose one table is a list (the chat records) says so on its store. Every other
// store reads and writes objects only, so a list in its file is refused as bad contents.
namespace app {

class GameState;

void setHoldsList(GameState& state, bool on);
bool holdsList(const GameState& state);

}  // namespace app
