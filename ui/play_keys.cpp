#include "ui/play_keys.h"

#include <QDateTime>
#include <QKeyEvent>
#include <cstdlib>
#include <system_error>

#include "platform/whole_file.h"

namespace ui {

namespace {

constexpr int SlotCount = 10;
constexpr int MessageMilliseconds = 2000;
constexpr std::size_t MaxStateFile = 16 << 20;

std::filesystem::path Home() {
    const char* home = std::getenv("HOME");
    return home != nullptr ? home : "";
}

// An environment variable's folder when it is set to an absolute path.
std::filesystem::path FolderFrom(const char* variable, const std::filesystem::path& fallback) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') return value;
    return fallback;
}

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

std::filesystem::path StatePath(const std::string& module, int slot) {
    return FolderFrom("XDG_DATA_HOME", Home() / ".local/share") / "velbor" / "states" / module /
           (std::to_string(slot) + ".state");
}

std::filesystem::path ScreenshotFolder() {
    return FolderFrom("XDG_PICTURES_DIR", Home() / "Pictures" / "velbor");
}

PlayKeys::PlayKeys(emu::Machine& machine, std::array<qtplatform::PictureWidget*, 2> pictures)
    : machine_(machine), pictures_(pictures) {
    for (std::size_t i = 0; i < label_.size(); ++i) {
        QLabel* label = new QLabel(pictures_[i]);
        label->setObjectName("l_PlayMessage");
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setStyleSheet(
            "QLabel { color: white; background: rgba(0, 0, 0, 160); padding: 2px 6px; }");
        label->hide();
        label_[i] = label;
    }
    fade_.setSingleShot(true);
    connect(&fade_, &QTimer::timeout, this, [this] {
        for (QLabel* label : label_) label->hide();
    });
}

void PlayKeys::Show(const QString& text) {
    const std::size_t shown = machine_.FullScreen() != 0 ? 1 : 0;
    for (std::size_t i = 0; i < label_.size(); ++i) {
        QLabel* label = label_[i];
        label->setText(text);
        label->adjustSize();
        label->move(4, std::max(0, pictures_[i]->height() - label->height() - 4));
        label->setVisible(i == shown);
        label->raise();
    }
    fade_.start(MessageMilliseconds);
}

bool PlayKeys::Handle(const QKeyEvent& key, bool press) {
    if (!machine_.EmulationRunning()) return false;
    emu::PlayControls& controls = machine_.Controls();
    switch (key.key()) {
        case Qt::Key_F2:
            if (press) SaveSlot();
            return true;
        case Qt::Key_F4:
            if (press) LoadSlot();
            return true;
        case Qt::Key_F6:
        case Qt::Key_F7:
            if (!press) return true;
            slot_ = (slot_ + (key.key() == Qt::Key_F7 ? 1 : SlotCount - 1)) % SlotCount;
            Show(QString("State slot %1").arg(slot_));
            return true;
        case Qt::Key_R:
            controls.Rewinding = press;
            if (press) Show(machine_.RewindMemory() > 0 ? "Rewinding" : "Nothing to rewind");
            return true;
        case Qt::Key_P:
            if (!press) return true;
            controls.Paused = !controls.Paused;
            Show(controls.Paused ? "Paused" : "Resumed");
            return true;
        case Qt::Key_K:
            if (press && controls.Paused) controls.AdvanceRequested = true;
            return true;
        case Qt::Key_Space:
            if (!press) return true;
            controls.FastForward = !controls.FastForward;
            Show(controls.FastForward ? "Fast forward" : "Normal speed");
            return true;
        case Qt::Key_F8:
            if (press) Screenshot();
            return true;
        default: return false;
    }
}

void PlayKeys::SaveSlot() {
    const std::filesystem::path path =
        StatePath(std::string(machine_.CurrentDriver().ModuleName), slot_);
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    const std::string problem = platform::WriteWholeFile(path.string(), machine_.SaveState());
    Show(problem.empty() ? QString("State %1 saved").arg(slot_)
                         : QString("State %1 not saved: %2").arg(slot_).arg(Text(problem)));
}

void PlayKeys::LoadSlot() {
    const std::filesystem::path path =
        StatePath(std::string(machine_.CurrentDriver().ModuleName), slot_);
    if (!std::filesystem::exists(path)) {
        Show(QString("State %1 is empty").arg(slot_));
        return;
    }
    const auto read = platform::ReadWholeFile(path.string(), MaxStateFile);
    if (const auto* problem = std::get_if<std::string>(&read)) {
        Show(QString("State %1 not loaded: %2").arg(slot_).arg(Text(*problem)));
        return;
    }
    const auto refusal = machine_.LoadState(std::get<0>(read));
    Show(refusal ? QString("State %1: %2").arg(slot_).arg(Text(emu::RefusalText(*refusal)))
                 : QString("State %1 loaded").arg(slot_));
}

// The emulated picture as the renderers drew it, not the window.
void PlayKeys::Screenshot() {
    const std::filesystem::path folder = ScreenshotFolder();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const QString name = QString("velbor-%1-%2.png")
                             .arg(Text(std::string(machine_.CurrentDriver().ModuleName)))
                             .arg(QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss-zzz"));
    const QString path = QString::fromStdString((folder / name.toStdString()).string());
    const QImage& picture = pictures_[machine_.FullScreen() != 0 ? 1 : 0]->Image();
    Show(picture.save(path, "PNG")
             ? "Screenshot saved: " + name
             : "Screenshot not saved: " + QString::fromStdString(folder.string()));
}

}  // namespace ui
