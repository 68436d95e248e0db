/*
 * Shows what a record held before its earlier saves and hands one chosen version back to the
 * editor. The constructor reads the versions and builds one line of text for each without its
 * secrets, so versions_ and contents_ run in parallel and a row number indexes both. Secrets are
 * read just in cmPakaiLagi_Click, for the selected row, passed to useAgain_ and wiped before the
 * dialog closes.
 */
#include "editors/base/FormVersiData.h"

#include "common/CopyGuard.h"
#include "common/Guarded.h"
#include "common/WindowLooks.h"
#include "core/Language.h"
#include "core/TimeText.h"
#include "crypto/Wipe.h"
#include "ui/Appearance.h"
#include "ui/Captions.h"
#include "ui/RowListModel.h"
#include "ui/ThemedButton.h"

#include <QHBoxLayout>
#include <QTableView>
#include <QVBoxLayout>

namespace editors {
namespace {

const ui::Caption kCaptions[] = {
    {"cmPakaiLagi", {"&Pakai lagi", "&Use again"}},
    {"cmTutup", {"&Tutup", "C&lose"}},
};
constexpr ui::Phrase kTitle{"Versi Lama Data", "Earlier Versions of the Record"};
constexpr ui::Phrase kReplacedColumn{"Diganti", "Replaced"};
constexpr ui::Phrase kContentsColumn{"Isi", "Contents"};
constexpr ui::Phrase kListName{"Versi lama data ini", "Earlier versions of this record"};
constexpr ui::Phrase kListDescription{
    "Isi data ini sebelum setiap penyimpanan, yang terbaru di atas, tanpa rahasianya, dengan tanggal diganti.",
    "What this record held before each save, newest first, without its secrets, with the date each was replaced."};

constexpr ui::WindowAppearance kLook{
    .flags = ui::kFixedDialog,
    .backColour = 0xE0E0E0,
    .size = {ui::Sizing::AtLeastDesign, 9000, 4200},
    .kind = ui::WindowKind::SettingsWindow,
};

// A version's non-empty values beside one another; its secrets came back empty.
QString contentsOf(const FormVersiData::Values& values)
{
    // The column names are dropped: the values Mail, empty and Work give "Mail | Work".
    QStringList shown;
    for (const auto& [column, value] : values)
        if (!value.isEmpty())
            shown << value;
    return shown.join(QStringLiteral(" | "));
}

} // namespace

// The database is kept as a reference and read again by cmPakaiLagi_Click, so it must outlive the
// dialog. versions_ is filled in the initialiser list, so a failing read throws before any widget
// is made.
FormVersiData::FormVersiData(const db::Database& database, const db::RecordId& recordId,
                             std::function<void(const Values&)> useAgain, QWidget* owner)
    : QDialog(owner), database_(database), versions_(db::pastVersions(database, recordId)),
      useAgain_(std::move(useAgain))
{
    setObjectName(QStringLiteral("FormVersiData"));
    ui::frameWindow(this, kLook);
    setModal(true);
    // The false leaves the secrets out. The lines are made once here, so drawing the list does not
    // go back to the database.
    for (const db::PastVersion& version : versions_)
        contents_ << contentsOf(db::pastVersionValues(database_, version.entry, false));

    list_ = ui::named(new QTableView, "listVersi");
    model_ = ui::showRows(list_);
    // A version shows no secret, but its copies take the one road every list's copies take.
    common::CopyGuard::guardCopies(list_);

    auto* useAgainButton = ui::named(new ui::ThemedButton, "cmPakaiLagi");
    auto* close = ui::named(new ui::ThemedButton, "cmTutup");
    auto* buttons = new QHBoxLayout;
    useAgainButton->setAutoDefault(false);
    buttons->addWidget(useAgainButton);
    buttons->addStretch(1);
    close->setAutoDefault(false);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    common::connectGuarded(useAgainButton, this, &FormVersiData::cmPakaiLagi_Click);
    common::connectGuarded(close, this, &FormVersiData::cmTutup_Click);

    PENGATURAN_WARNA();
    PENGATURAN_BAHASA();
    // The view has a selection model only once it has a model, and the rows come with
    // PENGATURAN_BAHASA, so connecting and selecting wait for both.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [useAgainButton, this] { useAgainButton->setEnabled(selectedRow() >= 0); });
    if (!versions_.empty())
        list_->selectRow(0);
    // Without versions no row is selected and no signal comes, so the button is disabled here.
    useAgainButton->setEnabled(selectedRow() >= 0);
    ui::fixWindowSize(this, kLook);
}

void FormVersiData::PENGATURAN_WARNA()
{
    common::Dress(this, kLook);
}

void FormVersiData::PENGATURAN_BAHASA()
{
    const int language = core::UiLanguage();
    setWindowTitle(kTitle.in(language));
    ui::applyCaptions(this, kCaptions, language);
    list_->setAccessibleName(kListName.in(language));
    list_->setAccessibleDescription(kListDescription.in(language));
    // The date function keeps the language it was made with, so another language needs this method
    // run again.
    model_->setColumns(
        {{kReplacedColumn.in(language),
          [this, language](int row) { return core::localTimeText(versions_[std::size_t(row)].replacedMs, language); }},
         {kContentsColumn.in(language), [this](int row) { return contents_.value(row); }}},
        int(versions_.size()));
}

int FormVersiData::selectedRow() const
{
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void FormVersiData::cmPakaiLagi_Click()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // Read afresh with true to get the secrets too, which contents_ does not hold.
    Values values = db::pastVersionValues(database_, versions_[std::size_t(row)].entry, true);
    if (useAgain_)
        useAgain_(values);
    // Every value is wiped, as nothing here tells which columns are secret. The loop binds by
    // reference; a copy would leave the strings in values untouched.
    for (auto& [column, value] : values)
        crypto::wipe(value);
    accept();
}

void FormVersiData::cmTutup_Click()
{
    reject();
}

} // namespace editors
