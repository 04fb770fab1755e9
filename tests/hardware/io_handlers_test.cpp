// The address decoder: input ports and DIP switches on reads, RAM, dirty tiles
// and the interrupt latches on writes, and the hi-score drawn through it.
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "hardware/io_handlers.h"
#include "tests/support/board_fixture.h"

namespace {

using pacmanhw::InputState;

class HandlerTest : public BoardTest {
  protected:
    int DirtyCount() const {
        int count = 0;
        for (bool dirty : board.Tiles.TileDirty) count += dirty ? 1 : 0;
        return count;
    }
};

TEST_F(HandlerTest, PortsReflectTheHeldKeys) {
    struct Case {
        const char* keys;
        std::initializer_list<bool InputState::*> held;
        int port0, port1;
    };
    const Case cases[] = {
        {"none", {}, 255, 255},
        {"Up+Key3", {&InputState::KeyUp, &InputState::Key3}, 222, 254},
        {"Key1", {&InputState::Key1}, 255, 223},
        {"Key2", {&InputState::Key2}, 255, 191},
        {"Left+Up", {&InputState::KeyLeft, &InputState::KeyUp}, 252, 252},
        {"Right+Down", {&InputState::KeyRight, &InputState::KeyDown}, 243, 243},
        {"Key4+T+Ctrl", {&InputState::Key4, &InputState::KeyT, &InputState::KeyCtrl}, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        board.Input = {};
        for (bool InputState::*key : c.held) board.Input.*key = true;
        EXPECT_EQ(board.ReadHandler(0x5000), c.port0);
        EXPECT_EQ(board.ReadHandler(0x5040), c.port1);
    }
}

TEST_F(HandlerTest, IoBlockDecodesInStepsOf64) {
    board.Input.KeyUp = true;
    board.Input.Key3 = true;  // port 0 = 222, port 1 = 254: the two ports differ
    for (int a = 0x5000; a <= 0x5101; ++a) board.RamByte(static_cast<std::uint16_t>(a)) = 0x77;
    struct Case {
        std::uint16_t address;
        int value;
    };
    const Case cases[] = {
        {0x5000, 222}, {0x503F, 222}, {0x5040, 254}, {0x5050, 254}, {0x507F, 254},
        {0x5080, 201}, {0x50BF, 201}, {0x50C0, 0},   {0x5100, 0},   {0x5101, 0x77},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(board.ReadHandler(c.address), c.value) << std::hex << c.address;
    }
}

TEST_F(HandlerTest, ReadsFoldLine15AsWritesDo) {
    struct Case {
        std::uint16_t address;
        std::uint16_t source;
    };
    const Case cases[] = {
        {0x4000, 0x4000}, {0x4FFF, 0x4FFF}, {0xC010, 0x4010}, {0xC7FF, 0x47FF}, {0xC800, 0x4800},
        {0x0000, 0x0000}, {0x8000, 0x0000}, {0x4800, 0x4800}, {0xCFFF, 0x4FFF}, {0xFFFF, 0x7FFF},
    };
    for (const Case& c : cases) {
        board.RamByte(c.source) = 0x5A;
        if (c.address != c.source) board.RamByte(c.address) = 0xA5;
        EXPECT_EQ(board.ReadHandler(c.address), 0x5A) << std::hex << c.address;
        board.RamByte(c.source) = 0;
        board.RamByte(c.address) = 0;
    }
}

TEST_F(HandlerTest, TheMirroredIoBlockReadsThePortsAndSwitches) {
    board.Input.Key1 = true;
    for (std::uint16_t a = 0xD000; a <= 0xD101; ++a) board.RamByte(a) = 0x77;
    EXPECT_EQ(board.ReadHandler(0xD000), 255);
    EXPECT_EQ(board.ReadHandler(0xD040), 223);
    EXPECT_EQ(board.ReadHandler(0xD080), 201);
    EXPECT_EQ(board.ReadHandler(0xD100), 0);
}

TEST_F(HandlerTest, EveryAddressReadsBackWhatAWriteThereStored) {
    // Outside the I/O block and the vector latch, a handled read returns the
    // byte the write of the same address left, mirror or not.
    for (int a = 3; a <= 0xFFFF; ++a) {
        const auto address = static_cast<std::uint16_t>(a);
        const auto folded = static_cast<std::uint16_t>(a & 0x7FFF);
        if (folded >= 0x5000 && folded <= 0x5100) continue;
        if (folded <= 2) continue;
        const auto value = static_cast<std::uint8_t>(a * 7 + 1);
        board.WriteHandler(address, value);
        ASSERT_EQ(board.ReadHandler(address), value) << std::hex << a;
    }
}

TEST_F(HandlerTest, TheVideoMirrorReadsBackWhatWasWrittenThroughEitherAddress) {
    board.WriteHandler(0xC123, 0x31);
    EXPECT_EQ(board.ReadHandler(0x4123), 0x31);
    EXPECT_EQ(board.ReadHandler(0xC123), 0x31);
    board.WriteHandler(0x4567, 0x19);
    EXPECT_EQ(board.ReadHandler(0xC567), 0x19);
}

TEST_F(HandlerTest, WritesFoldLine15AndMarkVideoTiles) {
    struct Case {
        std::uint16_t address;
        std::uint16_t stored;
        int tile;  // -1: no tile marked
    };
    const Case cases[] = {
        {0xC010, 0x4010, 16}, {0xC410, 0x4410, 16},   {0x4000, 0x4000, 0},  {0x43FF, 0x43FF, 1023},
        {0x4400, 0x4400, 0},  {0x47FF, 0x47FF, 1023}, {0x4800, 0x4800, -1}, {0x4FF0, 0x4FF0, -1},
        {0x5060, 0x5060, -1}, {0xC800, 0x4800, -1},   {0xFFFF, 0x7FFF, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.address);
        board.Tiles.TileDirty.fill(false);
        board.WriteHandler(c.address, 0x42);
        EXPECT_EQ(board.RamByte(c.stored), 0x42);
        if (c.address != c.stored) {
            EXPECT_EQ(board.RamByte(c.address), 0);
        }
        EXPECT_EQ(DirtyCount(), c.tile < 0 ? 0 : 1);
        if (c.tile >= 0) {
            EXPECT_TRUE(board.Tiles.TileDirty[c.tile]);
        }
        board.RamByte(c.stored) = 0;
    }
}

TEST_F(HandlerTest, RewritingTheSameValueMarksTheTileAgain) {
    board.WriteHandler(0x4123, 9);
    board.Tiles.TileDirty.fill(false);
    board.WriteHandler(0x4123, 9);
    EXPECT_TRUE(board.Tiles.TileDirty[0x123]);
}

TEST_F(HandlerTest, AddressesZeroToTwoLatchTheVectorOnly) {
    for (std::uint16_t address : {0x0000, 0x0001, 0x0002, 0x8000, 0x8002}) {
        SCOPED_TRACE(testing::Message() << std::hex << address);
        board.Latches = {};
        board.WriteHandler(address, 0xCF);
        EXPECT_EQ(board.Latches.InterruptVector, 0xCF);
        EXPECT_EQ(board.Latches.InterruptEnable, 0);
        for (std::uint16_t a : {0, 1, 2}) EXPECT_EQ(board.RamByte(a), 0);
    }
    board.WriteHandler(0x0003, 0x11);
    EXPECT_EQ(board.Latches.InterruptVector, 0xCF);
    EXPECT_EQ(board.RamByte(3), 0x11);
}

TEST_F(HandlerTest, Address5000LatchesInterruptEnable) {
    board.WriteHandler(0x5000, 1);
    EXPECT_EQ(board.Latches.InterruptEnable, 1);
    EXPECT_EQ(board.RamByte(0x5000), 1);
    board.WriteHandler(0x5001, 0);  // a latch without effect
    EXPECT_EQ(board.Latches.InterruptEnable, 1);
    board.WriteHandler(0xD000, 0);  // mirror of 0x5000
    EXPECT_EQ(board.Latches.InterruptEnable, 0);
    EXPECT_EQ(board.RamByte(0x5000), 0);
}

TEST_F(HandlerTest, HiScoreDigitsAreWrittenRightAlignedEndingAtScreenMinus7) {
    constexpr std::uint16_t source = 0x4E88, screen = 0x43F4;
    constexpr std::uint8_t untouched = 0xEE;
    struct Case {
        const char* score;
        std::uint8_t bytes[3];
        int cells[8];  // screen - 0 .. screen - 7; -1 = left as it was
    };
    const Case cases[] = {
        {"0", {0x00, 0x00, 0x00}, {-1, -1, -1, -1, -1, -1, 0, 0}},
        {"1250", {0x50, 0x12, 0x00}, {-1, -1, -1, -1, 1, 2, 5, 0}},
        {"nibble 0x0F counts 15", {0x0F, 0x00, 0x00}, {-1, -1, -1, -1, -1, -1, 1, 5}},
        {"999999", {0x99, 0x99, 0x99}, {-1, -1, 9, 9, 9, 9, 9, 9}},
        {"all nibbles 15", {0xFF, 0xFF, 0xFF}, {-1, 1, 6, 6, 6, 6, 6, 5}},
        {"10", {0x10, 0x00, 0x00}, {-1, -1, -1, -1, -1, -1, 1, 0}},
        {"100", {0x00, 0x01, 0x00}, {-1, -1, -1, -1, -1, 1, 0, 0}},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // A single digit is not padded: only the score 0 becomes "00".
    const char* const digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    for (std::uint8_t n = 1; n <= 9; ++n) {
        all.push_back({digits[n - 1], {n, 0x00, 0x00}, {-1, -1, -1, -1, -1, -1, -1, n}});
    }
    for (const Case& c : all) {
        SCOPED_TRACE(c.score);
        for (int k = 0; k < 8; ++k)
            board.RamByte(static_cast<std::uint16_t>(screen - k)) = untouched;
        for (int k = 0; k < 3; ++k)
            board.RamByte(static_cast<std::uint16_t>(source + k)) = c.bytes[k];
        board.Tiles.TileDirty.fill(false);
        board.RefreshHiScoreDisplay(source, screen);
        int written = 0;
        for (int k = 0; k < 8; ++k) {
            const std::uint16_t cell = static_cast<std::uint16_t>(screen - k);
            const bool isWritten = c.cells[k] >= 0;
            EXPECT_EQ(board.RamByte(cell), isWritten ? c.cells[k] : untouched) << "cell d-" << k;
            EXPECT_EQ(board.Tiles.TileDirty[cell - 0x4000], isWritten) << "cell d-" << k;
            written += isWritten ? 1 : 0;
        }
        EXPECT_EQ(DirtyCount(), written);
    }
}

}  // namespace
