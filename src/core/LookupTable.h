#pragma once

#include <QList>
#include <QString>
#include <array>

namespace db {
class Database;
}

namespace core {

// One of the six shared pick-lists of the login database. An entry's text is the column
// Entry_Text; tbAgama's rows also have an Entry_Key that the database fills. Every operation
// works on the login connection it is given and refuses a text over 254 characters with a
// db::Error, as it does any failure of the database.
class LookupTable {
public:
    // In the order of the pick-list editor's table list.
    enum class Id {
        tbAgama,
        tbGolonganDarah,
        tbJenisLisensi,
        tbKategoriSoftware,
        tbPertanyaanRahasia,
        tbStatusHubungan
    };

    struct Entry {
        qint64 rowid;
        QString text;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    static const LookupTable& of(Id id);
    static const std::array<LookupTable, 6>& all();

    Id id() const { return id_; }
    QString name() const { return QLatin1String(name_); }
    // The field (0-based position) that holds Entry_Text.
    int textField() const { return textField_; }

    // The entries in stored order.
    QList<Entry> entries(db::Database& login) const;
    // Appends an entry; its rowid.
    qint64 append(db::Database& login, const QString& text) const;
    // Gives an entry a new text: the entry is deleted and the text appended in one transaction,
    // so it moves to the end (tbAgama: with a new Entry_Key), and a failed append leaves the old
    // entry as it was. An entry that no longer exists is an error. The new entry's rowid.
    qint64 rename(db::Database& login, qint64 rowid, const QString& newText) const;
    // Deletes an entry; false when there was none with that rowid.
    bool remove(db::Database& login, qint64 rowid) const;

    constexpr LookupTable(Id id, const char* name, int textField) : id_(id), name_(name), textField_(textField) {}

private:
    Id id_;
    const char* name_;
    int textField_;
};

} // namespace core
