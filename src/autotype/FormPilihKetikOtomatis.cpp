/*
 * Lets the user pick one of several matching records in a modal dialog and hands back its id. The
 * constructor builds the widgets with empty rows, the colour and language methods then dress and
 * fill them, and chosen() is read once the dialog has closed. Row i of the list stands for
 * records_[i] throughout, so the list must not be sorted or filtered on its own.
 */
#include "autotype/FormPilihKetikOtomatis.h"

#include "common/CopyGuard.h"
#include "common/WindowLooks.h"
#include "core/Language.h"
#include "ui/Appearance.h"
#include "ui/ButtonRow.h"
#include "ui/Captions.h"
#include "ui/ThemedButton.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace autotype {
namespace {

// Keyed by object name: an entry reaches its widget only while the name equals the one given to
// ui::named or setObjectName in the constructor.
const ui::Caption kCaptions[] = {
    {"FormPilihKetikOtomatis", {"Ketik Otomatis", "Auto-Type"}},
    {"LabelPilih",
     {"Beberapa catatan cocok dengan jendela ini. Pilih yang diketik:",
      "Several records match this window. Choose the one to type:"}},
    {"listCatatan", {"Catatan yang cocok", "Matching records"}},
    {"cmKetik", {"&Ketik", "&Type"}},
    {"cmBatal", {"&Batal", "&Cancel"}},
};
// Kept out of the table above because these two need values filled in.
constexpr ui::Phrase kWindow{"Jendela: %1", "Window: %1"};
constexpr ui::Phrase kLine{"%1 \u2014 %2", "%1 \u2014 %2"};

constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = 0xE0E0E0,
    .size = {ui::Sizing::AtLeastDesign, 6000, 4200},
    .kind = ui::WindowKind::SettingsWindow,
};

} // namespace

FormPilihKetikOtomatis::FormPilihKetikOtomatis(const QString& title, const QList<SiteRecord>& records, QWidget* parent)
    : QDialog(parent), title_(title), records_(records)
{
    setObjectName(QStringLiteral("FormPilihKetikOtomatis"));
    ui::frameWindow(this, kLook);
    setModal(true);

    window_ = ui::named(new QLabel, "LabelJendela");
    window_->setTextFormat(Qt::PlainText); // a window's title is text, whatever it holds
    window_->setWordWrap(true);
    auto* prompt = ui::named(new QLabel, "LabelPilih");
    prompt->setWordWrap(true);
    list_ = ui::named(new QListWidget, "listCatatan");
    common::CopyGuard::guardCopies(list_);
    prompt->setBuddy(list_);
    // The rows are made empty and get their text in PENGATURAN_BAHASA, which expects one item for
    // each record.
    for (qsizetype i = 0; i < records_.size(); ++i)
        list_->addItem(QString());
    // Preselects the first record, so Enter alone accepts it; in an empty list the current row
    // stays -1.
    list_->setCurrentRow(0);

    auto* type = ui::named(new ui::ThemedButton, "cmKetik");
    auto* cancel = ui::named(new ui::ThemedButton, "cmBatal");
    type->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(window_);
    layout->addWidget(prompt);
    layout->addWidget(list_, 1);
    layout->addLayout(new ui::ButtonRow({}, {type, cancel}));

    connect(type, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Activating a row, such as by a double click, accepts it without the button.
    connect(list_, &QListWidget::itemActivated, this, &QDialog::accept);

    // Called only now, since the language method uses window_ and the list's rows. The size is
    // fixed last, with the texts already in the layout.
    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
    ui::fixWindowSize(this, kLook);
}

void FormPilihKetikOtomatis::PENGATURAN_WARNA()
{
    common::Dress(this, kLook);
}

void FormPilihKetikOtomatis::PENGATURAN_BAHASA()
{
    const int language = core::UiLanguage();
    ui::applyCaptions(this, kCaptions, language);
    window_->setText(kWindow.in(language).arg(title_));
    for (int i = 0; i < records_.size(); ++i) {
        const SiteRecord& record = records_[i];
        // Name and category go in together, so a "%2" in a record's name stays as it is. "Mail" in
        // "Web" reads "Mail — Web", with the address in brackets only where it is more than
        // blanks.
        QString line = kLine.in(language).arg(record.name, record.category);
        if (!record.address.trimmed().isEmpty())
            line += QStringLiteral(" (%1)").arg(record.address.trimmed());
        list_->item(i)->setText(line);
    }
}

std::optional<db::RecordId> FormPilihKetikOtomatis::chosen() const
{
    // The row alone is not enough: one is selected from the start, so a cancelled dialog is told
    // apart by its result.
    const int row = list_->currentRow();
    if (result() != Accepted || row < 0 || row >= records_.size())
        return std::nullopt;
    return records_[row].id;
}

} // namespace autotype
