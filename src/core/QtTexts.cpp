/*
 * Installs or removes one Qt translator as the interface language changes. The translator and its
 * two flags live in one static object, and a call acts only when the wanted state differs from the
 * installed one.
 */
#include "core/QtTexts.h"

#include <QCoreApplication>
#include <QTranslator>

namespace core {
namespace {
struct QtTexts {
    QTranslator indonesian;
    bool loaded = false;
    bool installed = false;
};

QtTexts& qtTexts()
{
    static QtTexts texts;
    // A failed load is tried again at the next call; until one succeeds, no language gets the
    // translator installed.
    if (!texts.loaded)
        texts.loaded = texts.indonesian.load(QStringLiteral(":/translations/qt_id.qm"));
    return texts;
}
} // namespace

void followLanguageInQtTexts(int language)
{
    if (!QCoreApplication::instance())
        return;
    QtTexts& texts = qtTexts();
    const bool wanted = language == 0 && texts.loaded;
    if (wanted == texts.installed)
        return;
    // Installing or removing sends a LanguageChange event, on which open Qt dialogs
    // retranslate themselves.
    if (wanted) {
        // When Qt refuses the translator the flag stays false, so the next call for Indonesian
        // tries again.
        texts.installed = QCoreApplication::installTranslator(&texts.indonesian);
    } else {
        QCoreApplication::removeTranslator(&texts.indonesian);
        texts.installed = false;
    }
}

bool qtTextsInIndonesian()
{
    return qtTexts().installed;
}

} // namespace core
