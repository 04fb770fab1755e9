// The volume keys of the main and full-screen windows: keypad + and - step the
// sound's volume by a tenth, F9 mutes and unmutes it. They work with or
// without a game running; each change goes to the callback, which plays and
// keeps it.
#ifndef VELBOR_UI_VOLUME_KEYS_H
#define VELBOR_UI_VOLUME_KEYS_H

#include <QObject>
#include <QWidget>
#include <array>
#include <functional>

namespace ui {

struct Volume {
    int percent = 100;  // 0-100
    bool muted = false;
    bool operator==(const Volume&) const = default;
};

class VolumeKeys final : public QObject {
  public:
    static constexpr int Step = 10;

    VolumeKeys(QWidget& mainWindow, QWidget& fullScreenWindow, Volume start,
               std::function<void(const Volume&)> changed);
    ~VolumeKeys() override;

    const Volume& Current() const { return volume_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::array<QWidget*, 2> windows_;
    Volume volume_;
    std::function<void(const Volume&)> changed_;
};

}  // namespace ui

#endif
