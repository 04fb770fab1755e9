// The soak: the board-test program and a few random ROM images run for
// 100,000 frames each, twice, with the same pseudo-random key events. Nothing
// may allocate in the frame loop (this binary counts every operator new; the
// once-per-run hi-score restore is the one frame allowed to), memory in use
// must not grow from one run to the next, and the two runs must end with the
// same RAM and the same picture.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>

#include "control/machine.h"
#include "tests/control/machine_fixture.h"

namespace {

std::atomic<std::int64_t> Allocations{0};
std::atomic<std::int64_t> Frees{0};

}  // namespace

void* operator new(std::size_t size) {
    ++Allocations;
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
namespace {

void Release(void* block) {
    if (block != nullptr) ++Frees;
    std::free(block);
}

}  // namespace

void operator delete(void* block) noexcept {
    Release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    Release(block);
}

namespace hardening {
namespace {

constexpr std::int64_t SoakFrames = 100'000;
constexpr std::int64_t RestoreFrame = 528;
constexpr std::array<std::int16_t, 10> Keys = {49, 50, 51, 52, 17, 38, 40, 37, 39, 84};

// Sized before the first run, so that keeping a result allocates nothing.
struct SoakRun {
    explicit SoakRun(std::size_t pixels) : picture(pixels) {}
    std::vector<std::uint8_t> ram = std::vector<std::uint8_t>(0x10000);
    std::vector<std::uint32_t> picture;
    std::int64_t allocationsInFrames = 0;  // outside the restore frame
    std::int64_t liveAfter = 0;            // operator new blocks not yet freed
    std::size_t heapInUse = 0;             // mallinfo2's allocated bytes
};

struct SoakImage {
    const char* name;
    std::uint32_t randomSeed;  // 0: the board-test program
};

void PrintTo(const SoakImage& image, std::ostream* out) {
    *out << image.name;
}

class SoakTest : public MachineTest, public testing::WithParamInterface<SoakImage> {
  protected:
    static std::vector<std::uint8_t> Image(const SoakImage& image) {
        if (image.randomSeed == 0) return ReadBytes(VELBOR_BOARDTEST_ROM);
        std::mt19937 random(image.randomSeed);
        std::vector<std::uint8_t> bytes(0x6000);
        for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
        return bytes;
    }

    // Frame 0's count would include the run start, which may allocate. What
    // carries over from one run to the next is cleared first.
    void Soak(SoakRun& result) {
        messages.notes.clear();  // the fake keeps every note, one a run ("no sound: ...")
        machine.Settings() = {};
        machine.Board().Input = {};
        machine.Board().Latches = {};
        machine.State().SkipCount = 0;
        std::mt19937 keys(77);
        std::int64_t seen = 0;
        Run("pacman", SoakFrames, [&](std::int64_t frame) {
            const std::int64_t now = Allocations;
            if (frame != 0 && frame != RestoreFrame) result.allocationsInFrames += now - seen;
            if (keys() % 8 == 0) {  // a press or a release every eighth frame or so
                const std::int16_t code = Keys[keys() % Keys.size()];
                if (keys() % 2 == 0)
                    machine.HandleKeyDown(code, 0);
                else
                    machine.HandleKeyUp(code, 0);
            }
            seen = Allocations;
        });
        std::copy_n(machine.RamPlane(), result.ram.size(), result.ram.begin());
        const auto pixels = windows.Probe(0).Pixels();
        std::copy_n(pixels.begin(), result.picture.size(), result.picture.begin());
        result.liveAfter = Allocations - Frees;
        result.heapInUse = ::mallinfo2().uordblks;
    }
};

TEST_P(SoakTest, RunsWithoutAllocatingAndRepeatsItselfExactly) {
    const auto image = Image(GetParam());
    ASSERT_FALSE(image.empty()) << "the board-test ROM set is not built";
    WriteBytes(romFolder / "pacman.rom", image);

    // A first run warms the allocator's per-size caches, whose fill the
    // heap-in-use figure counts; the two runs after it are compared.
    const std::size_t pixels = windows.Probe(0).Pixels().size();
    SoakRun warmUp(pixels), first(pixels), second(pixels);
    Soak(warmUp);
    Soak(first);
    ASSERT_EQ(machine.FramesCompleted(), SoakFrames);
    Soak(second);
    ASSERT_EQ(machine.FramesCompleted(), SoakFrames);
    std::printf(
        "%s: %lld frames x 2; allocations in frames %lld, %lld; live blocks after the runs "
        "%lld, %lld; heap in use %zu, %zu bytes\n",
        GetParam().name, static_cast<long long>(SoakFrames),
        static_cast<long long>(first.allocationsInFrames),
        static_cast<long long>(second.allocationsInFrames), static_cast<long long>(first.liveAfter),
        static_cast<long long>(second.liveAfter), first.heapInUse, second.heapInUse);

    EXPECT_EQ(first.allocationsInFrames, 0);
    EXPECT_EQ(second.allocationsInFrames, 0);
    EXPECT_EQ(second.liveAfter, first.liveAfter) << "memory grew from one run to the next";
    EXPECT_LE(second.heapInUse, first.heapInUse) << "the heap grew from one run to the next";
    EXPECT_TRUE(first.ram == second.ram) << "the same input gave another RAM";
    EXPECT_TRUE(first.picture == second.picture) << "the same input gave another picture";
}

INSTANTIATE_TEST_SUITE_P(Images, SoakTest,
                         testing::Values(SoakImage{"boardtest", 0}, SoakImage{"random1", 1},
                                         SoakImage{"random2", 2}, SoakImage{"random3", 3}),
                         [](const auto& image) { return std::string(image.param.name); });

}  // namespace
}  // namespace hardening
