#include "ui/main_window.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QPainter>
#include <algorithm>

#include "control/commands.h"
#include "control/display_layout.h"
#include "ui/about_box.h"
#include "ui/artwork.h"
#include "ui/game_settings_dialog.h"
#include "ui/keys_dialog.h"
#include "ui/options_dialog.h"

namespace ui {

// The client area: the title picture, under p_Screen. It shows the title and
// the picture at the largest whole factor that fits, centred on black,
// whatever size the window is given, by a view scale or by hand.
class TitleArea final : public QWidget {
  public:
    TitleArea() : title_(TitlePicture()) {
        QPalette black = palette();
        black.setColor(QPalette::Window, Qt::black);
        setPalette(black);
        setAutoFillBackground(true);
    }

    void SetPicture(qtplatform::PictureWidget& picture) {
        picture_ = &picture;
        Fit();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).drawImage(
            QRect(fit_.left, fit_.top, fit_.scale * TitleWidth, fit_.scale * TitleHeight), title_);
    }
    void resizeEvent(QResizeEvent*) override { Fit(); }

  private:
    void Fit() {
        fit_ = emu::FitInto(width(), height(), TitleWidth, TitleHeight);
        if (picture_) picture_->SetCanvas(QPoint(fit_.left, fit_.top), fit_.scale);
    }

    QImage title_;
    emu::Fit fit_{1, 0, 0};
    qtplatform::PictureWidget* picture_ = nullptr;
};

namespace {
enum class Menu { File, Cpu, Options, Help };

// The menu bar's top-level menus, left to right.
struct MenuRow {
    Menu menu;
    const char* name;
    const char* caption;
    bool visible;
};
constexpr std::array<MenuRow, 4> Menus{{
    {Menu::File, "mnu_File", "File", true},
    {Menu::Cpu, "mnu_cpu", "Cpu", true},
    {Menu::Options, "mnu_Options", "Options", false},
    {Menu::Help, "mnu_Help", "Help", true},
}};

// The items of the menus, in order. A caption "-" is a separator; the row
// named mnu_Play stands for the eight Play items.
struct ItemRow {
    Menu menu;
    const char* name;
    const char* caption;
    const char* shortcut;
    bool visible;
    bool enabled;
    void (*command)(Zepik01&);
};
constexpr std::array<ItemRow, 15> Items{{
    {Menu::File, "mnu_Play", nullptr, nullptr, true, true, nullptr},
    {Menu::File, "mnu_Bar4", "-", nullptr, true, true, nullptr},
    {Menu::File, "mnu_Bar1", "-", nullptr, false, true, nullptr},
    {Menu::File, "mnu_Exit", "E&xit", nullptr, true, true, [](Zepik01& w) { w.close(); }},
    {Menu::Cpu, "mnu_reset", "Reset Game", "Ctrl+R", false, true,
     [](Zepik01& w) { w.Machine().ResetGameCommand(); }},
    {Menu::Cpu, "mnu_StopEmulation", "Stop Emulation", nullptr, true, false,
     [](Zepik01& w) { w.Machine().StopEmulationCommand(); }},
    {Menu::Cpu, "mnu_Bar5", "-", nullptr, true, true, nullptr},
    {Menu::Cpu, "mnu_DipSwitches", "Game Settings\u2026", nullptr, true, true,
     [](Zepik01& w) { w.DipSwitchesCommand(); }},
    {Menu::Cpu, "mnu_Keys", "Keys\u2026", nullptr, true, true, [](Zepik01& w) { w.KeysCommand(); }},
    {Menu::Options, "mnu_FullScreen", "Full Screen      F4", nullptr, true, true,
     [](Zepik01& w) { w.Machine().FullScreenCommand(); }},
    {Menu::Options, "mnu_Bar3", "-", nullptr, false, true, nullptr},
    {Menu::Options, "mnu_GameSettings", "&Game Settings", nullptr, false, true,
     [](Zepik01& w) { w.GameSettingsCommand(); }},
    {Menu::Help, "mnu_About", "About Velbor...", nullptr, true, true,
     [](Zepik01& w) { w.AboutCommand(); }},
    {Menu::Help, "mnuHelpContents", "Help &Contents...", nullptr, false, true,
     [](Zepik01& w) { w.Machine().HelpContentsCommand(); }},
    {Menu::Help, "mnu_Bar2", "-", nullptr, false, true, nullptr},
}};

QAction* AddItem(QMenu& menu, const char* name, const QString& caption) {
    QAction* item = caption == "-" ? menu.addSeparator() : menu.addAction(caption);
    item->setObjectName(name);
    return item;
}
}  // namespace

Zepik01::Zepik01(MainWindowServices services)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint),
      services_(std::move(services)) {
    setObjectName("Zepik01");
    setWindowTitle(emu::NoGameCaption);
    setWindowIcon(QPixmap::fromImage(ProgramIcon(32)));
    auto* area = new TitleArea;
    setCentralWidget(area);
    picture_ = new qtplatform::PictureWidget(area);
    picture_->setObjectName("p_Screen");
    picture_->Resize(224, 288);
    picture_->Place({32, 32, 224, 288});
    picture_->hide();
    area->SetPicture(*picture_);
    BuildMenus();
    resize(TitleWidth, TitleHeight + menuBar()->sizeHint().height());
}

void Zepik01::SetViewScale(int scale) {
    const int factor = std::max(scale, 1);
    resize(factor * TitleWidth, factor * TitleHeight + menuBar()->sizeHint().height());
}

void Zepik01::BuildMenus() {
    std::array<QMenu*, Menus.size()> menus{};
    for (const MenuRow& row : Menus) {
        QMenu* menu = menuBar()->addMenu(row.caption);
        menu->setObjectName(row.name);
        menu->menuAction()->setVisible(row.visible);
        menus[static_cast<std::size_t>(row.menu)] = menu;
    }
    for (const ItemRow& row : Items) {
        QMenu& menu = *menus[static_cast<std::size_t>(row.menu)];
        if (!row.caption) {
            AddPlayItems(menu);
            continue;
        }
        QAction* item = AddItem(menu, row.name, row.caption);
        item->setVisible(row.visible);
        item->setEnabled(row.enabled);
        if (row.shortcut) item->setShortcut(QKeySequence(row.shortcut));
        if (row.command)
            connect(item, &QAction::triggered, [this, command = row.command] { command(*this); });
    }
    stopEmulation_ = findChild<QAction*>("mnu_StopEmulation");
    // The player's settings open, as the Play items do, only while no game runs.
    for (const char* name : {"mnu_DipSwitches", "mnu_Keys"}) {
        QAction* item = findChild<QAction*>(name);
        connect(playItems_[0], &QAction::changed, item,
                [item, play = playItems_[0]] { item->setEnabled(play->isEnabled()); });
    }
}

void Zepik01::AddPlayItems(QMenu& menu) {
    for (int index = 0; index < drivers::DriverCount; ++index) {
        const std::string_view caption = drivers::DriverAt(index).MenuCaption;
        QAction* play = menu.addAction(
            QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
        play->setObjectName(QString("mnu_Play%1").arg(index));
        connect(play, &QAction::triggered,
                [this, index] { Machine().StartGame(static_cast<std::int16_t>(index)); });
        playItems_[static_cast<std::size_t>(index)] = play;
    }
}

void Zepik01::GameSettingsCommand() {
    Zepik03 options(*services_.help, Machine());
    options.exec();
}

void Zepik01::KeepSettingsIn(KeptSettingsFile* file) {
    kept_ = file;
}

KeptSettings Zepik01::KeptOrDefault() const {
    return kept_ ? kept_->Settings() : KeptSettings{};
}

void Zepik01::Keep(const KeptSettings& settings) {
    if (kept_) kept_->Keep(settings);
}

void Zepik01::DipSwitchesCommand() {
    if (Machine().EmulationRunning()) return;
    KeptSettings kept = KeptOrDefault();
    const auto current = drivers::FindDriver(Machine().CurrentDriver().ModuleName);
    GameSettingsDialog dialog(kept.dipSwitches, current.value_or(0), this);
    if (dialog.exec() != QDialog::Accepted) return;
    for (const auto& [module, byte] : dialog.Result()) {
        if (byte == kept.DipSwitchesOf(module)) continue;
        kept.dipSwitches[module] = byte;
        Machine().SetDipSwitches(module, byte);
    }
    Keep(kept);
}

void Zepik01::KeysCommand() {
    if (Machine().EmulationRunning()) return;
    KeptSettings kept = KeptOrDefault();
    KeysDialog dialog(kept.keys, this);
    if (dialog.exec() != QDialog::Accepted) return;
    kept.keys = dialog.Bindings();
    ApplyBindings(Machine(), kept.keys);
    Keep(kept);
}

void Zepik01::AboutCommand() {
    Zepik02 about(*services_.messages);
    about.exec();
}

void Zepik01::closeEvent(QCloseEvent* event) {
    Machine().MainWindowClosing();
    services_.endProgram();
    event->accept();
}

}  // namespace ui
