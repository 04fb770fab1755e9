// The fakes of the platform services the tests share: a counter the test
// drives, and a message box and a help viewer that record what they were asked.
#ifndef VELBOR_TESTS_SUPPORT_FAKES_H
#define VELBOR_TESTS_SUPPORT_FAKES_H

#include <cstdint>
#include <string>
#include <vector>

#include "platform/help_viewer.h"
#include "platform/message_box.h"
#include "platform/performance_counter.h"

namespace testing_support {

// Each query returns the current value, then advances it by step; a sleep
// advances it by the ticks asked for and is recorded.
class FakeCounter final : public platform::PerformanceCounter {
  public:
    bool available = true;
    std::int64_t now = 0;
    std::int64_t step = 0;
    std::int64_t frequency = 1'000'000'000;
    int queries = 0;
    std::vector<std::int64_t> sleeps;

    bool Query(std::int64_t& ticks) override {
        if (!available) return false;
        ++queries;
        ticks = now;
        now += step;
        return true;
    }
    std::int64_t Frequency() override { return frequency; }
    void Sleep(std::int64_t ticks) override {
        sleeps.push_back(ticks);
        now += ticks;
    }
};

struct ShownMessage {
    std::string text, title, detail;
    platform::MessageIcon icon;
};

class RecordingMessageBox final : public platform::MessageBox {
  public:
    std::vector<ShownMessage> shown;
    void Show(const std::string& text, const std::string& title, platform::MessageIcon icon,
              const std::string& detail) override {
        shown.push_back({text, title, detail, icon});
    }
    std::vector<std::string> notes;  // kept off stderr
    void Note(const std::string& line) override { notes.push_back(line); }
};

struct HelpCall {
    std::string path;
    int command;
    std::uint32_t data;
};

class RecordingHelpViewer final : public platform::HelpViewer {
  public:
    std::vector<HelpCall> calls;
    void Open(const std::string& path, int command, std::uint32_t data) override {
        calls.push_back({path, command, data});
    }
};

}  // namespace testing_support

#endif
