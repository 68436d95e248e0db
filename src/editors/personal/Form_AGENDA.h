#pragma once

#include "editors/base/RecordEditor.h"
#include "editors/personal/PersonalDefinitions.h"

#include <QColor>
#include <QDateTime>
#include <QString>

namespace editors {

// The agenda editor: a code row before the fields that the editor fills from the clock (at the
// load, on "Refresh Kode", after a save that wrote and after Verify) and keeps read-only in
// insert mode, and its save, reset and verify written into the activity history.
class Form_AGENDA : public RecordEditor {
    Q_OBJECT
public:
    // The window's back colour at design, which the first code stands on.
    static constexpr quint32 DesignBackColour = 0xE0E0E0;

    explicit Form_AGENDA(QWidget* owner);

    // A new code into the code box: black on the window's back colour, read-only.
    void AcakKodeAgenda();
    void cmRefreshKode_Click();

protected:
    void afterWrite() override;
    void afterSaveSteps() override;
    void afterVerify(bool asked) override;
    void resetInputs() override;
    void afterReset() override;
    void runTool(int row) override;

private:
    void makeCode(const QColor& back);
    void appendEntry(AgendaEvent event);
};

} // namespace editors
