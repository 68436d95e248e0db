/*
 * Connects password health to the rest of the program at start: the session's report, the marks on
 * records and two menu entries, whose handlers run only when chosen.
 */
#include "health/WindowRows.h"

#include "core/MainWindowPort.h"
#include "core/MenuEntries.h"
#include "health/FormKesehatanPassword.h"
#include "health/FormPengaturanKesehatan.h"
#include "health/HealthMarks.h"
#include "health/SessionHealth.h"

namespace health {

void installWindowRows()
{
    SessionHealth::install();
    installHealthMarks();
    core::addMenuEntry(
        {.name = "menuKesehatanPassword",
         .caption = {"Kesehatan Password...", "Password Health..."},
         .onMain = [](core::MainWindowPort& main) { FormKesehatanPassword::showWindow(main.portWindow()); }});
    // With the limit raised from 365 days to 730, a held report would still mark a record
    // unchanged for 400 days as old. drop() also stops a compute under way, which took its options
    // when it started.
    core::addMenuEntry({.name = "cmKesehatanPassword",
                        .caption = {"Kesehatan Password...", "Password Health..."},
                        .window = core::MenuWindow::Settings,
                        .onOwner = [](QWidget* owner) {
                            // A report kept under the old settings says what they said.
                            if (FormPengaturanKesehatan::showWindow(owner))
                                SessionHealth::instance().drop();
                            return false;
                        }});
}

} // namespace health
