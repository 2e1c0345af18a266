#pragma once

// The three brick walls of the brick breaker, one chosen at random per play. Each is a grid of
// 12 columns; a cell holds a colour code 1-5 or no brick.
namespace breakout {

constexpr int kColumns = 12;
constexpr int kLayoutCount = 3;

// Rows of layout `layout` (13, 15 or 16), or 0 for a layout outside 0-2.
int layoutRows(int layout);
// Whether the cell holds a brick (row 0 is the top row).
bool hasBrick(int layout, int row, int column);
// The cell's colour code 1-5, 0 for an empty cell or one outside the layout.
int colourCode(int layout, int row, int column);
// The number of bricks in the layout.
int brickCount(int layout);

}  // namespace breakout
