/*
 * Fills a category's table with invented but plausible records through the open user connection,
 * so the account must be logged in first. appendRecords takes the column names from the table
 * itself and has one ValueMaker turn them, row after row, into texts chosen by what each column
 * name contains. When KTN_BENCH_EXTRAS is set, the ids of the rows just added are read back and
 * addExtras gives them custom fields and some files. Rows and extras share one transaction,
 * committed at the very end.
 */
#include "bench_records.h"

#include "core/CategoryDescriptor.h"
#include "core/Connections.h"
#include "db/Database.h"
#include "db/RecordExtras.h"
#include "db/Recordset.h"

#include <QStringList>
#include <array>
#include <random>
#include <span>

namespace bench {
namespace {

// Texts of the kind people keep, chosen by the column they go into; a fixed seed makes every
// fill of the same size hold the same records.
class ValueMaker {
public:
    // Only the span is kept, not the table name; it points into static arrays, so it stays valid
    // as long as the maker.
    explicit ValueMaker(const QString& table) : titles_(titlesOf(table)) {}

    // One value per column, in the order of `columns`. The first column counts as the one the list
    // is sorted by, and every draw moves the shared generator on, so adding or dropping a draw
    // changes all values after it.
    QStringList row(const QStringList& columns)
    {
        QStringList values;
        for (int c = 0; c < columns.size(); ++c)
            values << value(columns[c], c == 0);
        return values;
    }

private:
    // A new kind needs a rule in kindOf() and a case in value(). Word is the fallback, and Code is
    // reached by its name prefix instead of by a rule.
    enum class Kind {
        Password,
        Answer,
        SerialKey,
        Email,
        Url,
        Phone,
        UserName,
        Day,
        Month,
        Year,
        Date,
        PlaceAndDate,
        Time,
        Port,
        Code,
        Note,
        Question,
        Address,
        Person,
        Host,
        City,
        PostalCode,
        Word,
    };

    QString value(const QString& column, bool sortKey)
    {
        // The special form for a sort column covers only Person and Host, giving a first name or a
        // title of the table with a number below 10,000, such as "Budi 4711". Any other kind in
        // the first column goes through the switch like the rest.
        const Kind kind = kindOf(column);
        // What a list is ordered by: many records share a title, as real lists do.
        if (sortKey && (kind == Kind::Person || kind == Kind::Host))
            return QStringLiteral("%1 %2").arg(kind == Kind::Person ? pick(kFirst) : pick(titles_)).arg(number(10'000));
        switch (kind) {
        case Kind::Password: return password();
        case Kind::Answer: return pick(kWords);
        case Kind::SerialKey: return serialKey();
        case Kind::Email: return userName() + QLatin1Char('@') + pick(kMailDomains);
        case Kind::Url: return QStringLiteral("https://www.%1.com/%2").arg(pick(kWords).toLower(), userName());
        // The draw has at most nine digits and is padded to ten, so a zero always follows "08":
        // 123456789 gives "080123456789".
        case Kind::Phone: return QStringLiteral("08%1").arg(number(1'000'000'000), 10, 10, QLatin1Char('0'));
        case Kind::UserName: return userName();
        // Stops at 28, so the day exists in whichever month the separate month column draws.
        case Kind::Day: return QString::number(number(28) + 1);
        case Kind::Month: return pick(kMonths);
        case Kind::Year: return QString::number(1950 + number(60));
        case Kind::Date: return date();
        case Kind::PlaceAndDate: return pick(kCities) + QStringLiteral(", ") + date();
        case Kind::Time:
            // Quarter hours only: draws of 7 and 3 give "07:45".
            return QStringLiteral("%1:%2")
                .arg(number(24), 2, 10, QLatin1Char('0'))
                .arg(number(4) * 15, 2, 10, QLatin1Char('0'));
        case Kind::Port: return QStringLiteral("21");
        case Kind::Code: return QStringLiteral("AG-%1").arg(number(100'000), 5, 10, QLatin1Char('0'));
        case Kind::Note: return pick(kNotes);
        case Kind::Question: return pick(kQuestions);
        case Kind::Address:
            return QStringLiteral("Jl. %1 No. %2, %3").arg(pick(kStreets)).arg(number(200) + 1).arg(pick(kCities));
        case Kind::Person: return pick(kFirst) + QLatin1Char(' ') + pick(kLast);
        case Kind::Host: return QStringLiteral("ftp.%1.co.id").arg(pick(kWords).toLower());
        case Kind::City: return pick(kCities);
        // From 10000 to 99999, so there are five digits without padding.
        case Kind::PostalCode: return QString::number(10'000 + number(90'000));
        case Kind::Word: break;
        }
        return pick(kWords);
    }

    // Maps a column name to a kind by the pieces it contains, ignoring case. Nama_Jejaring holds
    // both "Jejaring" and "Nama"; "Jejaring" stands earlier in the table, so the column gets a
    // Host title and not a person's name.
    static Kind kindOf(const QString& column)
    {
        // The first rule whose piece the column name holds; the order puts the specific first.
        static const std::array<std::pair<const char*, Kind>, 34> rules{{
            {"Password", Kind::Password}, {"Jawaban", Kind::Answer},
            {"Serial", Kind::SerialKey},  {"Mail", Kind::Email},
            {"URL", Kind::Url},           {"Website", Kind::Url},
            {"Telepon", Kind::Phone},     {"Fax", Kind::Phone},
            {"Pengguna", Kind::UserName}, {"Username", Kind::UserName},
            {"NickName", Kind::UserName}, {"TanggalLahir", Kind::Day},
            {"BulanLahir", Kind::Month},  {"TahunLahir", Kind::Year},
            {"Tanggal", Kind::Date},      {"TTL", Kind::PlaceAndDate},
            {"Waktu", Kind::Time},        {"Port", Kind::Port},
            {"Keterangan", Kind::Note},   {"Pertanyaan", Kind::Question},
            {"Alamat", Kind::Address},    {"Server", Kind::Host},
            {"Host", Kind::Host},         {"Jejaring", Kind::Host},
            {"Forum", Kind::Host},        {"Blog", Kind::Host},
            {"Software", Kind::Host},     {"Nama", Kind::Person},
            {"Tempat", Kind::City},       {"Kota", Kind::City},
            {"Provinsi", Kind::City},     {"Kode_Pos", Kind::PostalCode},
            {"ZIP", Kind::PostalCode},    {"Pemilik", Kind::Person},
        }};
        // The declared array size must match the number of entries: a spare slot would hold a null
        // piece paired with Kind::Password.
        for (const auto& [piece, kind] : rules)
            if (column.contains(QLatin1String(piece), Qt::CaseInsensitive))
                return kind;
        // Kode_Pos has already been caught as a postal code, so this prefix serves the other code
        // columns. Unlike the rules above, it is case-sensitive.
        return column.startsWith(QLatin1String("Kode")) ? Kind::Code : Kind::Word;
    }

    // What the records of a table are called, by table; others draw on the network names.
    static std::span<const char* const> titlesOf(const QString& table)
    {
        // Static, because the spans returned from here outlive the call.
        static constexpr std::array networks{"Facebook", "Twitter", "Instagram", "LinkedIn", "Kaskus", "TikTok"};
        static constexpr std::array mail{"Gmail", "Yahoo Mail", "Outlook", "Zimbra Kantor", "Mail Kampus"};
        static constexpr std::array forums{"Kaskus Forum", "Forum Linux", "Forum Fotografi", "Reddit"};
        static constexpr std::array hosts{"ftp.kantor.co.id", "ftp.kampus.ac.id", "ftp.toko.id", "ftp.server.net"};
        static constexpr std::array blogs{"Wordpress", "Blogspot", "Tumblr", "Medium"};
        static constexpr std::array software{"Photoshop", "Office", "Antivirus", "AutoCAD", "WinRAR"};
        static const std::array<std::pair<const char*, std::span<const char* const>>, 5> byTable{{
            {"tbElectronicMail", mail},
            {"tbForumInternet", forums},
            {"tbFTP", hosts},
            {"tbBlogging", blogs},
            {"tbRegistrasiSoftware", software},
        }};
        // The whole table name must match, case included; a miss falls through to the network
        // names.
        for (const auto& [name, titles] : byTable)
            if (table == QLatin1String(name))
                return titles;
        return networks;
    }

    static constexpr std::array kFirst{"Budi", "Siti", "Agus", "Dewi", "Rudi", "Ani", "Joko", "Rina", "Hendra", "Wati"};
    static constexpr std::array kLast{"Santoso", "Rahayu",  "Wijaya", "Lestari",
                                      "Saputra", "Hidayat", "Kurnia", "Pratama"};
    static constexpr std::array kMailDomains{"gmail.com", "yahoo.co.id", "outlook.com", "mail.com", "kantor.id"};
    static constexpr std::array kMonths{"Januari", "Februari", "Maret",     "April",   "Mei",      "Juni",
                                        "Juli",    "Agustus",  "September", "Oktober", "November", "Desember"};
    static constexpr std::array kCities{"Jakarta", "Bandung", "Surabaya", "Medan", "Makassar", "Yogyakarta", "Malang"};
    static constexpr std::array kStreets{"Merdeka", "Sudirman", "Thamrin", "Diponegoro", "Gajah Mada", "Pemuda"};
    // The empty last entry leaves about one note in seven blank.
    static constexpr std::array kNotes{"Akun pribadi",
                                       "Akun kantor",
                                       "Untuk toko online",
                                       "Jarang dipakai",
                                       "Akun lama",
                                       "Ganti kata sandi tiap tiga bulan",
                                       ""};
    static constexpr std::array kQuestions{"Apa nama hewan peliharaan pertama Anda?", "Di kota mana Anda lahir?",
                                           "Siapa nama guru favorit Anda?"};
    static constexpr std::array kWords{"Kucing", "Melati",  "Pelangi",  "Samudra",   "Gunung",    "Kopi",   "Rembulan",
                                       "Islam",  "Kristen", "Karyawan", "Mahasiswa", "Indonesia", "Lajang", "Menikah"};

    // Gives 0 to below - 1. `below` must not be zero, so the lists handed to pick() must not be
    // empty.
    unsigned number(unsigned below) { return unsigned(rng_() % below); }
    QString pick(std::span<const char* const> list) { return QString::fromLatin1(list[number(unsigned(list.size()))]); }
    QString userName()
    {
        // For example "siti.rahayu7"; the number is not padded.
        return QStringLiteral("%1.%2%3").arg(pick(kFirst).toLower(), pick(kLast).toLower()).arg(number(100));
    }
    QString date()
    {
        // Day, month and year as in "07/03/2011", from draws of 6, 2 and 6. Years run from 2005 to
        // 2024.
        return QStringLiteral("%1/%2/%3")
            .arg(number(28) + 1, 2, 10, QLatin1Char('0'))
            .arg(number(12) + 1, 2, 10, QLatin1Char('0'))
            .arg(2005 + number(20));
    }
    QString characters(const char* set, int length)
    {
        const auto size = unsigned(std::char_traits<char>::length(set));
        QString text;
        for (int i = 0; i < length; ++i)
            text += QLatin1Char(set[number(size)]);
        return text;
    }
    QString password()
    {
        // Ten to sixteen characters. The set leaves out l, I, O, 0 and 1, which are easily
        // mistaken for one another.
        return characters("abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789#@!%&*", 10 + int(number(7)));
    }
    QString serialKey()
    {
        // Five groups of five characters joined by hyphens, 29 characters in all.
        QStringList groups;
        for (int i = 0; i < 5; ++i)
            groups << characters("ABCDEFGHJKLMNPQRSTUVWXYZ23456789", 5);
        return groups.join(QLatin1Char('-'));
    }

    std::span<const char* const> titles_;
    // Each maker starts again from this seed, and appendRecords makes a new one per call. Two
    // calls of 100 on one table therefore repeat the same 100 values, where one call of 200 goes
    // on to new ones.
    std::mt19937 rng_{20240601u};
};

} // namespace

namespace {
// Three fields for every one of `ids`, and a file for each of the first `files`.
void addExtras(const std::vector<db::RecordId>& ids, int files)
{
    // A seed of its own keeps the extras repeatable whatever the ValueMaker has drawn.
    std::mt19937 rng{20261225u};
    const auto digits = [&rng](int length) {
        QString text;
        for (int i = 0; i < length; ++i)
            text += QLatin1Char(char('0' + rng() % 10));
        return text;
    };
    constexpr qsizetype kFileBytes = 100 * 1024;
    for (std::size_t r = 0; r < ids.size(); ++r) {
        const QString note = QStringLiteral("Dibuka di cabang %1").arg(digits(3));
        // The `true` marks the PIN as the secret field; the other two are clear.
        db::writeCustomFields(core::UserConnection(), ids[r],
                              {{QStringLiteral("PIN"), digits(6), true, {{digits(6), 1'700'000'000'000}}},
                               {QStringLiteral("Nomor Nasabah"), digits(12), false, {}},
                               {QStringLiteral("Catatan"), note, false, {}}});
        // Follows the order of `ids`, which appendRecords passes from the highest Baris down, so
        // the files go to that end of the fill.
        if (r < std::size_t(files)) {
            QByteArray bytes(kFileBytes, '\0');
            // One draw per byte makes the content noise that hardly compresses, unlike the zeros
            // it starts with.
            for (qsizetype b = 0; b < bytes.size(); ++b)
                bytes[b] = char(rng());
            db::writeAttachments(core::UserConnection(), ids[r],
                                 {{0, QStringLiteral("scan-%1.pdf").arg(r), kFileBytes, 1'700'000'000'000, bytes}});
        }
    }
}
} // namespace

void appendRecords(core::DataCategory category, int count)
{
    // An empty snapshot of the table: the rows added are the only ones it reads back.
    db::Recordset table(core::UserConnection());
    // SQLite assigns positive rowids by itself, so the condition matches no row, yet the column
    // names can still be read.
    table.open(db::Query::all(QLatin1String(core::descriptor(category).table)).where(QStringLiteral("rowid < 0")));
    ValueMaker maker(table.table());
    const QStringList columns = table.fieldNames();
    // One transaction for the whole fill spares SQLite a commit for every row.
    db::Database::Transaction transaction(core::UserConnection());
    for (int i = 0; i < count; ++i)
        table.addNew(maker.row(columns));
    // Any non-empty value switches the extras on, even "0"; the number is not read here.
    if (!qEnvironmentVariableIsEmpty("KTN_BENCH_EXTRAS")) {
        std::vector<db::RecordId> ids;
        // Runs on the connection that holds the open transaction, so it sees the rows not yet
        // committed. The `count` highest Baris of this table are taken as the rows just added.
        db::Statement appended = core::UserConnection().prepare(
            QStringLiteral("SELECT Id FROM tbFaktaData WHERE Tabel = ?1 ORDER BY Baris DESC LIMIT ?2"));
        appended.bind(1, table.table());
        appended.bindInt(2, count);
        // All ids are collected before addExtras writes, so nothing is written while the query is
        // still being stepped.
        while (appended.step())
            ids.push_back(db::RecordId::at(appended, 0));
        addExtras(ids, 100);
    }
    // Must stay after addExtras, so that records and extras are stored together; if a step before
    // it throws, the commit is not reached.
    transaction.commit();
}

} // namespace bench
