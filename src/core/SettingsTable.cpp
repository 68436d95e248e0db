#include "core/SettingsTable.h"

#include "platform/SettingsStore.h"

namespace core {

SettingValue SettingRow::defaultValue() const
{
    if (kind == SettingKind::Text)
        return {0, QString::fromUtf8(defaultText)};
    return {defaultNumber, {}};
}

bool SettingRow::accepts(const SettingValue& value) const
{
    switch (kind) {
    case SettingKind::Number: return value.number >= minimum && value.number <= maximum;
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
        value.number = stored.trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
        break;
    }
    case SettingKind::Choice:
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
        return value.number >= 0 && value.number < qsizetype(choices.size()) ? QLatin1String(choices[value.number])
                                                                             : QString();
    case SettingKind::Text: return value.text;
    }
    return {};
}

QList<SettingValue> SettingsTable::load() const
{
    const platform::SettingsStore::Section stored = platform::SettingsStore::readSection(QLatin1String(section));
    QList<SettingValue> values;
    values.reserve(qsizetype(rows.size()));
    for (const SettingRow& row : rows) {
        const QString key = QLatin1String(row.key);
        std::optional<SettingValue> value;
        if (stored.contains(key))
            value = row.read(stored.read(key));
        values.append(value.value_or(row.defaultValue()));
    }
    return values;
}

bool SettingsTable::save(const QList<SettingValue>& values) const
{
    if (values.size() != qsizetype(rows.size()))
        return false;
    QList<QPair<QString, QString>> all;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].accepts(values[qsizetype(i)]))
            return false;
        all.append({QLatin1String(rows[i].key), rows[i].stored(values[qsizetype(i)])});
    }
    return platform::SettingsStore::write(QLatin1String(section), all);
}

} // namespace core
