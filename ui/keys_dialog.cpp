#include "ui/keys_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialog_look.h"

namespace ui {

KeysDialog::KeysDialog(const KeyBindings& bindings, QWidget* parent)
    : QDialog(parent, FixedDialogFlags), bindings_(bindings) {
    setObjectName("dlg_Keys");
    setWindowTitle("Keys");
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(
        "The keys of each game key, separated by commas: letters, digits, Up, Down, "
        "Left, Right, Tab, Backspace, Ins, Del, Home, End, PgUp, PgDown. Keys count "
        "by their place on a US keyboard.",
        this);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto* form = new QFormLayout;
    for (std::size_t k = 0; k < emu::GameKeys.size(); ++k) {
        const emu::GameKeyRow& row = emu::GameKeys[k];
        fields_[k] = new QLineEdit(this);
        fields_[k]->setObjectName(QString("key_") +
                                  QString::fromUtf8(row.name.data(), qsizetype(row.name.size())));
        form->addRow(QString::fromUtf8(row.caption.data(), qsizetype(row.caption.size())),
                     fields_[k]);
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("cb_ok");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("cb_cancel");
    buttons->button(QDialogButtonBox::RestoreDefaults)->setObjectName("cb_defaults");
    connect(buttons, &QDialogButtonBox::accepted, this, &KeysDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked,
            [this] { ShowBindings(DefaultBindings()); });
    layout->addWidget(buttons);
    ShowBindings(bindings_);
}

void KeysDialog::ShowBindings(const KeyBindings& bindings) {
    for (std::size_t k = 0; k < fields_.size(); ++k)
        fields_[k]->setText(QString::fromStdString(FormatKeyList(bindings[k])));
}

void KeysDialog::accept() {
    KeyBindings edited;
    for (std::size_t k = 0; k < fields_.size(); ++k) {
        std::string error;
        auto codes = ParseKeyList(fields_[k]->text().toStdString(), error);
        if (!codes) {
            Refuse(QString::fromUtf8(emu::GameKeys[k].caption.data(),
                                     qsizetype(emu::GameKeys[k].caption.size())) +
                   ": " + QString::fromStdString(error) + ".");
            return;
        }
        edited[k] = std::move(*codes);
    }
    if (const auto clash = BindingClash(edited)) {
        Refuse(QString::fromStdString(*clash) + ".");
        return;
    }
    bindings_ = std::move(edited);
    refusal_.clear();
    QDialog::accept();
}

void KeysDialog::Refuse(const QString& text) {
    refusal_ = text;
    QMessageBox box(QMessageBox::Warning, "Keys", "These keys cannot be used.", QMessageBox::Ok,
                    this);
    box.setObjectName("msg_KeysRefused");
    box.setInformativeText(text);
    box.exec();
}

}  // namespace ui
