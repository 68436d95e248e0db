#include "transfer/BitwardenJson.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <optional>

namespace transfer {

namespace {
constexpr ui::Phrase kName{"JSON Bitwarden (tidak dienkripsi)", "Bitwarden JSON (not encrypted)"};
constexpr ui::Phrase kNotJson{"Berkas ini bukan JSON yang sah (kesalahan pada baris %1).",
                              "The file is not valid JSON (an error on line %1)."};
constexpr ui::Phrase kNotBitwarden{"Berkas ini bukan ekspor JSON Bitwarden (tidak ada daftar \"items\").",
                                   "The file is not a Bitwarden JSON export (it has no \"items\" list)."};
constexpr ui::Phrase kEncrypted{"Ekspor Bitwarden ini dienkripsi, jadi tidak dapat dibaca. Ekspor ulang dari Bitwarden "
                                "dengan format \".json\", bukan \".json (Encrypted)\".",
                                "This Bitwarden export is encrypted, so it cannot be read. Export again from Bitwarden "
                                "in the \".json\" format, not \".json (Encrypted)\"."};

constexpr int kLoginType = 1;
// What a login's linked field may stand for.
constexpr int kLinkedUsername = 100;
constexpr int kLinkedPassword = 101;

// Bitwarden's item types by number, as its own interface names them.
QString typeName(const QJsonValue& type)
{
    static const char* const names[] = {"login", "secure note", "card", "identity", "SSH key"};
    const int number = type.toInt(0);
    if (number >= 1 && number <= int(std::size(names)))
        return QString::fromLatin1(names[number - 1]);
    return type.isDouble() ? QString::number(type.toDouble()) : type.toString();
}

constexpr ui::Phrase kWrongType{"%1 bukan teks, melainkan %2", "The %1 is not text but %2"};
constexpr ui::Phrase kNul{"%1 memuat karakter NUL (\\u0000), yang tidak dapat disimpan sebagai teks",
                          "The %1 holds a NUL character (\\u0000), which cannot be kept as text"};
constexpr ui::Phrase kNumber{"angka", "a number"};
constexpr ui::Phrase kList{"daftar", "a list"};
constexpr ui::Phrase kObject{"objek", "an object"};
constexpr ui::Phrase kTrueFalse{"nilai benar/salah", "true or false"};

// The values of an item that become a record's, with their names in a reason.
constexpr ui::Phrase kNameField{"Nama", "name"};
constexpr ui::Phrase kNotesField{"Catatan", "note"};
constexpr ui::Phrase kUsernameField{"Nama pengguna", "user name"};
constexpr ui::Phrase kPasswordField{"Password", "password"};

// A text value of an item. Null or absent is no text; a value of another type, or text with a NUL
// in it, gives the item its problem (the first one found), so that it is refused rather than
// stored with a value it did not have.
QString text(const QJsonValue& value, const ui::Phrase& field, std::optional<ImportMessage>& problem)
{
    if (value.isString()) {
        const QString s = value.toString();
        if (s.contains(QChar(0)) && !problem)
            problem = ImportMessage{kNul, {field}};
        return s;
    }
    if (!problem && !value.isNull() && !value.isUndefined())
        problem = ImportMessage{kWrongType,
                                {field, value.isDouble()   ? kNumber
                                        : value.isArray()  ? kList
                                        : value.isObject() ? kObject
                                                           : kTrueFalse}};
    return {};
}

// A text value the item keeps no record of as it is (a folder's id, an address, a TOTP secret).
QString text(const QJsonValue& value)
{
    return value.isString() ? value.toString() : QString();
}

int count(const QJsonValue& list)
{
    return int(list.toArray().size());
}

// A field of the item's own, by its type: text (0) and hidden (1, kept secret) as they are, a
// boolean (2) as its text "true" or "false", a linked one (3), which stands for one of the login's
// own values, as the name of ktn's column it stands for in brackets ("[Password]").
void addField(WebLogin& login, const QJsonObject& field)
{
    enum { Text, Hidden, Boolean, Linked };
    const int type = field.value(QLatin1String("type")).toInt(Text);
    const QJsonValue given = field.value(QLatin1String("value"));
    QString value = given.isBool() ? QLatin1String(given.toBool() ? "true" : "false") : given.toVariant().toString();
    if (type == Boolean && given.isNull())
        value = QStringLiteral("false");
    if (type == Linked) {
        const int linked = field.value(QLatin1String("linkedId")).toInt(-1);
        value = linked == kLinkedUsername   ? QStringLiteral("[Nama_Pengguna]")
                : linked == kLinkedPassword ? QStringLiteral("[Password]")
                                            : QStringLiteral("[%1]").arg(linked);
    }
    addCustomField(login, text(field.value(QLatin1String("name"))), value, type == Hidden);
}

WebLogin loginOf(const QJsonObject& item, const QHash<QString, QString>& folders)
{
    WebLogin login;
    std::optional<ImportMessage> problem;
    login.title = text(item.value(QLatin1String("name")), kNameField, problem);
    login.notes = text(item.value(QLatin1String("notes")), kNotesField, problem);
    login.group = folders.value(text(item.value(QLatin1String("folderId"))));
    login.notImported = count(item.value(QLatin1String("attachments")));
    for (const QJsonValue& field : item.value(QLatin1String("fields")).toArray())
        addField(login, field.toObject());
    const QJsonValue type = item.value(QLatin1String("type"));
    if (type.toInt(0) != kLoginType) {
        login.problem = notALogin(typeName(type));
        return login;
    }
    const QJsonObject account = item.value(QLatin1String("login")).toObject();
    login.username = text(account.value(QLatin1String("username")), kUsernameField, problem);
    login.password = text(account.value(QLatin1String("password")), kPasswordField, problem);
    login.problem = std::move(problem);
    readTwoFactor(text(account.value(QLatin1String("totp"))), login.twoFactor, login.unreadableTwoFactor);
    login.notImported += count(account.value(QLatin1String("fido2Credentials")));
    for (const QJsonValue& uri : account.value(QLatin1String("uris")).toArray()) {
        const QString address = text(uri.toObject().value(QLatin1String("uri"))).trimmed();
        if (address.isEmpty())
            continue;
        if (login.url.isEmpty())
            login.url = address;
        else
            ++login.notImported; // the first address is the login's; ktn keeps one
    }
    return login;
}
} // namespace

ui::Phrase bitwardenJsonName()
{
    return kName;
}

QList<WebLogin> readBitwardenJson(QByteArrayView bytes)
{
    const QByteArray json = decodeToUtf8(bytes);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        const qsizetype at = std::clamp<qsizetype>(error.offset, 0, json.size());
        const qint64 line = 1 + std::count(json.begin(), json.begin() + at, '\n');
        throw ImportError({kNotJson, {QString::number(line)}});
    }
    const QJsonObject root = document.object();
    if (root.value(QLatin1String("encrypted")).toBool(false))
        throw ImportError({kEncrypted, {}});
    const QJsonValue items = root.value(QLatin1String("items"));
    if (!items.isArray())
        throw ImportError({kNotBitwarden, {}});

    QHash<QString, QString> folders;
    for (const QJsonValue& folder : root.value(QLatin1String("folders")).toArray()) {
        const QJsonObject f = folder.toObject();
        folders.insert(text(f.value(QLatin1String("id"))), text(f.value(QLatin1String("name"))));
    }
    folders.remove(QString()); // an item without a folder has none, whatever a folder without an id says

    QList<WebLogin> logins;
    qint64 number = 0;
    for (const QJsonValue& item : items.toArray()) {
        ++number;
        if (!item.isObject())
            continue;
        WebLogin login = loginOf(item.toObject(), folders);
        login.line = number;
        logins.append(std::move(login));
    }
    return logins;
}

QList<WebLogin> readBitwardenJsonFile(const QString& path)
{
    ImportFile file(path);
    return readBitwardenJson(file.readAll(kWholeFileLimit));
}

} // namespace transfer
