#include "ui/options_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <array>
#include <tuple>

#include "control/machine.h"
#include "platform/file_system.h"
#include "ui/dialog_look.h"

namespace ui {

namespace {
constexpr std::uint32_t OptionsHelpTopic = 40;

// One option: its frame and its check box inside it, in tab order.
struct OptionRow {
    const char* frameCaption;
    QRect framePlace;
    const char* boxName;
    const char* boxCaption;
    QRect boxPlace;
    bool emu::EmulatorSettings::*field;
};
const std::array<OptionRow, 3> Options{{
    {"Frame Rate",
     {8, 64, 185, 49},
     "cbx_SkipFrame",
     "&Skip Every Other Frame",
     {16, 16, 137, 25},
     &emu::EmulatorSettings::SkipFrame},
    {"Speed Control",
     {8, 8, 185, 49},
     "cbx_Throttle",
     "&Enable Speed Throttling",
     {16, 20, 145, 17},
     &emu::EmulatorSettings::Throttle},
    {"Display Settings",
     {8, 120, 185, 49},
     "cbx_ScanLines",
     "Scan &Lines On (Full Screen)",
     {16, 20, 161, 17},
     &emu::EmulatorSettings::ScanLines},
}};

// The frame, and the box whose clicks write its option.
std::pair<QGroupBox*, QCheckBox*> AddOption(QWidget* dialog, const OptionRow& row,
                                            emu::EmulatorSettings& settings) {
    auto* frame = new QGroupBox(row.frameCaption, dialog);
    frame->setGeometry(row.framePlace);
    auto* box = Place(new QCheckBox(row.boxCaption, frame), row.boxName, row.boxPlace);
    QObject::connect(box, &QCheckBox::toggled,
                     [&settings, field = row.field](bool ticked) { settings.*field = ticked; });
    return {frame, box};
}
}  // namespace

Zepik03::Zepik03(platform::HelpViewer& help, emu::Machine& machine)
    : QDialog(nullptr, FixedDialogFlags) {
    setObjectName("Zepik03");
    setWindowTitle("Zepik Options...");
    setFixedSize(298, 179);
    setFont(DialogFont(StandardPointSize));

    auto* ok = Place(new QPushButton("&OK", this), "cb_ok", {208, 8, 81, 25});
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    std::array<QCheckBox*, Options.size()> boxes{};
    std::array<QGroupBox*, Options.size()> frames{};
    for (std::size_t i = 0; i < Options.size(); ++i) {
        std::tie(frames[i], boxes[i]) = AddOption(this, Options[i], machine.Settings());
    }

    auto* helpButton = Place(new QPushButton("&Help", this), "cb_Help", {208, 40, 81, 25});
    connect(helpButton, &QPushButton::clicked, [&help] {
        help.Open(platform::FileSystem::ProgramDirectory() + "/Zepik.hlp", platform::HelpContext,
                  OptionsHelpTopic);
    });
    ChainTabOrder({ok, frames[0], boxes[0], frames[1], boxes[1], frames[2], boxes[2], helpButton});

    // The boxes show the options as they stand; the throttle needs the counter.
    if (!machine.PacingAvailable()) boxes[1]->setEnabled(false);
    for (std::size_t i = 0; i < Options.size(); ++i) {
        boxes[i]->setChecked(machine.Settings().*Options[i].field);
    }
}

}  // namespace ui
