#include "autotype/Typist.h"

namespace autotype {

std::unique_ptr<Typist> typistForThisDesktop(QString* why)
{
    if (why)
        *why = QStringLiteral("Ketik otomatis belum tersedia.");
    return nullptr;
}

} // namespace autotype
