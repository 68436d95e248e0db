#include "autotype/Typist.h"

#include "autotype/WaylandTypists.h"

namespace autotype {

std::unique_ptr<Typist> typistForThisDesktop(QString* why)
{
    if (auto typist = portalTypistForThisDesktop(why))
        return typist;
    if (auto typist = virtualKeyboardTypistForThisDesktop(why))
        return typist;
    if (why && why->isEmpty())
        *why = QStringLiteral("Ketik otomatis belum tersedia.");
    return nullptr;
}

} // namespace autotype
