#include "platform/headless/wav_recorder.h"

#include <limits>
#include <vector>

namespace headless {
namespace {

constexpr int BytesPerSample = 2;
constexpr std::uint32_t HeaderSize = 44;
constexpr std::int64_t MaxSamples =
    (std::numeric_limits<std::uint32_t>::max() - HeaderSize) / BytesPerSample;

// Little-endian fields, as RIFF files store them.
template <std::size_t N>
void Put(std::vector<char>& out, std::uint32_t value) {
    for (std::size_t i = 0; i < N; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
void PutTag(std::vector<char>& out, const char (&tag)[5]) {
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

WavRecorder::WavRecorder(std::string path) : path_(std::move(path)) {}

WavRecorder::~WavRecorder() {
    Close();
}

bool WavRecorder::Open(int samplesPerSecond) {
    file_.open(path_, std::ios::binary | std::ios::trunc);
    opened_ = file_.is_open();
    failed_ = !opened_;
    samplesPerSecond_ = samplesPerSecond;
    samples_ = 0;
    if (opened_) WriteHeader(samplesPerSecond);
    return opened_;
}

void WavRecorder::Queue(const std::int16_t* samples, int count) {
    if (!file_.is_open() || failed_ || full_) return;
    if (samples_ + count > MaxSamples) {
        full_ = true;
        return;
    }
    buffer_.clear();
    for (int i = 0; i < count; ++i) Put<2>(buffer_, static_cast<std::uint16_t>(samples[i]));
    file_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    samples_ += count;
    if (!file_) failed_ = true;
}

void WavRecorder::Close() {
    if (!file_.is_open()) return;
    file_.seekp(0);
    WriteHeader(samplesPerSecond_);
    file_.close();
    if (!file_) failed_ = true;
}

void WavRecorder::WriteHeader(int samplesPerSecond) {
    const auto dataBytes = static_cast<std::uint32_t>(samples_ * BytesPerSample);
    const auto rate = static_cast<std::uint32_t>(samplesPerSecond);
    std::vector<char> header;
    PutTag(header, "RIFF");
    Put<4>(header, HeaderSize - 8 + dataBytes);
    PutTag(header, "WAVE");
    PutTag(header, "fmt ");
    Put<4>(header, 16);  // the PCM format block
    Put<2>(header, 1);   // PCM
    Put<2>(header, 1);   // mono
    Put<4>(header, rate);
    Put<4>(header, rate * BytesPerSample);
    Put<2>(header, BytesPerSample);
    Put<2>(header, 8 * BytesPerSample);
    PutTag(header, "data");
    Put<4>(header, dataBytes);
    file_.write(header.data(), static_cast<std::streamsize>(header.size()));
    if (!file_) failed_ = true;
}

}  // namespace headless
