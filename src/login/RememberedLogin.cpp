#include "login/RememberedLogin.h"

#include "core/SettingsTable.h"
#include "platform/DataProtector.h"
#include "platform/DesktopKeyring.h"

namespace login {
namespace {

// A check is kept as checkText's words, its place in this list being whether it is checked.
constexpr const char* kCheckTexts[] = {"False", "True"};
// The section's keys; the password's key is only read, from an earlier release, and removed.
enum { NameOnlyRow, PasswordOnlyRow, BothRow, NothingRow, UserRow, PasswordRow, KeyboardRow };
constexpr core::SettingRow kRows[] = {
    core::choiceRow("menuIHNP", kCheckTexts, 0), core::choiceRow("menuIHP", kCheckTexts, 0),
    core::choiceRow("menuIK", kCheckTexts, 0),   core::choiceRow("menuJIA", kCheckTexts, 0),
    core::textRow("textPengguna", nullptr),      core::textRow("textPassword", nullptr),
    core::choiceRow("menuKB", kCheckTexts, 0),
};
constexpr core::SettingsTable kSettings{"login", kRows};

// In the rows' order.
constexpr RememberedValue kValues[] = {
    {kRows[NameOnlyRow].key, RememberedValue::Check}, {kRows[PasswordOnlyRow].key, RememberedValue::Check},
    {kRows[BothRow].key, RememberedValue::Check},     {kRows[NothingRow].key, RememberedValue::Check},
    {kRows[UserRow].key, RememberedValue::Text},      {kRows[PasswordRow].key, RememberedValue::Password},
    {kRows[KeyboardRow].key, RememberedValue::Check},
};

using Stored = QList<std::optional<core::SettingValue>>;

bool storedChecked(const Stored& stored, int row)
{
    return stored[row] && stored[row]->number == 1;
}

// Whether the stored checks remember the password: "Just the password" or "Both", and not
// "Nothing".
bool remembersPassword(const Stored& stored)
{
    return !storedChecked(stored, NothingRow) &&
           (storedChecked(stored, PasswordOnlyRow) || storedChecked(stored, BothRow));
}

} // namespace

std::span<const RememberedValue> rememberedValues()
{
    return kValues;
}

QString rememberedSection()
{
    return QLatin1String(kSettings.section);
}

QHash<QString, QString> readRemembered()
{
    QHash<QString, QString> values;
    const Stored stored = kSettings.loadStored();
    for (std::size_t i = 0; i < std::size(kValues); ++i) {
        const QString key = QLatin1String(kValues[i].key);
        const std::optional<core::SettingValue>& value = stored[qsizetype(i)];
        switch (kValues[i].kind) {
        case RememberedValue::Check:
            if (value)
                values.insert(key, checkText(value->number == 1));
            break;
        case RememberedValue::Text:
            if (value)
                values.insert(key, value->text);
            break;
        case RememberedValue::Password:
            if (value) { // an earlier release's protected value, until the next login moves it
                values.insert(key, value->text.isEmpty() ? QString() : platform::DataProtector::unprotect(value->text));
            } else if (remembersPassword(stored)) {
                const QString user = stored[UserRow] ? stored[UserRow]->text : QString();
                if (const auto kept = platform::DesktopKeyring::lookUp(user))
                    values.insert(key, *kept);
            }
            break;
        }
    }
    return values;
}

RememberedWrite writeRemembered(const QHash<QString, QString>& values, const QString& userName)
{
    Stored stored;
    QString password;
    for (std::size_t i = 0; i < std::size(kValues); ++i) {
        const QString text = values.value(QLatin1String(kValues[i].key));
        switch (kValues[i].kind) {
        case RememberedValue::Check: // a text that is no check's is refused by the write
            stored.append(kRows[i].read(text).value_or(core::SettingValue{-1, {}}));
            break;
        case RememberedValue::Text: stored.append(core::SettingValue{0, text}); break;
        case RememberedValue::Password:
            password = text;
            stored.append(std::nullopt); // never in the settings file
            break;
        }
    }
    const bool written = kSettings.saveStored(stored);
    if (written)
        platform::DataProtector::removeKey(); // no protected value is left to open
    if (!password.isEmpty() && platform::DesktopKeyring::store(userName, password))
        return written ? RememberedWrite::Written : RememberedWrite::SettingsNotWritten;
    platform::DesktopKeyring::clear(); // without a keyring there is nothing to clear
    if (!password.isEmpty())
        return RememberedWrite::PasswordNotKept;
    return written ? RememberedWrite::Written : RememberedWrite::SettingsNotWritten;
}

RememberedReplace replaceRememberedPassword(const QStringList& userNames, const QString& password)
{
    for (const QString& name : userNames) {
        if (name.isEmpty() || !platform::DesktopKeyring::lookUp(name))
            continue;
        if (platform::DesktopKeyring::store(name, password))
            return RememberedReplace::Replaced;
        // The old password would be offered and refused at every login.
        platform::DesktopKeyring::clear();
        return RememberedReplace::Removed;
    }
    return RememberedReplace::NoneKept;
}

} // namespace login
