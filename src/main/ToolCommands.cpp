/*
 * Each menu command hands its click straight to shared code: six start an outside program, three
 * open one of the maker's endpoints, one opens the help centre and one the About box.
 * ConnectToolAndHelpMenus finds the window's actions by object name and binds them through one
 * table, so all handlers share a single signature. No state is kept here. The window's actions
 * must exist before it runs.
 */
#include "main/ToolCommands.h"

#include "common/Guarded.h"
#include "common/MakerWebsite.h"
#include "common/ModuleProcedures.h"
#include "common/OutsidePrograms.h"
#include "main/FormTentang.h"

#include <QAction>
#include <QWidget>

namespace main_window {

void menuZarnquil_Click(QWidget* parent)
{
    core::StartOutsideProgram(core::OutsideProgram::Zarnquil, parent);
}

void menuPlovendra_Click(QWidget* parent)
{
    core::StartOutsideProgram(core::OutsideProgram::Plovendra, parent);
}

void menuMaskoret_Click(QWidget* parent)
{
    core::StartOutsideProgram(core::OutsideProgram::Maskoret, parent);
}

void menuKV_Click(QWidget* parent)
{
    core::StartOutsideProgram(core::OutsideProgram::VirtualKeyboard, parent);
}

void menuSN_Click(QWidget* parent)
{
    core::StartOutsideProgram(core::OutsideProgram::StickyNotes, parent);
}

void menuNotepad_Click(QWidget* parent)
{
    core::StartOutsideProgram(core::OutsideProgram::Notepad, parent);
}

void menuPusatBantuan_Click(QWidget* parent)
{
    common::OpenHelpCentre(parent);
}

// The parent stays in the signature, unnamed, because the table in ConnectToolAndHelpMenus holds
// one function type.
void menuKH_Click(QWidget*)
{
    core::OpenMakerEndpoint(core::MakerEndpoint::SoftwarePage);
}

void menuPVT_Click(QWidget*)
{
    core::OpenMakerEndpoint(core::MakerEndpoint::SoftwarePage);
}

void menuHubungiDeveloper_Click(QWidget*)
{
    core::OpenMakerEndpoint(core::MakerEndpoint::MailAddress);
}

void menuTKTN_Click(QWidget* parent)
{
    ShowAboutBox(parent);
}

void ConnectToolAndHelpMenus(QWidget* window)
{
    struct Item {
        // Must equal the action's objectName exactly.
        const char* name;
        void (*command)(QWidget*);
    };
    static constexpr Item kItems[] = {
        {"menuZarnquil", menuZarnquil_Click},
        {"menuPlovendra", menuPlovendra_Click},
        {"menuMaskoret", menuMaskoret_Click},
        {"menuKV", menuKV_Click},
        {"menuSN", menuSN_Click},
        {"menuNotepad", menuNotepad_Click},
        {"menuPusatBantuan", menuPusatBantuan_Click},
        {"menuKH", menuKH_Click},
        {"menuPVT", menuPVT_Click},
        {"menuHubungiDeveloper", menuHubungiDeveloper_Click},
        {"menuTKTN", menuTKTN_Click},
    };
    if (!window)
        return;
    // The window is also the connection's context, so the captured pointer cannot outlive it.
    // Connecting the same window twice would run each command twice per click.
    for (const Item& item : kItems)
        if (QAction* action = window->findChild<QAction*>(QLatin1String(item.name)))
            QObject::connect(action, &QAction::triggered, window,
                             [window, command = item.command] { common::guarded(window, [&] { command(window); }); });
}

} // namespace main_window
