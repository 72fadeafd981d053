#pragma once
// The card-table half of the table scene's layer: the rummy table layer, laid over the chess
// board once a card table is seated, with the frame's bus messages handed on to it.
namespace app::views {

// Makes every new table layer carry the rummy table.
void installRummyTableHalf();

}  // namespace app::views
