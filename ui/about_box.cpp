#include "ui/about_box.h"

#include <QLabel>
#include <QPushButton>

#include "ui/artwork.h"
#include "ui/dialog_look.h"
#include "velbor_version.h"

namespace ui {

namespace {
constexpr auto WebAddress = "http://velbor.example.org/";
constexpr auto Credits =
    "The Z80 maze-game board and its eight games.\n"
    "CPU core, board model and artwork: the Velbor team.\n"
    "Thanks to all who documented the board.";

// A label that reports clicks: the web address.
class LinkLabel final : public QLabel {
  public:
    LinkLabel(const QString& text, QWidget* parent, platform::MessageBox& messages)
        : QLabel(text, parent), messages_(messages) {
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void mouseReleaseEvent(QMouseEvent*) override {
        messages_.Show("Please visit Velbor Website at this URL.", "velbor",
                       platform::MessageIcon::None);
    }

  private:
    platform::MessageBox& messages_;
};

void Colour(QWidget& widget, QPalette::ColorRole role, QColor colour) {
    QPalette palette = widget.palette();
    palette.setColor(role, colour);
    widget.setPalette(palette);
}
}  // namespace

Zepik02::Zepik02(platform::MessageBox& messages) : QDialog(nullptr, FixedDialogFlags) {
    setObjectName("Zepik02");
    setWindowTitle("About Velbor");
    setWindowIcon(QPixmap::fromImage(ProgramIcon(32)));
    setFixedSize(329, 178);
    setFont(DialogFont(StandardPointSize));
    Colour(*this, QPalette::Window, Qt::black);
    setAutoFillBackground(true);

    auto* ok = Place(new QPushButton("&OK", this), "cb_ok", {128, 144, 81, 25});
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* thanks = Place(new LinkLabel(WebAddress, this, messages), "l_Thanks", {56, 120, 225, 17});
    QFont link = DialogFont(9.75);
    link.setBold(true);
    link.setUnderline(true);
    thanks->setFont(link);
    Colour(*thanks, QPalette::WindowText, QColor(0, 0, 255));

    auto* title =
        Place(new QLabel("Velbor " VELBOR_VERSION " Beta", this), "Label1", {48, 8, 233, 25});
    title->setFont(DialogFont(13.5));
    Colour(*title, QPalette::WindowText, QColor(0, 255, 255));

    auto* credits = Place(new QLabel(Credits, this), "Label2", {48, 40, 241, 73});
    credits->setWordWrap(true);
    Colour(*credits, QPalette::WindowText, Qt::white);

    ChainTabOrder({ok, thanks, title, credits});
}

}  // namespace ui
