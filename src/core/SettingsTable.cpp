/*
 * Turns setting rows into stored texts and back, and reads or writes a whole section in one go.
 * Both directions pass through the row's accepts(), so a value it refuses is neither returned from
 * the file nor written to it. load() and save() are thin layers over loadStored() and
 * saveStored(), which also know the state "not stored".
 */
#include "core/SettingsTable.h"

#include "platform/SettingsStore.h"

namespace core {

SettingValue SettingRow::defaultValue() const
{
    // The default text is decoded as UTF-8, unlike keys and choices, which are read as Latin-1.
    if (kind == SettingKind::Text)
        return {0, QString::fromUtf8(defaultText)};
    return {defaultNumber, {}};
}

bool SettingRow::accepts(const SettingValue& value) const
{
    switch (kind) {
    case SettingKind::Number: return value.number >= minimum && value.number <= maximum;
    // An empty list of choices accepts nothing.
    case SettingKind::Choice: return value.number >= 0 && value.number < qsizetype(choices.size());
    case SettingKind::Text: return !takesText || takesText(value.text);
    }
    return false;
}

std::optional<SettingValue> SettingRow::read(const QString& stored) const
{
    SettingValue value;
    switch (kind) {
    case SettingKind::Number: {
        bool ok = false;
        // toInt clears ok for an empty text, trailing letters or a number too big for int; " 12 "
        // gives 12, which must still pass the range below.
        value.number = stored.trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
        break;
    }
    case SettingKind::Choice:
        // No place in the list yet: a text that matches no choice exactly, case and blanks
        // included, stays at -1 and is refused by accepts().
        value.number = -1;
        for (std::size_t i = 0; i < choices.size(); ++i)
            if (stored == QLatin1String(choices[i]))
                value.number = int(i);
        break;
    case SettingKind::Text: value.text = stored; break;
    }
    if (!accepts(value))
        return std::nullopt;
    return value;
}

QString SettingRow::stored(const SettingValue& value) const
{
    switch (kind) {
    case SettingKind::Number: return QString::number(value.number);
    case SettingKind::Choice:
        // The range is tested before indexing; a place outside the list gives an empty text.
        return value.number >= 0 && value.number < qsizetype(choices.size()) ? QLatin1String(choices[value.number])
                                                                             : QString();
    case SettingKind::Text: return value.text;
    }
    return {};
}

QList<std::optional<SettingValue>> SettingsTable::loadStored() const
{
    const platform::SettingsStore::Section stored = platform::SettingsStore::readSection(QLatin1String(section));
    QList<std::optional<SettingValue>> values;
    values.reserve(qsizetype(rows.size()));
    for (const SettingRow& row : rows) {
        const QString key = QLatin1String(row.key);
        // Asking contains() first keeps a missing key apart from one stored with an empty text,
        // which a Text row may accept as its value.
        values.append(stored.contains(key) ? row.read(stored.read(key)) : std::nullopt);
    }
    return values;
}

bool SettingsTable::saveStored(const QList<std::optional<SettingValue>>& values) const
{
    if (values.size() != qsizetype(rows.size()))
        return false;
    QList<QPair<QString, QString>> written;
    QStringList removed;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::optional<SettingValue>& value = values[qsizetype(i)];
        if (!value) {
            removed << QLatin1String(rows[i].key);
            continue;
        }
        // Leaves before the single write after the loop, so one refused value keeps the whole
        // section as it was.
        if (!rows[i].accepts(*value))
            return false;
        written.append({QLatin1String(rows[i].key), rows[i].stored(*value)});
    }
    return platform::SettingsStore::write(QLatin1String(section), written, removed);
}

QList<SettingValue> SettingsTable::load() const
{
    const QList<std::optional<SettingValue>> stored = loadStored();
    QList<SettingValue> values;
    values.reserve(stored.size());
    // loadStored() gives one entry per row, so the same index fits both lists.
    for (std::size_t i = 0; i < rows.size(); ++i)
        values.append(stored[qsizetype(i)].value_or(rows[i].defaultValue()));
    return values;
}

bool SettingsTable::save(const QList<SettingValue>& values) const
{
    // Every entry is wrapped as present, so no key is removed; the count and the values are
    // checked in saveStored().
    return saveStored(QList<std::optional<SettingValue>>(values.begin(), values.end()));
}

} // namespace core
