/*
 * Reads and writes auto-type's two settings through one table of rows, whose checks decide which
 * stored texts count. The record ids travel as one comma-separated text.
 */
#include "core/AutoTypeSettings.h"

#include "core/SettingsTable.h"

#include <QStringList>

namespace core {
namespace {

constexpr char kSeparator = ',';

// One stroke at most, written as Qt writes it back (so a stored text reads as itself).
bool takesKey(const QString& text)
{
    const QKeySequence key = QKeySequence::fromString(text, QKeySequence::PortableText);
    // An empty text passes as no shortcut. "ctrl+alt+a" does not, since Qt writes it back as
    // "Ctrl+Alt+A".
    return key.count() <= 1 && key.toString(QKeySequence::PortableText) == text;
}

bool takesIds(const QString& text)
{
    // Splitting an empty text gives one empty piece rather than none, so the empty list is
    // accepted before the loop.
    if (text.isEmpty())
        return true;
    for (const QString& piece : text.split(QLatin1Char(kSeparator)))
        if (db::RecordId::fromText(piece).isNull())
            return false;
    return true;
}

constexpr SettingRow kRows[] = {
    textRow("textPintasanKetikOtomatis", takesKey, "Ctrl+Alt+A"),
    textRow("DikonfirmasiKetikOtomatis", takesIds),
};
constexpr SettingsTable kSettings{"KetikOtomatis", kRows};

} // namespace

AutoTypeSettings loadAutoTypeSettings()
{
    const QList<SettingValue> values = kSettings.load();
    AutoTypeSettings settings;
    settings.shortcut = QKeySequence::fromString(values[0].text, QKeySequence::PortableText);
    if (!values[1].text.isEmpty())
        for (const QString& piece : values[1].text.split(QLatin1Char(kSeparator)))
            settings.confirmed << db::RecordId::fromText(piece);
    return settings;
}

bool saveAutoTypeSettings(const AutoTypeSettings& settings)
{
    QStringList ids;
    // Null ids are left out, because a single one would make takesIds refuse the whole list.
    for (const db::RecordId& id : settings.confirmed)
        if (!id.isNull())
            ids << id.text();
    // The values stand in the order of kRows, which the loader's indexes 0 and 1 also follow.
    return kSettings.save(
        {{0, settings.shortcut.toString(QKeySequence::PortableText)}, {0, ids.join(QLatin1Char(kSeparator))}});
}

} // namespace core
