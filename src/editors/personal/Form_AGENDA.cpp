#include "editors/personal/Form_AGENDA.h"

#include "core/MainWindowPort.h"
#include "platform/SystemInfo.h"
#include "ui/Appearance.h"

#include <QLineEdit>

namespace editors {
namespace {

const ui::Phrase kHistoryUnwritten{"Riwayat aktivitas tidak dapat dicatat",
                                   "The activity history could not be written"};

} // namespace

Form_AGENDA::Form_AGENDA(QWidget* owner) : RecordEditor(agendaEditor(), owner)
{
    // The load's code: the colour scheme has been put on the window already, but the first code
    // stands on the design's colour, as it did before the scheme came.
    makeCode(ui::fromBgr(DesignBackColour));
}

void Form_AGENDA::makeCode(const QColor& back)
{
    QLineEdit* box = textBox(kAgendaCodeRow);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, back);
    box->setPalette(palette);
    setColour(kAgendaCodeRow, InputColour);
    box->setReadOnly(true);
    box->setText(agendaCode(platform::Clock::now()));
}

void Form_AGENDA::AcakKodeAgenda()
{
    makeCode(ui::backColour(this));
}

void Form_AGENDA::cmRefreshKode_Click()
{
    AcakKodeAgenda();
    textBox(kAgendaNameRow)->setFocus(Qt::OtherFocusReason);
}

void Form_AGENDA::runTool(int row)
{
    if (row == kAgendaCodeRow)
        cmRefreshKode_Click();
}

void Form_AGENDA::afterWrite()
{
    // The next record's code; in update mode this locks the code box again.
    AcakKodeAgenda();
}

void Form_AGENDA::afterSaveSteps()
{
    // The editor may have closed by now: only the main window is told.
    appendEntry(AgendaEvent::Save);
}

void Form_AGENDA::appendEntry(AgendaEvent event)
{
    // In a save the record is stored by now: an entry that cannot be written leaves the save
    // done and is told as such, so that nobody saves the record a second time for it.
    runBesideSave(kHistoryUnwritten, [this, event] { appendAgendaEntry(event, core::mainWindowOf(this)); });
}

void Form_AGENDA::afterVerify(bool asked)
{
    AcakKodeAgenda();
    if (!asked)
        appendAgendaEntry(AgendaEvent::Verify, core::mainWindowOf(this));
}

void Form_AGENDA::resetInputs()
{
    // The code stays, read-only or not as it was, but shows grey like a hint.
    const bool locked = textBox(kAgendaCodeRow)->isReadOnly();
    RecordEditor::resetInputs();
    textBox(kAgendaCodeRow)->setReadOnly(locked);
    setColour(kAgendaCodeRow, HintColour);
}

void Form_AGENDA::afterReset()
{
    appendEntry(AgendaEvent::Reset);
}

} // namespace editors
