#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <span>

namespace core {

// How a setting is kept in the settings file.
enum class SettingKind {
    Number, // a decimal number from `minimum` to `maximum`, both taken; blanks around it are allowed
    Choice, // exactly one of `choices`; the value is its place in the list
    Text,   // a text that `takesText` accepts (any text when it is null)
};

// A setting's value: a number for a Number or a Choice row, a text for a Text row.
struct SettingValue {
    int number = 0;
    QString text;
    friend bool operator==(const SettingValue&, const SettingValue&) = default;
};

// One setting: its key in its section, its kind, its first-run value and the values it takes.
// Make rows with numberRow, choiceRow and textRow.
struct SettingRow {
    const char* key;
    SettingKind kind;
    int defaultNumber = 0; // Number: the value; Choice: its place in `choices`
    int minimum = 0;
    int maximum = 0;
    std::span<const char* const> choices = {};
    bool (*takesText)(const QString&) = nullptr;
    const char* defaultText = "";

    SettingValue defaultValue() const;
    bool accepts(const SettingValue& value) const;
    // The value a stored text stands for; nothing when the text is of the wrong kind or out of range.
    std::optional<SettingValue> read(const QString& stored) const;
    // The text the value is stored as (a value the row takes reads back as itself).
    QString stored(const SettingValue& value) const;
};

constexpr SettingRow numberRow(const char* key, int defaultValue, int minimum, int maximum)
{
    return {key, SettingKind::Number, defaultValue, minimum, maximum, {}, nullptr, ""};
}
constexpr SettingRow choiceRow(const char* key, std::span<const char* const> choices, int defaultChoice)
{
    return {key, SettingKind::Choice, defaultChoice, 0, int(choices.size()) - 1, choices, nullptr, ""};
}
constexpr SettingRow textRow(const char* key, bool (*takesText)(const QString&), const char* defaultText = "")
{
    return {key, SettingKind::Text, 0, 0, 0, {}, takesText, defaultText};
}

// One section of the settings file as a table of rows: the one place where stored settings are
// read, checked and written. A key that is missing, holds a text of the wrong kind or a value
// out of its row's range reads as the row's default.
struct SettingsTable {
    const char* section;
    std::span<const SettingRow> rows;

    // Every row's value, in the table's order, from one read of the file.
    QList<SettingValue> load() const;
    // Writes every row in one write; false, and nothing written, when `values` does not hold one
    // value each row takes, and false when the file cannot be written.
    bool save(const QList<SettingValue>& values) const;

    // For a caller to whom "not stored" differs from the default (a control that then keeps its
    // state, a key kept only by an earlier release): every row's stored value, in the table's
    // order, from one read of the file; nothing where the key is missing or holds no value the
    // row takes.
    QList<std::optional<SettingValue>> loadStored() const;
    // Writes the rows that hold a value and takes the other rows' keys out of the section, in
    // one write; refuses as save() does.
    bool saveStored(const QList<std::optional<SettingValue>>& values) const;
};

} // namespace core
