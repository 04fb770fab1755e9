#include "platform/headless/wav_recorder.h"

#include <bit>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <vector>

namespace headless {
namespace {

constexpr int BytesPerSample = 2;
constexpr std::uint32_t HeaderSize = 44;
constexpr std::int64_t MaxSamples =
    (std::numeric_limits<std::uint32_t>::max() - HeaderSize) / BytesPerSample;
constexpr std::size_t WriteSize = 256 * 1024;  // the bytes held back before a write

// Little-endian fields, as RIFF files store them.
template <std::size_t N>
void Put(std::vector<char>& out, std::uint32_t value) {
    for (std::size_t i = 0; i < N; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
void PutTag(std::vector<char>& out, const char (&tag)[5]) {
    out.insert(out.end(), tag, tag + 4);
}

bool WriteAll(int descriptor, const char* bytes, std::size_t size, off_t at) {
    while (size > 0) {
        const ssize_t written = ::pwrite(descriptor, bytes, size, at);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
        at += written;
    }
    return true;
}

// The folder part of the path, with its separator, byte for byte.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

WavRecorder::WavRecorder(std::string path) : path_(std::move(path)) {}

WavRecorder::~WavRecorder() {
    Close();
}

bool WavRecorder::Open(int samplesPerSecond) {
    Close();
    const std::size_t slash = path_.rfind('/');
    temporary_ = FolderOf(path_) + "." + path_.substr(slash == std::string::npos ? 0 : slash + 1) +
                 ".XXXXXX";
    descriptor_ = ::mkstemp(temporary_.data());
    opened_ = descriptor_ >= 0;
    failed_ = !opened_;
    full_ = false;
    samplesPerSecond_ = samplesPerSecond;
    samples_ = 0;
    buffer_.clear();
    if (!opened_) return false;
    const mode_t mask = ::umask(0);  // the mode a plain creation gives, not mkstemp's 0600
    ::umask(mask);
    if (::fchmod(descriptor_, 0666 & ~mask) != 0) failed_ = true;
    buffer_ = Header();  // for an empty stream until Close writes the length
    // A frame's samples may take the buffer a little past WriteSize.
    buffer_.reserve(2 * WriteSize);
    handed_.reserve(2 * WriteSize);
    handedOn_ = stopping_ = writeFailed_ = false;
    writer_ = std::thread(&WavRecorder::WriteBuffers, this);
    return true;
}

void WavRecorder::Queue(const std::int16_t* samples, int count) {
    if (descriptor_ < 0 || failed_ || full_ || count <= 0) return;
    if (samples_ + count > MaxSamples) {
        full_ = true;
        return;
    }
    // WAV samples are little-endian, as the machine's own are: copied as they are.
    static_assert(std::endian::native == std::endian::little);
    const auto* bytes = reinterpret_cast<const char*>(samples);
    buffer_.insert(buffer_.end(), bytes, bytes + static_cast<std::size_t>(count) * BytesPerSample);
    samples_ += count;
    if (buffer_.size() >= WriteSize) WriteOut();
}

void WavRecorder::WriteOut() {
    const off_t end = HeaderSize + static_cast<off_t>(samples_) * BytesPerSample;
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !handedOn_; });
    if (writeFailed_) failed_ = true;
    if (failed_) {  // the file is given up: nothing more is written to it
        buffer_.clear();
        return;
    }
    handedAt_ = end - static_cast<off_t>(buffer_.size());
    handed_.swap(buffer_);  // both keep their capacity
    buffer_.clear();
    handedOn_ = true;
    changed_.notify_all();
}

void WavRecorder::WriteBuffers() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return handedOn_ || stopping_; });
        if (!handedOn_) return;
        // The buffer is the writer's alone until handedOn_ is cleared; none is
        // handed on after a failed write.
        lock.unlock();
        const bool written = WriteAll(descriptor_, handed_.data(), handed_.size(), handedAt_);
        // The disk starts on these bytes now, so the fsync at the end has little left.
        if (written)
            ::sync_file_range(descriptor_, handedAt_, static_cast<off_t>(handed_.size()),
                              SYNC_FILE_RANGE_WRITE);
        lock.lock();
        if (!written) writeFailed_ = true;
        handedOn_ = false;
        changed_.notify_all();
    }
}

void WavRecorder::Close() {
    if (descriptor_ < 0) return;
    if (!buffer_.empty()) WriteOut();
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !handedOn_; });
        stopping_ = true;
        changed_.notify_all();
    }
    writer_.join();
    if (writeFailed_) failed_ = true;
    const std::vector<char> header = Header();
    if (!failed_ && !WriteAll(descriptor_, header.data(), header.size(), 0)) failed_ = true;
    if (!failed_ && ::fsync(descriptor_) != 0) failed_ = true;
    if (::close(descriptor_) != 0) failed_ = true;
    descriptor_ = -1;
    if (!failed_ && ::rename(temporary_.c_str(), path_.c_str()) != 0) failed_ = true;
    if (failed_) ::unlink(temporary_.c_str());
    std::vector<char>().swap(buffer_);
    std::vector<char>().swap(handed_);
}

std::vector<char> WavRecorder::Header() const {
    const auto dataBytes = static_cast<std::uint32_t>(samples_ * BytesPerSample);
    const auto rate = static_cast<std::uint32_t>(samplesPerSecond_);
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
    return header;
}

}  // namespace headless
