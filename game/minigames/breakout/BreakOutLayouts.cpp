/*
 * Holds the brick walls as rows of text and answers questions about their cells. hasBrick and
 * brickCount both go through colourCode, which takes its row limit from layoutRows, so the bounds
 * are checked in one place.
 */
#include "game/minigames/breakout/BreakOutLayouts.h"

#include <cstring>

namespace breakout {
namespace {

// One string a row, top row first: "." is no brick, a digit the brick's colour code.
const char* const kLayout0[] = {
    "11........11", "122......221", "122333333221", "122344443221", "122345543221",
    "122..55..221", "122..55..221", "122345543221", "122345543221", "122345543221",
    "122......221", "122......221", "11........11",
};
// Each row must be kColumns characters long, because colourCode indexes it by column without
// looking at its length.
const char* const kLayout1[] = {
    "112222222211", "..11.44.11..", "....5555....", "...455554...", "..34.55.43..",
    "..34555543..", ".2345..5432.", ".2345555432.", ".2..5555..2.", ".2..5555..2.",
    "123455554321", "1234.55.4321", "1...5..5...1", "1.3.3333.3.1", "1.1.1111.1.1",
};
// The last row's colour table names two codes, but it holds no brick.
const char* const kLayout2[] = {
    "11..1111..11", "53...11...35", "53..4444..35", "53..2.2...35", "53..2.2...35", "53.12.21..35",
    "53112.211135", "543431111145", "533313133335", "5.21...12..5", "5.21...12..5", "5.2.111.2..5",
    "5...222....5", "5...3.3....5", "5...3.3....5", "............",
};

struct Layout {
    const char* const* rows;
    int rowCount;
};
// The row counts are written by hand and must match the arrays above; too large a count would read
// past the end of an array.
const Layout kLayouts[kLayoutCount] = {
    {kLayout0, 13},
    {kLayout1, 15},
    {kLayout2, 16},
};

}  // namespace

int layoutRows(int layout) {
    return layout >= 0 && layout < kLayoutCount ? kLayouts[layout].rowCount : 0;
}

int colourCode(int layout, int row, int column) {
    // A layout out of range has 0 rows, so any row fails here before kLayouts is indexed.
    if (row < 0 || row >= layoutRows(layout) || column < 0 || column >= kColumns) return 0;
    char c = kLayouts[layout].rows[row][column];
    // The character '3' becomes 3, while '.' becomes 0.
    return c >= '1' && c <= '5' ? c - '0' : 0;
}

bool hasBrick(int layout, int row, int column) {
    return colourCode(layout, row, column) != 0;
}

int brickCount(int layout) {
    int n = 0;
    for (int r = 0; r < layoutRows(layout); ++r)
        for (int c = 0; c < kColumns; ++c) n += hasBrick(layout, r, c) ? 1 : 0;
    return n;
}

}  // namespace breakout
