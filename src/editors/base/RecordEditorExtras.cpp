/*
 * Keeps a working copy of the record's extra fields and files in draft_ and decides when the
 * buttons that open or use it are on. readDraft fills it from the database, cmLainnya_Click
 * replaces it with an edited copy, and besideTheRecord hands the save a step that writes it, so
 * nothing edited here reaches the table before the save. Whatever replaces draft_ calls
 * forgetDraft first, so that old secret values are wiped, and updateMoreButton after, so that
 * caption and count follow.
 */
#include "editors/base/RecordEditor.h"

#include "common/Guarded.h"
#include "common/SessionLock.h"
#include "core/AutoTypeEntry.h"
#include "core/CategoryDescriptor.h"
#include "core/Language.h"
#include "crypto/Wipe.h"
#include "db/Error.h"
#include "editors/base/FormDataTambahan.h"
#include "ui/ThemedButton.h"
#include "ui/Twips.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// "More...": the record's fields and files of its own, held as a draft until the save writes it
// beside the record in the record's own transaction.

namespace editors {
namespace {

constexpr int kMoreWidthTwips = 1215; // as wide as a command, wider for its count
constexpr int kMoreHeightTwips = 375;

const ui::Phrase kMoreCaption{"Lainnya...", "More..."};
const ui::Phrase kMoreCountedCaption{"Lainnya (%1)...", "More (%1)..."};
const ui::Phrase kMoreName{"Isian dan berkas lain data ini", "This record's other fields and files"};
const ui::Phrase kMoreUnreadable{"Isian dan berkas lain data ini tidak dapat dibuka.",
                                 "This record's other fields and files cannot be opened."};

const ui::Phrase kAutoTypeName{"Ketik nama pengguna dan password data ini ke jendela sebelumnya",
                               "Type this record's user name and password into the window before"};
const ui::Phrase kAutoTypeNotSaved{"Simpan data ini dulu: yang diketik adalah data yang tersimpan.",
                                   "Save this record first: what is typed is the stored record."};

} // namespace

// The tab order starts from the button named cmBatal, looked up by object name, so that button
// must exist before this runs.
void RecordEditor::buildMore(QVBoxLayout* outer)
{
    more_ = new ui::ThemedButton(QString(), this);
    more_->setObjectName(QStringLiteral("cmLainnya"));
    fitEditorButton(more_, kMoreWidthTwips, kMoreHeightTwips);
    // After the commands, before the record's versions.
    QWidget::setTabOrder(findChild<QWidget*>(QStringLiteral("cmBatal")), more_);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(ui::twipsToPixels(120), 0, ui::twipsToPixels(120), 0);
    row->addWidget(more_);
    // Auto-type, where it is installed, beside it for a category that keeps a secret.
    if (core::autoTypeEntry().isSet() && core::keepsTypedSecret(def_.category)) {
        autoType_ = new ui::ThemedButton(QString(), this);
        autoType_->setObjectName(QStringLiteral("cmKetikOtomatis"));
        // Keeps Enter in the dialog from pressing this button merely because it has the focus.
        autoType_->setAutoDefault(false);
        fitEditorButton(autoType_, kMoreWidthTwips, kMoreHeightTwips);
        QWidget::setTabOrder(more_, autoType_);
        row->addWidget(autoType_);
        connect(autoType_, &QPushButton::clicked, this, &RecordEditor::cmKetikOtomatis_Click);
    }
    row->addStretch(1);
    outer->addLayout(row);
    connect(more_, &QPushButton::clicked, this, &RecordEditor::cmLainnya_Click);
}

// Only the id is handed on, so unsaved text in the boxes plays no part. The id is checked again
// here, whatever state the button was left in.
void RecordEditor::cmKetikOtomatis_Click()
{
    if (const std::optional<db::RecordId> id = recordId(); id && isUpdateMode())
        core::autoTypeEntry().type(this, *id);
}

QAbstractButton* RecordEditor::moreButton() const
{
    return more_;
}

void RecordEditor::updateMoreButton()
{
    const int language = core::UiLanguage();
    const qsizetype count = draft_.count();
    // A count of 3 gives "More (3)..."; 0 gives the plain caption.
    more_->setText(count ? kMoreCountedCaption.in(language).arg(count) : kMoreCaption.in(language));
    more_->setAccessibleName(kMoreName.in(language));
    more_->setAccessibleDescription(draftReadable_ ? QString() : kMoreUnreadable.in(language));
    more_->setToolTip(more_->accessibleDescription());
    // An unreadable draft turns the button off whatever else holds. Otherwise a saved record is
    // enough, even with a required box emptied, while a new one needs every row filled.
    more_->setEnabled(draftReadable_ && ((isUpdateMode() && recordId()) || ownFieldsFilled()));
    if (autoType_) {
        // A refusal from auto-type itself comes before the "save first" reason, and an empty text
        // means the button is on.
        QString why = core::autoTypeRefusal(def_.category);
        if (why.isEmpty() && !(isUpdateMode() && recordId()))
            why = kAutoTypeNotSaved.in(language);
        autoType_->setText(core::kAutoTypeCaption.in(language));
        autoType_->setAccessibleName(kAutoTypeName.in(language));
        autoType_->setAccessibleDescription(why);
        autoType_->setToolTip(why);
        autoType_->setEnabled(why.isEmpty());
    }
}

bool RecordEditor::ownFieldsFilled() const
{
    for (int i = 0; i < rowCount(); ++i)
        if (isMissing(i))
            return false;
    return true;
}

// Goes by the row that writes the category's sort column, compared without regard to case. A box
// that is empty or shows its hint falls back to the stored value in update mode and to an empty
// name for a new record.
QString RecordEditor::recordName() const
{
    const QLatin1String nameColumn(core::descriptor(def_.category).sortKey);
    for (int i = 0; i < rowCount(); ++i) {
        if (columnOf(i).compare(nameColumn, Qt::CaseInsensitive) != 0)
            continue;
        if (!isEmptyOrHinted(i))
            return value(i);
        return isUpdateMode() && target_.hasCurrent() ? target_.field(rowDefinition(i).column) : QString();
    }
    return QString();
}

void RecordEditor::cmLainnya_Click()
{
    common::guarded(this, [this] {
        const db::Database& connection = isUpdateMode() ? target_.connection() : data_.connection();
        // The window edits a copy, so closing it without keeping anything leaves draft_ as it was.
        ExtraDraft edited = draft_;
        const ExtraDataOpener open = openExtraData_ ? openExtraData_ : ExtraDataOpener(editExtraData);
        const bool kept = open(this, connection, recordId().value_or(db::RecordId()), recordName(), edited);
        if (!kept || !edited.changed)
            return;
        // Secrets the edit left alone are still shared with the copy, so the wipe passes over
        // them; only values that nothing else holds are overwritten.
        forgetDraft();
        draft_ = std::move(edited);
        // Not stored until the record is saved: a lock waits for it like typed text.
        common::SessionLock::holdTypedWork(this);
        updateMoreButton();
    });
}

// The returned step refers to this editor and to `written`, so both must outlive the write.
// `written` stays empty when the draft is unchanged or the record is new.
db::Recordset::WriteBeside RecordEditor::besideTheRecord(std::optional<ExtraDraft>& written)
{
    db::Recordset::WriteBeside own = writeBeside();
    if (!draft_.changed)
        return own;
    return [this, own = std::move(own), &written](db::Database& database, const db::RecordId& id) {
        if (own)
            own(database, id);
        // A null id would leave the draft tied to no record; throwing undoes the record's write as
        // well.
        if (id.isNull())
            throw db::Error(QStringLiteral("The record has no id; its fields and files cannot be kept."));
        writeExtraDraft(database, id, draft_);
        // As stored, read before the commit: a file added now has its place in the table, and
        // the next save keeps it rather than adding it again.
        if (isUpdateMode())
            written = readExtraDraft(database, id);
    };
}

void RecordEditor::readDraft()
{
    forgetDraft();
    const std::optional<db::RecordId> id = recordId();
    // A record without an id counts as readable with an empty draft. When the read throws, draft_
    // stays empty as forgetDraft left it and the flag turns the button off.
    draftReadable_ = !id || common::succeeds([&] { draft_ = readExtraDraft(target_.connection(), *id); });
    updateMoreButton();
}

void RecordEditor::dropDraftChanges()
{
    if (!draft_.changed)
        return;
    const std::optional<db::RecordId> id = recordId();
    // Read before the old draft is let go: if this throws, the unsaved changes are still in place.
    ExtraDraft stored = isUpdateMode() && id ? readExtraDraft(target_.connection(), *id) : ExtraDraft{};
    forgetDraft();
    draft_ = std::move(stored);
    updateMoreButton();
}

// Past values are wiped along with the current one, but only for fields marked secret. The draft
// ends empty, so a caller that needs its contents must copy them first.
void RecordEditor::forgetDraft()
{
    for (db::CustomField& field : draft_.fields) {
        if (!field.secret)
            continue;
        crypto::wipeIfLast(field.value);
        for (db::PastFieldValue& past : field.history)
            crypto::wipeIfLast(past.value);
    }
    draft_ = {};
}

} // namespace editors
