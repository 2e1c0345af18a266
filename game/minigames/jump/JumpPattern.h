#pragma once

// One of the jump game's 21 fixed grids of pieces: which cells hold a piece, row 0 lowest, and
// how the grid is spread out when it is laid.
struct JumpPattern {
    int rows;           // matrixWidth
    int columns;        // matrixHeight
    int disX;           // extra horizontal spacing between columns, points x 2
    int disY;           // extra vertical spacing between rows, points x 2
    float disOffX;      // shift of each row, in piece widths
    int randomMax;      // range of the random start x, points x 2
    const char* cells;  // rows of '0' and '1', row 0 first, separated by '/'

    // The cell at (row, column): 1 for a piece, 0 for none or outside the grid.
    int cell(int row, int column) const;
};

constexpr int kJumpPatternCount = 21;
// Patterns 0-5 are the easy ones laid low, 5-11 the middle band, 11-20 the hard ones high up.
extern const JumpPattern kJumpPatterns[kJumpPatternCount];
