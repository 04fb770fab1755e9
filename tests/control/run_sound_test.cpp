// The sound of whole runs: which runs generate sound for which output, the
// waveform PROM's places in each driver's set, and the WAV recorder's file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "control/emu.h"
#include "control/waveform_prom.h"
#include "drivers/catalogue.h"
#include "platform/headless/wav_recorder.h"
#include "tests/support/test_platform.h"

namespace {

constexpr std::int64_t RunFrames = 8;

// Records what the run loop asks of it.
class FakeAudio final : public platform::AudioOutput {
  public:
    bool realTime = false;
    bool opens = true;
    std::vector<int> openedAt;  // the rates asked for
    std::vector<std::vector<std::int16_t>> frames;
    int closes = 0;

    bool Open(int samplesPerSecond) override {
        openedAt.push_back(samplesPerSecond);
        return opens;
    }
    void Queue(const std::int16_t* samples, int count) override {
        frames.emplace_back(samples, samples + count);
    }
    void Close() override { ++closes; }
    bool RealTime() const override { return realTime; }
};

// A PROM whose waveform 0 is a square, the rest silent.
std::vector<std::uint8_t> SquareProm() {
    std::vector<std::uint8_t> prom(pacmanhw::WaveformPromSize, 0);
    std::fill_n(prom.begin(), 16, 15);
    return prom;
}

// Runs stepped a frame at a time: sound is made at each frame's end whatever
// the front end does between frames.
class RunSound : public ::testing::Test {
  protected:
    RunSound() : platform(folder.Path().string()) {
        folder.Write("pacman.rom", testing_support::TestProgramRomSet());
        services.audio = &audio;
        machine.InstallPlatform(services);
    }

    // Runs Pacman on the machine for RunFrames frames; betweenFrames(k) runs
    // once after k frames.
    void Play(emu::Machine& on, const std::function<void(std::int64_t)>& betweenFrames = {}) {
        ASSERT_TRUE(on.StartRun(drivers::DriverAt(0)));
        for (std::int64_t k = 1; k <= RunFrames; ++k) {
            on.RunFrame();
            if (betweenFrames) betweenFrames(k);
        }
        on.EndRun();
    }

    testing_support::TempDir folder;
    testing_support::TestPlatform platform;
    emu::Platform services = platform.Services();  // with the fake audio output
    emu::Machine& machine = platform.machine;
    FakeAudio audio;
};

TEST_F(RunSound, SoundIsMadeOnlyForARecorderOrAThrottledRunThatDrawsEveryFrame) {
    const struct {
        const char* what;
        bool realTime, throttle, skipFrame, prom, opens;
        int opened, queued;
    } cases[] = {
        {"recorder", false, false, false, true, true, 1, RunFrames},
        {"recorder, frames skipped", false, false, true, true, true, 1, RunFrames},
        {"speaker, unthrottled", true, false, false, true, true, 0, 0},
        {"speaker, throttled", true, true, false, true, true, 1, RunFrames},
        {"speaker, throttled, frames skipped", true, true, true, true, true, 0, 0},
        {"recorder, no PROM", false, false, false, false, true, 0, 0},
        {"speaker, no PROM", true, true, false, false, true, 0, 0},
        {"an output that cannot open", true, true, false, true, false, 1, 0},
    };
    std::vector<std::uint8_t> firstRam;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder.Path() / "pacman");
        if (c.prom) folder.Write("pacman/82s126.1m", SquareProm());
        audio = FakeAudio{};
        audio.realTime = c.realTime;
        audio.opens = c.opens;
        emu::Machine fresh(services);  // every case from the same start
        fresh.Settings() = {c.throttle, c.skipFrame, false};
        Play(fresh);
        const std::vector<std::uint8_t> ram(fresh.RamPlane(), fresh.RamPlane() + 0x10000);
        if (firstRam.empty()) firstRam = ram;
        EXPECT_TRUE(ram == firstRam) << "sound never changes how the run goes";
        EXPECT_EQ(static_cast<int>(audio.openedAt.size()), c.opened);
        for (const int rate : audio.openedAt) EXPECT_EQ(rate, 96'000);
        EXPECT_EQ(static_cast<int>(audio.frames.size()), c.queued);
        for (const auto& frame : audio.frames) EXPECT_EQ(frame.size(), 1600U);
        EXPECT_EQ(audio.closes, c.opens ? c.opened : 0) << "closed at run end when opened";
        EXPECT_TRUE(platform.messages.shown.empty()) << "a missing PROM is no error";
    }
}

// The registers written between frames k and k+1 sound from frame k+1 on.
TEST_F(RunSound, EachFrameSoundsTheRegistersInRamAtItsEnd) {
    folder.Write("pacman/82s126.1m", SquareProm());
    pacmanhw::Board& board = machine.Board();
    Play(machine, [&](std::int64_t frames) {
        if (frames != 3) return;
        board.RamByte(0x5053) = 0x4;  // voice 1 frequency 0x4000: 1600 * 0x4000 / 2^20 = 25 periods
        board.RamByte(0x5055) = 15;
        board.RamByte(pacmanhw::SoundEnableLatch) = 1;
    });
    ASSERT_EQ(audio.frames.size(), static_cast<std::size_t>(RunFrames));
    for (std::size_t k = 0; k < audio.frames.size(); ++k) {
        const auto& frame = audio.frames[k];
        const bool silent =
            std::all_of(frame.begin(), frame.end(), [](std::int16_t s) { return s == 0; });
        EXPECT_EQ(silent, k < 3) << "frame " << k;
    }
    int rises = 0;
    const auto& sounding = audio.frames[5];
    for (std::size_t i = 1; i < sounding.size(); ++i) rises += sounding[i] - sounding[i - 1] > 5000;
    EXPECT_EQ(rises, 25);
}

TEST_F(RunSound, ThePromIsLookedForInTheDriversOwnFolderThenWhereItsGraphicsComeFrom) {
    const struct {
        const char* module;
        std::vector<std::string> paths;
    } cases[] = {
        {"pacman", {"pacman\\82s126.1m"}},
        {"pacmanm", {"pacmanm\\82s126.1m", "pacman\\82s126.1m"}},
        {"mspacman", {"mspacman\\82s126.1m"}},
        {"hangly", {"hangly\\82s126.1m"}},
        {"hanglyx", {"hanglyx\\82s126.1m", "pacman\\82s126.1m"}},
    };
    for (const auto& c : cases) {
        const auto& driver = drivers::DriverAt(*drivers::FindDriver(c.module));
        EXPECT_EQ(emu::WaveformPromPaths(driver), c.paths) << c.module;
    }

    // The PROM goes with the ROM set: it is looked for where the set is found.
    const auto& pacmanm = drivers::DriverAt(*drivers::FindDriver("pacmanm"));
    folder.Write("pacman/82s126.1m", std::vector<std::uint8_t>(256, 0x07));
    EXPECT_FALSE(emu::FindWaveformProm(platform.files, pacmanm)) << "no set, no PROM";
    folder.Write("pacmanm/pacman.rom", std::vector<std::uint8_t>(0x6000));
    folder.Write("pacman/82s126.1m", std::vector<std::uint8_t>(256, 0x07));
    ASSERT_TRUE(emu::FindWaveformProm(platform.files, pacmanm));
    EXPECT_EQ(emu::FindWaveformProm(platform.files, pacmanm)->front(), 0x07)
        << "from the graphics' folder";
    std::filesystem::create_directories(folder.Path() / "pacmanm" / "82s126.1m");
    EXPECT_EQ(emu::FindWaveformProm(platform.files, pacmanm)->front(), 0x07)
        << "a folder is not the PROM";
    std::filesystem::remove(folder.Path() / "pacmanm" / "82s126.1m");
    folder.Write("pacmanm/82s126.1m", {0x01, 0x02});
    const auto own = emu::FindWaveformProm(platform.files, pacmanm);
    ASSERT_TRUE(own);
    EXPECT_EQ((*own)[0], 0x01) << "the driver's own folder first";
    EXPECT_EQ((*own)[1], 0x02);
    EXPECT_TRUE(std::all_of(own->begin() + 2, own->end(), [](std::uint8_t b) { return b == 0; }))
        << "a short file loads what it holds";
}

class WavFile : public ::testing::Test {
  protected:
    std::string Contents() const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    testing_support::TempDir folder;
    std::string path = (folder.Path() / "sound.wav").string();
};

// The header worked out by hand for 3 samples at 96 kHz: 6 data bytes.
TEST_F(WavFile, HoldsAPcmHeaderAndTheSamplesLittleEndian) {
    headless::WavRecorder recorder(path);
    ASSERT_TRUE(recorder.Open(96'000));
    const std::int16_t first[] = {1, -2};
    const std::int16_t second[] = {0x1234};
    recorder.Queue(first, 2);
    recorder.Queue(second, 1);
    recorder.Close();
    EXPECT_TRUE(recorder.Written());
    const std::string expected = std::string("RIFF\x2A\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0", 24) +
                                 std::string("\x00\x77\x01\0\x00\xEE\x02\0\x02\0\x10\0", 12) +
                                 std::string("data\x06\0\0\0", 8) +
                                 std::string("\x01\x00\xFE\xFF\x34\x12", 6);
    EXPECT_EQ(Contents(), expected);
}

TEST_F(WavFile, AnUnwritablePlaceIsReported) {
    headless::WavRecorder recorder((folder.Path() / "no" / "such" / "sound.wav").string());
    EXPECT_FALSE(recorder.Open(96'000));
    const std::int16_t sample = 5;
    recorder.Queue(&sample, 1);
    recorder.Close();
    EXPECT_FALSE(recorder.Written());
}

}  // namespace
