// The WAV recorder's file: written whole under its own name, byte for byte,
// and an older file kept when the recording cannot be written.
#include "platform/headless/wav_recorder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "tests/support/test_platform.h"

namespace {

namespace fs = std::filesystem;

using testing_support::EntriesIn;
using testing_support::ReadText;

// A ramp, so every sample differs from its neighbours.
std::vector<std::int16_t> Ramp(std::size_t count) {
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) samples[i] = static_cast<std::int16_t>(i * 37 - 5000);
    return samples;
}

class WavOutput : public ::testing::Test {
  protected:
    testing_support::TempDir folder;
};

// Many frames of several sizes: the data is every sample in order, the
// header gives its length, and the old file stays until the stream closes.
TEST_F(WavOutput, ReplacesTheOldFileWhenTheStreamCloses) {
    const fs::path path = folder.Path() / "sound.wav";
    testing_support::WriteText(path, "an older recording");
    const std::vector<std::int16_t> samples = Ramp(300'001);
    headless::WavRecorder recorder(path.string());
    ASSERT_TRUE(recorder.Open(96'000));
    for (std::size_t at = 0, frame = 1; at < samples.size(); at += frame, frame = frame * 3 % 1601)
        recorder.Queue(samples.data() + at, static_cast<int>(std::min(frame, samples.size() - at)));
    EXPECT_EQ(ReadText(path), "an older recording");
    recorder.Close();
    EXPECT_TRUE(recorder.Written());
    EXPECT_EQ(recorder.SamplesWritten(), 300'001);
    const std::string wav = ReadText(path);
    ASSERT_EQ(wav.size(), 44u + 2 * samples.size());
    const auto field = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(wav[at + i]);
        return value;
    };
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(field(4), 36u + 2 * samples.size());
    EXPECT_EQ(field(40), 2u * samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(static_cast<std::int16_t>(static_cast<std::uint8_t>(wav[44 + 2 * i]) |
                                            static_cast<std::uint8_t>(wav[45 + 2 * i]) << 8),
                  samples[i])
            << "sample " << i;
    EXPECT_EQ(EntriesIn(folder.Path()), std::vector<std::string>{"sound.wav"});
}

// The writer thread takes buffer after buffer (here a dozen, in frames of
// the board's size) and a recorder opened again starts a stream of its own:
// the file holds the second stream, every sample in its place.
TEST_F(WavOutput, ASecondStreamOfTheSameRecorderIsWrittenWhole) {
    const fs::path path = folder.Path() / "sound.wav";
    headless::WavRecorder recorder(path.string());
    std::vector<std::int16_t> first = Ramp(500'000);
    std::vector<std::int16_t> second = Ramp(1'600'000);
    std::reverse(second.begin(), second.end());
    for (const std::vector<std::int16_t>* stream : {&first, &second}) {
        ASSERT_TRUE(recorder.Open(96'000));
        for (std::size_t at = 0; at < stream->size(); at += 1600)
            recorder.Queue(stream->data() + at,
                           static_cast<int>(std::min<std::size_t>(1600, stream->size() - at)));
        recorder.Close();
        EXPECT_TRUE(recorder.Written());
    }
    EXPECT_EQ(recorder.SamplesWritten(), 1'600'000);
    const std::string wav = ReadText(path);
    ASSERT_EQ(wav.size(), 44u + 2 * second.size());
    EXPECT_EQ(wav.substr(44),
              std::string(reinterpret_cast<const char*>(second.data()), 2 * second.size()))
        << "little-endian samples, in order";
    EXPECT_EQ(EntriesIn(folder.Path()), std::vector<std::string>{"sound.wav"});
}

// A name that is not UTF-8 is written under exactly its bytes.
TEST_F(WavOutput, ThePathKeepsItsBytes) {
    const std::string name = "s\xff\xfe\xe9.wav";
    headless::WavRecorder recorder((folder.Path() / name).string());
    ASSERT_TRUE(recorder.Open(48'000));
    const std::int16_t sample = 7;
    recorder.Queue(&sample, 1);
    recorder.Close();
    EXPECT_TRUE(recorder.Written());
    EXPECT_EQ(EntriesIn(folder.Path()), std::vector<std::string>{name});
    EXPECT_EQ(ReadText(folder.Path() / name).size(), 46u);
}

// A disk that fills while the samples are written, made by a limit on the
// size of the files the process may write: the recording fails, says so,
// and leaves the older file and nothing else.
TEST_F(WavOutput, AFailedWriteKeepsTheOlderFile) {
    const fs::path path = folder.Path() / "sound.wav";
    testing_support::WriteText(path, "an older recording");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
        const rlimit limit{64 * 1024, 64 * 1024};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
        headless::WavRecorder recorder(path.string());
        if (!recorder.Open(96'000)) ::_exit(3);
        const std::vector<std::int16_t> samples = Ramp(96'000);
        for (int second = 0; second < 4; ++second)
            recorder.Queue(samples.data(), static_cast<int>(samples.size()));
        recorder.Close();
        ::_exit(recorder.Written() || recorder.Full() ? 4 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no limit, 3: not opened, 4: reported as written";
    EXPECT_EQ(ReadText(path), "an older recording");
    EXPECT_EQ(EntriesIn(folder.Path()), std::vector<std::string>{"sound.wav"});
}

// A target the temporary file cannot be renamed over (a folder): the
// recording fails and the folder is left as it was.
TEST_F(WavOutput, ATargetThatCannotBeReplacedIsReported) {
    const fs::path path = folder.Path() / "sound.wav";
    fs::create_directory(path);
    headless::WavRecorder recorder(path.string());
    ASSERT_TRUE(recorder.Open(96'000));
    const std::int16_t sample = 5;
    recorder.Queue(&sample, 1);
    recorder.Close();
    EXPECT_FALSE(recorder.Written());
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(EntriesIn(folder.Path()), std::vector<std::string>{"sound.wav"});
}

}  // namespace
