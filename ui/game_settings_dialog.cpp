#include "ui/game_settings_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "drivers/catalogue.h"
#include "drivers/dip_switches.h"
#include "hardware/board.h"
#include "ui/dialog_look.h"

namespace ui {
namespace {
QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace

GameSettingsDialog::GameSettingsDialog(const Bytes& bytes, int game, QWidget* parent)
    : QDialog(parent, FixedDialogFlags), bytes_(bytes) {
    setObjectName("dlg_GameSettings");
    setWindowTitle("Game Settings");
    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    games_ = new QComboBox(this);
    games_->setObjectName("cmb_Game");
    for (int index = 0; index < drivers::DriverCount; ++index)
        games_->addItem(Text(drivers::DriverAt(index).MenuCaption));
    top->addRow("Game", games_);
    layout->addLayout(top);
    switches_ = new QFormLayout;
    layout->addLayout(switches_);
    auto* note = new QLabel("A change takes effect at the game's next start.", this);
    layout->addWidget(note);
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("cb_ok");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cb_cancel");
    buttons->button(QDialogButtonBox::RestoreDefaults)->setObjectName("cb_defaults");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, [this] {
        ByteOf(games_->currentIndex()) = pacmanhw::DefaultDipSwitches;
        ShowGame(games_->currentIndex());
    });
    layout->addWidget(buttons);
    connect(games_, &QComboBox::currentIndexChanged, this, &GameSettingsDialog::ShowGame);
    games_->setCurrentIndex(game >= 0 && game < drivers::DriverCount ? game : 0);
    ShowGame(games_->currentIndex());
}

std::uint8_t& GameSettingsDialog::ByteOf(int index) {
    const std::string module(drivers::DriverAt(index).ModuleName);
    return bytes_.try_emplace(module, pacmanhw::DefaultDipSwitches).first->second;
}

// One choice box per switch of the game, showing what its byte sets; a choice
// made writes the switch's bits into the byte.
void GameSettingsDialog::ShowGame(int index) {
    while (switches_->rowCount() > 0) switches_->removeRow(0);
    choices_.clear();
    if (index < 0) return;
    const drivers::GameDriver& driver = drivers::DriverAt(index);
    for (const drivers::DipSwitch& dip : drivers::DipSwitchesOf(driver.ModuleName)) {
        auto* box = new QComboBox(this);
        box->setObjectName("dip_" + Text(dip.Name));
        for (const drivers::DipChoice& choice : dip.Choices)
            box->addItem(Text(choice.Caption), Text(choice.Name));
        const drivers::DipChoice* shown = drivers::ChoiceOf(dip, ByteOf(index));
        box->setCurrentIndex(shown ? static_cast<int>(shown - dip.Choices.data()) : -1);
        connect(box, &QComboBox::currentIndexChanged, this, [this, index, &dip](int chosen) {
            if (chosen < 0) return;
            std::uint8_t& byte = ByteOf(index);
            byte = drivers::WithChoice(byte, dip, dip.Choices[static_cast<std::size_t>(chosen)]);
        });
        switches_->addRow(Text(dip.Caption), box);
        choices_.push_back(box);
    }
}

}  // namespace ui
