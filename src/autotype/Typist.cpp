/*
 * Picks the back end that types on this desktop: the portal, then the virtual keyboard, then X11,
 * taking the first that gives a Typist. The order also settles which reason is told, since both
 * Wayland attempts share one string and a reason left in it ends the search. `why` may be null and
 * is written only when nothing can type.
 */
#include "autotype/Typist.h"

#include "autotype/WaylandTypists.h"
#include "core/Language.h"
#include "platform/PhraseNames.h"

namespace autotype {

std::unique_ptr<Typist> typistForThisDesktop(QString* why)
{
    // Wayland first: Xwayland sets DISPLAY on a Wayland session too. Their reasons come whole.
    QString wayland;
    if (auto typist = portalTypistForThisDesktop(&wayland))
        return typist;
    if (auto typist = virtualKeyboardTypistForThisDesktop(&wayland))
        return typist;
    if (!wayland.isEmpty()) {
        if (why)
            *why = wayland;
        return nullptr;
    }
    // The back ends in the order they are tried (each declared in Typist.h).
    using Choice = std::unique_ptr<Typist> (*)(QString * why);
    const Choice choices[] = {
        &x11TypistForThisDesktop,
    };
    QString reason;
    for (Choice choose : choices) {
        if (std::unique_ptr<Typist> typist = choose(&reason))
            return typist;
        // An empty reason lets the next choice be tried; a stated one ends the search and is the
        // one shown.
        if (!reason.isEmpty())
            break;
    }
    // No back end gave a reason, so one is made from the environment; an unset variable shows as
    // "?".
    if (reason.isEmpty()) {
        const QString session = qEnvironmentVariable("XDG_SESSION_TYPE");
        const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
        if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            reason =
                core::say(ui::Phrase{"tidak ada tampilan X11 maupun Wayland", "there is no X11 or Wayland display"});
        else
            reason = core::say(ui::Phrase{"ktn tidak dapat mengetik di sesi %1 dengan desktop %2",
                                          "ktn cannot type in a %1 session with the %2 desktop"})
                         .arg(session.isEmpty() ? QStringLiteral("?") : session,
                              desktop.isEmpty() ? QStringLiteral("?") : desktop);
    }
    if (why)
        *why = core::say(ui::Phrase{"Ketik otomatis tidak tersedia di desktop ini: %1.",
                                    "Auto-type is not available on this desktop: %1."})
                   .arg(reason);
    return nullptr;
}

} // namespace autotype
