// Where each video-RAM offset shows on the screen: pacmanhw::Layout, the
// board's wiring as a table computed at compile time.
#include "hardware/tile_layout.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <utility>

namespace {

const pacmanhw::TileLayout& Tiles = pacmanhw::Layout;

struct OffsetCell {
    int offset, column, row;
};

TEST(TileLayout, OffsetsLandOnTheirCells) {
    constexpr std::array<OffsetCell, 17> cases{{
        {0, 28, 36},
        {1, 28, 36},
        {30, 28, 36},
        {31, 28, 36},  // hidden
        {2, 27, 34},
        {29, 0, 34},
        {34, 27, 35},
        {61, 0, 35},  // bottom two rows
        {64, 27, 2},
        {95, 27, 33},
        {96, 26, 2},
        {959, 0, 33},  // playfield
        {962, 27, 0},
        {989, 0, 0},
        {994, 27, 1},
        {1012, 9, 1},  // top two rows
        {1021, 0, 1},
    }};
    for (const OffsetCell& c : cases) {
        EXPECT_EQ(Tiles.TileColumn[c.offset], c.column) << "offset " << c.offset;
        EXPECT_EQ(Tiles.TileRow[c.offset], c.row) << "offset " << c.offset;
    }
}

TEST(TileLayout, EveryVisibleCellHasExactlyOneOffsetAndTheMapsAreInverse) {
    std::set<std::pair<int, int>> cellsHit;
    for (int offset = 0; offset < pacmanhw::VideoOffsets; ++offset) {
        const int column = Tiles.TileColumn[offset], row = Tiles.TileRow[offset];
        if (column == pacmanhw::HiddenColumn) continue;
        EXPECT_TRUE(cellsHit.insert({column, row}).second) << "cell hit twice by " << offset;
    }
    EXPECT_EQ(cellsHit.size(), 28u * 36u);
    for (int column = 0; column < pacmanhw::GridColumns; ++column) {
        for (int row = 0; row < pacmanhw::GridRows; ++row) {
            const int offset = Tiles.TileAt[column][row];
            EXPECT_EQ(Tiles.TileColumn[offset], column) << column << "," << row;
            EXPECT_EQ(Tiles.TileRow[offset], row) << column << "," << row;
        }
    }
}

TEST(TileLayout, SixteenOffsetsAreHiddenAndTheLastOneOwnsTheHiddenCell) {
    const std::set<int> hidden{0,   1,   30,  31,  32,  33,  62,   63,
                               960, 961, 990, 991, 992, 993, 1022, 1023};
    for (int offset = 0; offset < pacmanhw::VideoOffsets; ++offset) {
        const bool isHidden = Tiles.TileColumn[offset] == pacmanhw::HiddenColumn &&
                              Tiles.TileRow[offset] == pacmanhw::HiddenRow;
        EXPECT_EQ(isHidden, hidden.count(offset) == 1) << "offset " << offset;
    }
    EXPECT_EQ(Tiles.TileAt[28][36], 1023);
    EXPECT_EQ(Tiles.TileAt[31][39], 0);  // no offset maps here
}

}  // namespace
