/*
 * Lists the earlier values of one secret behind a fixed mask and fetches a value only when a
 * button asks for it. Each entry carries a function that reads its value, so the list can be drawn
 * from the dates alone. shownRow_ and shown_ together hold the single revealed value: the model's
 * display function looks at them on each draw, and hideShown resets them in a fixed order. A
 * change of selection and done() both go through hideShown, while Copy and Use again wipe their
 * own local copies.
 */
#include "editors/base/FormRiwayatPassword.h"

#include "common/CopyGuard.h"
#include "common/Guarded.h"
#include "common/WindowLooks.h"
#include "core/Language.h"
#include "core/SecretClipboard.h"
#include "core/TimeText.h"
#include "crypto/Wipe.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"
#include "ui/RowListModel.h"
#include "ui/ThemedButton.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace editors {
namespace {

const ui::Caption kCaptions[] = {
    {"cmSalin", {"&Salin", "&Copy"}},
    {"cmTampilkan", {"T&ampilkan", "&Show"}},
    {"cmPakaiLagi", {"&Pakai lagi", "&Use again"}},
    {"cmTutup", {"&Tutup", "C&lose"}},
};
// %1 takes the secret's caption: "Password" gives "Riwayat Password" or "Password History".
constexpr ui::Phrase kTitle{"Riwayat %1", "%1 History"};
constexpr ui::Phrase kReplacedColumn{"Diganti", "Replaced"};
constexpr ui::Phrase kValueColumn{"Nilai lama", "Old value"};
constexpr ui::Phrase kCopied{"Disalin; dihapus dari clipboard setelah waktu yang diatur.",
                             "Copied; cleared from the clipboard after the set time."};
constexpr ui::Phrase kCopiedKept{"Disalin.", "Copied."};
constexpr ui::Phrase kListName{"Nilai lama", "Old values"};
constexpr ui::Phrase kListDescription{"Nilai lama, yang terbaru di atas, disamarkan, dengan tanggal diganti.",
                                      "The old values, newest first, masked, with the date each was replaced."};
// Every value shows alike, whatever its length.
const QString kMasked = QStringLiteral("\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022");

constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = 0xE0E0E0,
    .size = {ui::Sizing::AtLeastDesign, 6000, 4200},
    .kind = ui::WindowKind::SettingsWindow,
};

// The reader captures the database by reference and the entry by value, so the database must
// outlive the dialog. The order of pastSecrets is kept and becomes the order of the rows.
std::vector<FormRiwayatPassword::Entry> pastOf(const db::Database& database, const db::RecordId& recordId,
                                               const QString& column)
{
    std::vector<FormRiwayatPassword::Entry> past;
    for (const db::PastSecret& p : db::pastSecrets(database, recordId))
        if (p.column == column)
            past.push_back({p.replacedMs, [&database, entry = p.entry] { return db::pastSecretValue(database, entry); }});
    return past;
}

} // namespace

// Each column is named once, where it first turns up: password, answer, password gives password,
// answer. A record without earlier values gives an empty list.
QStringList FormRiwayatPassword::columnsWithPast(const db::Database& database, const db::RecordId& recordId)
{
    QStringList columns;
    for (const db::PastSecret& past : db::pastSecrets(database, recordId))
        if (!columns.contains(past.column))
            columns << past.column;
    return columns;
}

FormRiwayatPassword::FormRiwayatPassword(const db::Database& database, const db::RecordId& recordId,
                                         const QString& column, const QString& secretCaption,
                                         std::function<void(const QString&)> useAgain, QWidget* owner)
    : FormRiwayatPassword(pastOf(database, recordId, column), secretCaption, std::move(useAgain), owner)
{
}

FormRiwayatPassword::FormRiwayatPassword(std::vector<Entry> entries, const QString& secretCaption,
                                         std::function<void(const QString&)> useAgain, QWidget* owner)
    : QDialog(owner), past_(std::move(entries)), secretCaption_(secretCaption), useAgain_(std::move(useAgain))
{
    setObjectName(QStringLiteral("FormRiwayatPassword"));
    ui::frameWindow(this, kLook);
    setModal(true);

    // The widgets are made without a parent and become the dialog's children when the layouts
    // below take them in.
    list_ = ui::named(new QTableView, "listRiwayat");
    model_ = new ui::RowListModel(list_);
    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    list_->setWordWrap(false);
    list_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setTabKeyNavigation(false); // the arrows move among the rows
    // A shown value copied by the view's own key goes through the guard as Salin's does.
    common::CopyGuard::guardCopies(list_);
    status_ = ui::named(new QLabel, "LabelStatus");
    status_->setTextFormat(Qt::PlainText);

    auto* copy = ui::named(new ui::ThemedButton, "cmSalin");
    auto* show = ui::named(new ui::ThemedButton, "cmTampilkan");
    auto* useAgainButton = ui::named(new ui::ThemedButton, "cmPakaiLagi");
    auto* close = ui::named(new ui::ThemedButton, "cmTutup");
    auto* buttons = new QHBoxLayout;
    for (ui::ThemedButton* b : {copy, show, useAgainButton}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    close->setAutoDefault(false);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(status_);
    layout->addLayout(buttons);

    common::connectGuarded(copy, this, &FormRiwayatPassword::cmSalin_Click);
    common::connectGuarded(show, this, &FormRiwayatPassword::cmTampilkan_Click);
    common::connectGuarded(useAgainButton, this, &FormRiwayatPassword::cmPakaiLagi_Click);
    common::connectGuarded(close, this, &FormRiwayatPassword::cmTutup_Click);

    PENGATURAN_WARNA();
    // This sets the row count, so it has to run before selectRow(0) can find a row.
    PENGATURAN_BAHASA();
    // A shown value goes as soon as another row (or none) is chosen.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        hideShown();
        status_->clear();
        updateButtons();
    });
    if (!past_.empty())
        list_->selectRow(0);
    // With an empty list nothing gets selected and no signal comes, so this call is what disables
    // the three buttons.
    updateButtons();
    ui::fixWindowSize(this, kLook);
}

FormRiwayatPassword::~FormRiwayatPassword()
{
    // Covers a dialog destroyed without passing through done().
    crypto::wipe(shown_);
}

void FormRiwayatPassword::PENGATURAN_WARNA()
{
    common::Dress(this, kLook);
}

void FormRiwayatPassword::PENGATURAN_BAHASA()
{
    const int language = core::UiLanguage();
    setWindowTitle(kTitle.in(language).arg(secretCaption_));
    ui::applyCaptions(this, kCaptions, language);
    list_->setAccessibleName(kListName.in(language));
    list_->setAccessibleDescription(kListDescription.in(language));
    // The display functions run whenever the view asks for a cell, so revealing a value takes new
    // shownRow_ and shown_ plus rowChanged, not new columns. They capture the language by value,
    // so another language needs this method run again. Rows index past_ directly, and the count
    // given here keeps them in range.
    model_->setColumns(
        {{kReplacedColumn.in(language),
          [this, language](int row) { return core::localTimeText(past_[std::size_t(row)].replacedMs, language); }},
         {.header = kValueColumn.in(language),
          .display = [this](int row) { return row == shownRow_ ? shown_ : kMasked; },
          .secret = true}},
        int(past_.size()));
}

int FormRiwayatPassword::selectedRow() const
{
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void FormRiwayatPassword::updateButtons()
{
    const bool chosen = selectedRow() >= 0;
    // findChild searches the dialog's children, so the buttons must already sit in its layout and
    // keep these object names.
    for (const char* name : {"cmSalin", "cmTampilkan", "cmPakaiLagi"})
        findChild<QWidget*>(QLatin1String(name))->setEnabled(chosen);
}

QString FormRiwayatPassword::readSelected() const
{
    const int row = selectedRow();
    return row < 0 ? QString() : past_[std::size_t(row)].read();
}

void FormRiwayatPassword::hideShown()
{
    if (shownRow_ < 0)
        return;
    const int row = shownRow_;
    // Reset first, because rowChanged makes the view ask the display function again, and that
    // would still return shown_ otherwise.
    shownRow_ = -1;
    model_->rowChanged(row); // the view lets go of the value before it is wiped
    crypto::wipe(shown_);
}

void FormRiwayatPassword::cmSalin_Click()
{
    if (selectedRow() < 0)
        return;
    QString value = readSelected();
    core::SecretClipboard::copySecret(value);
    crypto::wipe(value);
    // The guard clears it after its delay, unless it is set never to.
    const bool clears = core::SecretClipboard::instance().timer().isActive();
    // An active timer after the copy means a clearing is due; otherwise the status line promises
    // none.
    status_->setText(core::say(clears ? kCopied : kCopiedKept));
}

void FormRiwayatPassword::cmTampilkan_Click()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // Read before hideShown: if the read throws, the value now on show stays as it was.
    QString value = readSelected();
    hideShown();
    // Moved, not copied, so no second copy is left in this function to wipe.
    shown_ = std::move(value);
    shownRow_ = row;
    model_->rowChanged(row);
}

void FormRiwayatPassword::cmPakaiLagi_Click()
{
    if (selectedRow() < 0)
        return;
    QString value = readSelected();
    hideShown();
    // The receiver gets the value by reference and it is wiped right after, so it must take what
    // it needs during the call. Without a receiver the dialog still closes as accepted.
    if (useAgain_)
        useAgain_(value);
    crypto::wipe(value);
    accept();
}

void FormRiwayatPassword::cmTutup_Click()
{
    reject();
}

// accept() and reject() both end here, as does closing the window, which QDialog turns into
// reject(), so a revealed value is hidden and wiped on each of these ways out.
void FormRiwayatPassword::done(int result)
{
    hideShown();
    QDialog::done(result);
}

} // namespace editors
