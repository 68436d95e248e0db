#include "editors/base/RecordEditor.h"

#include "common/Guarded.h"
#include "common/SessionLock.h"
#include "core/CategoryQuery.h"
#include "core/Language.h"
#include "core/TimeText.h"
#include "crypto/Wipe.h"
#include "db/Error.h"
#include "db/RecordPast.h"
#include "editors/base/FormRiwayatPassword.h"
#include "editors/base/FormVersiData.h"
#include "ui/ThemedButton.h"

#include <QLabel>
#include <QLineEdit>

// Update mode: the record the manage window chose, read alone into the boxes (a secret that
// does not open shown as such), its id and times, its secrets' past and its earlier versions.

namespace editors {
namespace {

const ui::Phrase kTimes{"dibuat %1, diubah %2", "created %1, changed %2"};

} // namespace

void RecordEditor::editRecord(const db::Recordset& source, std::function<void()> afterUpdate)
{
    source.requireCurrent();
    const qint64 rowid = source.rowidAt(source.position());
    // The record alone in a snapshot of its own: a later save replaces exactly this row (and
    // after that the row it wrote), whatever the manage grid stands on by then.
    target_.setConnection(source.connection());
    target_.open(core::recordQuery(def_.category, rowid));
    if (!target_.hasCurrent() || target_.values() != source.values()) {
        const bool gone = !target_.hasCurrent();
        target_.close();
        throw gone ? db::Error::rowDeleted() : db::Error::rowChanged();
    }
    // The record as stored; a secret that does not open shows as such, never as a value.
    QStringList values = target_.values();
    unreadable_.assign(std::size_t(values.size()), false);
    for (int column = 0; column < int(values.size()); ++column)
        if (target_.isUnreadable(0, column)) {
            unreadable_[std::size_t(column)] = true;
            values[column] = unreadableText(core::UiLanguage());
        }
    toControls(values);
    mode_ = Mode::Update;
    boxesHoldRecord_ = true;
    readFacts();
    readDraft();
    updateCaptions();
    afterUpdate_ = std::move(afterUpdate);
}

void RecordEditor::readFacts()
{
    facts_.reset();
    QStringList withPast;
    bool withVersions = false;
    // The times and the past are told beside the record: a failure to read them leaves them
    // unsaid (and History off) and the editor as it is.
    if (isUpdateMode() && target_.hasCurrent())
        common::succeeds([&] {
            facts_ = db::recordFacts(target_.connection(), QLatin1String(core::descriptor(def_.category).table),
                                     target_.rowidAt(target_.position()));
            if (facts_) {
                withPast = FormRiwayatPassword::columnsWithPast(target_.connection(), facts_->id);
                withVersions = !db::pastVersions(target_.connection(), facts_->id).empty();
            }
        });
    for (int i = 0; i < rowCount(); ++i)
        if (ui::ThemedButton* history = rows_.at(i).history)
            history->setEnabled(boxesHoldRecord_ && withPast.contains(columnOf(i)));
    times_->setVisible(facts_.has_value());
    // The versions stay within reach with the boxes emptied: they are the way back.
    versions_->setVisible(facts_.has_value());
    versions_->setEnabled(withVersions);
}

void RecordEditor::useVersion(const std::vector<std::pair<QString, QString>>& version)
{
    const core::CategoryDescriptor& d = core::descriptor(def_.category);
    QStringList values = fromControls();
    for (int column = 0; column < int(values.size()) && column < int(d.columns.size()); ++column)
        for (const auto& [name, value] : version)
            if (name.compare(QLatin1String(d.columns[std::size_t(column)].column), Qt::CaseInsensitive) == 0)
                values[column] = value;
    toControls(values);
    for (QString& value : values)
        crypto::wipe(value);
    boxesHoldRecord_ = true;
    readFacts();
    common::SessionLock::holdTypedWork(this);
}

void RecordEditor::cmVersiLama_Click()
{
    if (!facts_)
        return;
    common::guarded(this, [&] {
        FormVersiData dialog(
            target_.connection(), facts_->id, [this](const FormVersiData::Values& version) { useVersion(version); },
            this);
        dialog.exec();
    });
}

QString RecordEditor::columnOf(int row) const
{
    return QLatin1String(core::descriptor(def_.category).columns[std::size_t(rowDefinition(row).column)].column);
}

QString RecordEditor::factsText(int language) const
{
    return facts_ ? kTimes.in(language).arg(core::localTimeText(facts_->createdMs, language),
                                            core::localTimeText(facts_->changedMs, language))
                  : QString();
}

void RecordEditor::cmRiwayat_Click(int row)
{
    if (!facts_)
        return;
    common::guarded(this, [&] {
        FormRiwayatPassword dialog(
            target_.connection(), facts_->id, columnOf(row), rowDefinition(row).caption.in(core::UiLanguage()),
            [this, row](const QString& value) {
                // Put in the box as if typed: the person saves it, and the save keeps the value
                // it replaces.
                rows_.putTyped(row, value);
                common::SessionLock::holdTypedWork(this);
            },
            this);
        dialog.exec();
    });
}

std::optional<db::RecordId> RecordEditor::recordId() const
{
    return facts_ ? std::optional<db::RecordId>(facts_->id) : std::nullopt;
}

} // namespace editors
