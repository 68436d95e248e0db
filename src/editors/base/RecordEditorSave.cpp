#include "editors/base/RecordEditor.h"

#include "common/Guarded.h"
#include "common/SessionLock.h"
#include "common/StaleListBox.h"
#include "core/Language.h"
#include "core/MainSettings.h"
#include "core/MainWindowPort.h"
#include "core/Session.h"
#include "db/Error.h"
#include "desktop/MessageBox.h"

#include <QWidget>

// The road of a save, from the save command to the after-save settings: the rows checked top
// to bottom, the steps savePlan() gives for the settings (the questions, the write through the
// editor's recordset, the main list, the saved box, the emptied inputs, staying open or
// closing), and the box that says what the steps after a stored write left undone.

namespace editors {
namespace {

const ui::Phrase kEmptiedTitle{"Isian Akan Hilang", "Entries Will Be Lost"};
const ui::Phrase kEmptiedText{"Perbarui akan mengganti isian data ini dengan \"-\". Yang hilang:\n%1\n\n"
                              "Isian lama dapat dikembalikan lewat \"Versi Lama...\". Tetap perbarui?",
                              "Update will replace this record's entries with \"-\". What goes:\n%1\n\n"
                              "The old entries can be brought back through \"Earlier Versions...\". Update anyway?"};
const ui::Phrase kConfirmTitle{"Konfirmasi", "Confirmation"};
const ui::Phrase kConfirmText{"Anda yakin isian Anda sudah benar?", "Are you sure with your entry?"};
const ui::Phrase kSavedTitle{"Sukses", "Success"};
const ui::Phrase kSavedText{"Data berhasil disimpan!", "Data saved successed!"};

SaveSettings saveSettings()
{
    const core::MainSettings& settings = core::MainSettings::instance();
    return {.confirm = settings.isOn(core::Setting::cekPesanKonfirmasi),
            .reloadMainList = settings.isOn(core::Setting::cekAutoRefresh),
            .tellSaved = settings.isOn(core::Setting::cekTampilkanPesanSimpan),
            .emptyInputs = settings.isOn(core::Setting::cekKosongkanInput),
            .closeAfter = settings.isOn(core::Setting::CekTutupForm)};
}

} // namespace

bool RecordEditor::isMissing(int row) const
{
    return isRequiredMissing(def_.policy, rowDefinition(row), value(row), core::UiLanguage());
}

void RecordEditor::cmSimpan_Click()
{
    const int language = core::UiLanguage();
    for (int i = 0; i < rowCount(); ++i) {
        if (!isMissing(i))
            continue;
        platform::MessageBox::exclamation(this, QString(), requiredMessage(def_.policy, rowDefinition(i), language));
        box(i)->setFocus(Qt::OtherFocusReason);
        return;
    }
    const bool written = SIMPAN_KE_DATABASE();
    if (refillsAfterSaveCommand(def_.policy, written, closing_))
        common::guarded(this, [this] { IsiCMBDataLalu(); });
}

bool RecordEditor::SIMPAN_KE_DATABASE()
{
    const std::vector<SaveStep> plan = savePlan(isUpdateMode(), saveSettings());
    bool written = false;
    bool listsReloaded = false;
    common::guarded(this, [&] {
        for (SaveStep step : plan) {
            if (step == SaveStep::Write) {
                listsReloaded = writeRecord();
                written = true;
                return;
            }
            if (!asksBeforeWrite(step))
                return;
        }
    });
    // Once the record is stored the save is done, whatever fails after it: a step beside the
    // save that fails is told at the end, after the others ran; any other failing step is
    // shown and the steps after it do not run. The record is never said to be unsaved.
    if (written) {
        // What was typed is stored: a lock that waited for it may come.
        common::SessionLock::releaseTypedWork(this);
        afterStoredWrite_ = true;
        listsStale_ = !listsReloaded;
        undone_.clear();
        common::guarded(this, [&] {
            afterWrite();
            afterSave(plan);
            if (!lockedMeanwhile())
                afterSaveSteps();
        });
        afterStoredWrite_ = false;
        if (!lockedMeanwhile())
            tellWhatWasLeftUndone();
    }
    return written;
}

bool RecordEditor::asksBeforeWrite(SaveStep step)
{
    const int language = core::UiLanguage();
    switch (step) {
    case SaveStep::AskWhatUpdateEmpties: return acceptsWhatTheUpdateEmpties();
    case SaveStep::AskConfirmation:
        return platform::MessageBox::question(this, kConfirmTitle.in(language), kConfirmText.in(language)) ==
               platform::MessageBox::Yes;
    default: return true;
    }
}

bool RecordEditor::acceptsWhatTheUpdateEmpties()
{
    const int language = core::UiLanguage();
    const QStringList lost = whatTheUpdateEmpties(def_, recordToWrite(), target_.values(), language);
    if (lost.isEmpty())
        return true;
    return platform::MessageBox::question(this, kEmptiedTitle.in(language),
                                          kEmptiedText.in(language).arg(lost.join(QLatin1Char('\n'))),
                                          platform::MessageBox::No) == platform::MessageBox::Yes;
}

void RecordEditor::runBesideSave(const ui::Phrase& undone, const std::function<void()>& step)
{
    if (!afterStoredWrite_) {
        step();
        return;
    }
    try {
        step();
    } catch (const db::Error& error) {
        undone_ << undone.in(core::UiLanguage()) + QStringLiteral(": ") + error.description();
    } catch (const std::exception& error) {
        undone_ << undone.in(core::UiLanguage()) + QStringLiteral(": ") + QString::fromUtf8(error.what());
    }
}

void RecordEditor::tellWhatWasLeftUndone()
{
    const int language = core::UiLanguage();
    if (const std::optional<QString> text = leftUndoneText(undone_, listsStale_, language))
        platform::MessageBox::exclamation(this, common::staleListTitle(language), *text);
    else if (listsStale_)
        common::ShowListStaleBox(this);
}

bool RecordEditor::writeRecord()
{
    std::optional<ExtraDraft> written;
    if (isUpdateMode()) {
        // The row this editor loaded (or wrote last), by its rowid, in one transaction: on
        // failure the old row stays. A save of nothing but the draft still changes the record
        // (its change time moves), so that a merge takes the draft with it.
        target_.replaceCurrent(recordToWrite(), besideTheRecord(written));
        if (written) {
            forgetDraft();
            draft_ = std::move(*written);
            updateMoreButton();
        }
        return !afterUpdate_ || common::succeeds(afterUpdate_);
    }
    SambungkanKontrolKeADODC_UTAMA();
    data_.addNew(recordToWrite(), 0, besideTheRecord(written));
    // The editor's next save makes another new record, without these fields and files.
    forgetDraft();
    updateMoreButton();
    return common::succeeds([this] { data_.refresh(); });
}

QStringList RecordEditor::recordToWrite() const
{
    // A secret that could not be read and was not retyped is written back as it is stored.
    return keepUnreadable(fromControls(), unreadable_, [this](int column) { return target_.field(column); });
}

void RecordEditor::afterSave(const std::vector<SaveStep>& plan)
{
    const int language = core::UiLanguage();
    for (SaveStep step : plan)
        switch (step) {
        case SaveStep::ReloadMainList:
            if (core::MainWindowPort* main = core::mainWindowOf(this))
                if (!common::succeeds([&] { main->loadCategory(def_.category); }))
                    listsStale_ = true;
            break;
        case SaveStep::TellSaved:
            platform::MessageBox::information(this, kSavedTitle.in(language), kSavedText.in(language));
            break;
        case SaveStep::EndIfLocked:
            // A lock that fell while the box stood has closed the editor: the record is stored,
            // and nothing more is read or written until the unlock.
            if (lockedMeanwhile())
                return;
            boxesHoldRecord_ = true; // what they hold is the record as written, until they are emptied
            break;
        case SaveStep::EmptyInputs: KosongkanTextBox(); break;
        case SaveStep::StayOpen:
            stored_ = true;
            readFacts(); // the record's new change time, and the value this save replaced
            updateCaptions();
            // The lists last, whatever the editor's refill timing: this is the end of a save that wrote.
            if (!common::succeeds([this] { IsiCMBDataLalu(); }))
                listsStale_ = true;
            break;
        case SaveStep::Close:
            closing_ = true;
            accept();
            break;
        case SaveStep::AskWhatUpdateEmpties:
        case SaveStep::AskConfirmation:
        case SaveStep::Write: break; // before the write
        }
}

bool RecordEditor::lockedMeanwhile()
{
    return core::Session::instance().isLocked();
}

} // namespace editors
