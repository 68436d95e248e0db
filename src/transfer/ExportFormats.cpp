#include "transfer/ExportFormats.h"

#include "core/StoredDate.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "db/SideTables.h"
#include "transfer/CsvImport.h"

#include <QHash>
#include <QRegularExpression>
#include <QUuid>
#include <algorithm>
#include <array>
#include <libical/ical.h>
#include <memory>
#include <vector>

namespace transfer {

namespace {
using core::DataCategory;

constexpr ui::Phrase kUnreadable{"%1: data \"%2\" tidak diekspor, karena %3-nya tidak dapat dibuka.",
                                 "%1: the record \"%2\" was left out, because its %3 cannot be decrypted."};
constexpr ui::Phrase kHoldsNul{
    "%1: data \"%2\" tidak diekspor, karena %3-nya memuat karakter NUL, yang tidak dapat ditulis ke berkas teks.",
    "%1: the record \"%2\" was left out, because its %3 holds a NUL character, which a text file cannot carry."};
constexpr ui::Phrase kCellTooLarge{
    "%1: data \"%2\" tidak diekspor, karena kolom %3-nya lebih dari 1 MB, lebih dari yang dapat dibaca kembali oleh "
    "impor CSV ktn (berkas-berkasnya dapat dibawa oleh cadangan, atau disimpan satu per satu dengan \"Simpan "
    "Sebagai...\").",
    "%1: the record \"%2\" was left out, because its %3 column would be over 1 MB, more than ktn's CSV import reads "
    "back (a backup carries its files, or save them one by one with \"Save As...\")."};
constexpr ui::Phrase kBadBirthday{"Ulang Tahun: \"%1\" tidak diekspor, karena tanggal \"%2\" tidak dapat dibaca.",
                                  "Birthday: \"%1\" was left out, because the date \"%2\" cannot be read."};
constexpr ui::Phrase kBadAgendaDate{"Agenda: \"%1\" tidak diekspor, karena tanggal \"%2\" tidak dapat dibaca.",
                                    "Agenda: \"%1\" was left out, because the date \"%2\" cannot be read."};
constexpr ui::Phrase kBirthdaySummary{"Ulang Tahun: %1", "Birthday: %1"};
constexpr ui::Phrase kTheme{"Tema: %1", "Theme: %1"};
constexpr ui::Phrase kTimes{"Waktu: %1 - %2", "Time: %1 - %2"};

// The octets of a contact-card line before it is folded.
constexpr int kFoldOctets = 75;

// Indonesia's time zones, as an agenda's time may name them: each written with its place's zone.
constexpr IndonesianZone kZones[] = {
    {"WIB", "Asia/Jakarta", 7 * 3600},
    {"WITA", "Asia/Makassar", 8 * 3600},
    {"WIT", "Asia/Jayapura", 9 * 3600},
};
using ZonesUsed = std::array<bool, std::size(kZones)>;

// Every export's UIDs are made in this space, so that the same record always gets the same one.
const QUuid kUidSpace{QStringLiteral("{3c1d7a52-8e4b-4f0a-9a77-2b8e5d6c41f0}")};

// The value of a named column of a category's row ("" when the category has no such column).
QString valueOf(DataCategory category, const QStringList& row, const char* name)
{
    const int column = core::columnIndex(category, name);
    return column < 0 ? QString() : row.value(column);
}

// The editors fill a box left empty with "-": such a value holds nothing.
bool holdsNothing(const QString& value)
{
    const QString t = value.trimmed();
    return t.isEmpty() || t == QLatin1String("-");
}

QString orEmpty(const QString& value)
{
    return holdsNothing(value) ? QString() : value;
}

// UIDs from what identifies a record; a record equal to one before it in the same file gets its
// own, numbered by its place among its equals.
class UidMaker {
public:
    QUuid make(const QString& identity)
    {
        const int seen = seen_[identity]++;
        const QString key = seen == 0 ? identity : identity + QChar(0x1f) + QString::number(seen);
        return QUuid::createUuidV5(kUidSpace, key);
    }

private:
    QHash<QString, int> seen_;
};

QString joinedIdentity(const char* table, const QStringList& values)
{
    return QLatin1String(table) + QChar(0x1f) + values.join(QChar(0x1f));
}

// ---- contact cards ----

// A vCard text value: backslash, comma and semicolon escaped, line breaks as "\n".
QString cardText(const QString& value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == u'\\' || c == u',' || c == u';') {
            out += u'\\';
            out += c;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n')
                ++i;
            out += QStringLiteral("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

// An address is a URI: only what a reader would take for an escape or a line end is escaped.
QString cardUri(const QString& value)
{
    QString out = value;
    out.replace(u'\\', QStringLiteral("\\\\"));
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    out.replace(u'\n', QStringLiteral("\\n"));
    out.replace(u'\r', QStringLiteral("\\n"));
    return out;
}

// A content line folded after at most 75 octets, a character never cut; each continuation begins
// with one blank, which counts among its 75.
QString folded(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    if (bytes.size() <= kFoldOctets)
        return line;
    QByteArray out;
    qsizetype start = 0;
    int room = kFoldOctets;
    while (bytes.size() - start > room) {
        qsizetype end = start + room;
        while (end > start && (uchar(bytes[end]) & 0xC0) == 0x80) // inside a character
            --end;
        out += bytes.sliced(start, end - start);
        out += "\n ";
        start = end;
        room = kFoldOctets - 1;
    }
    out += bytes.sliced(start);
    return QString::fromUtf8(out);
}

void addCardLine(QString& card, const QString& nameAndParameters, const QString& value)
{
    card += folded(nameAndParameters + u':' + value);
    card += u'\n';
}

// ---- calendars ----

struct ComponentDeleter {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

Component newCalendar()
{
    Component calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//ktn//ktn 1.0//EN"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    return calendar;
}

QString calendarText(icalcomponent* calendar)
{
    char* text = icalcomponent_as_ical_string_r(calendar);
    QString out = QString::fromUtf8(text);
    icalmemory_free_buffer(text);
    return out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

icaltimetype dateOf(const QDate& date)
{
    icaltimetype t = icaltime_null_date();
    t.year = date.year();
    t.month = date.month();
    t.day = date.day();
    return t;
}

// A local time: the wall clock's ("floating"), or in the zone a TZID parameter beside it names.
icaltimetype dateTimeOf(const QDate& date, const QTime& time)
{
    icaltimetype t = icaltime_null_time();
    t.year = date.year();
    t.month = date.month();
    t.day = date.day();
    t.hour = time.hour();
    t.minute = time.minute();
    t.second = time.second();
    return t;
}

// A date-time property, in its zone when the agenda named one (and that zone is then written into
// the calendar), otherwise the wall clock's time.
icalproperty* timed(icalproperty* (*make)(icaltimetype), icaltimetype time, const IndonesianZone* zone, ZonesUsed& used)
{
    icalproperty* property = make(time);
    if (zone) {
        icalproperty_add_parameter(property, icalparameter_new_tzid(zone->tzid));
        used[std::size_t(zone - kZones)] = true;
    }
    return property;
}

// A zone of one fixed offset: none of Indonesia's has summer time.
Component timezoneOf(const IndonesianZone& zone)
{
    Component timezone(icalcomponent_new_vtimezone());
    icalcomponent_add_property(timezone.get(), icalproperty_new_tzid(zone.tzid));
    icalcomponent* standard = icalcomponent_new_xstandard();
    icalcomponent_add_property(standard, icalproperty_new_dtstart(dateTimeOf(QDate(1970, 1, 1), QTime(0, 0))));
    icalcomponent_add_property(standard, icalproperty_new_tzoffsetfrom(zone.offsetSeconds));
    icalcomponent_add_property(standard, icalproperty_new_tzoffsetto(zone.offsetSeconds));
    icalcomponent_add_property(standard, icalproperty_new_tzname(zone.name));
    icalcomponent_add_component(timezone.get(), standard);
    return timezone;
}

// An event with its UID, the export's time stamp and its summary.
icalcomponent* newEvent(const QUuid& uid, const QDateTime& stamp, const QString& summary)
{
    icalcomponent* event = icalcomponent_new_vevent();
    icalcomponent_add_property(event, icalproperty_new_uid(uid.toString(QUuid::WithoutBraces).toUtf8().constData()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(icaltime_from_timet_with_zone(
                                          time_t(stamp.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone())));
    icalcomponent_add_property(event, icalproperty_new_summary(summary.toUtf8().constData()));
    return event;
}

void addText(icalcomponent* event, icalproperty* (*make)(const char*), const QString& value)
{
    if (!holdsNothing(value))
        icalcomponent_add_property(event, make(value.toUtf8().constData()));
}

// A 29 February falls on the last day of February, so that the birthday shows in the years
// without one as well.
bool fallsOnFebruaryEnd(const QDate& birthday)
{
    return birthday.month() == 2 && birthday.day() == 29;
}

// Every year on the birthday's day (birthdayIn).
icalrecurrencetype yearlyOn(const QDate& date)
{
    icalrecurrencetype rule;
    icalrecurrencetype_clear(&rule);
    rule.freq = ICAL_YEARLY_RECURRENCE;
    if (fallsOnFebruaryEnd(date)) {
        rule.by_month[0] = 2;
        rule.by_month[1] = ICAL_RECURRENCE_ARRAY_MAX;
        rule.by_month_day[0] = -1;
        rule.by_month_day[1] = ICAL_RECURRENCE_ARRAY_MAX;
    }
    return rule;
}

enum class SideCells { Read, Unreadable, TooLarge };

// Reads the cells of the side columns `columns` (of the tables `carried`, places in
// db::sideTables()) for the record at `rowid` into `cells`, `withSide` holding each table's
// records. A value that does not open ends `cells` with its table's label instead; a cell the
// import could not read back (over kMaxCsvField) ends them with its column's name.
SideCells readSideCells(const db::Database& connection, const core::CategoryDescriptor& d, qint64 rowid,
                        const std::vector<std::size_t>& carried, const std::vector<SideColumn>& columns,
                        const std::vector<std::vector<db::RecordId>>& withSide, QStringList& cells)
{
    std::optional<db::RecordFacts> facts;
    bool looked = false;
    for (const SideColumn& column : columns) {
        QString cell;
        for (std::size_t k : column.tables) {
            const std::vector<db::RecordId>& ids = withSide[k];
            if (ids.empty())
                continue;
            if (!looked) {
                facts = db::recordFacts(connection, QString::fromLatin1(d.table), rowid);
                looked = true;
            }
            if (!facts || !std::binary_search(ids.begin(), ids.end(), facts->id))
                continue;
            const db::SideTable& side = db::sideTables()[carried[k]];
            QString value;
            try {
                value = db::sideCsvValue(connection, side, facts->id).value_or(QString());
            } catch (const db::Error&) {
                cells.append(side.csv.label);
                return SideCells::Unreadable;
            }
            if (side.csv.cell != db::SideTable::Csv::Cell::Rows) {
                cell = value;
            } else if (!value.isEmpty()) {
                // One object of each table's rows by its tag (a plain word, nothing to escape);
                // each value is a JSON array already.
                cell += (cell.isEmpty() ? QStringLiteral("{\"") : QStringLiteral(",\"")) + side.tag +
                        QStringLiteral("\":") + value;
            }
        }
        if (cell.startsWith(u'{'))
            cell += u'}';
        if (cell.size() > kMaxCsvField / 3 && cell.toUtf8().size() > kMaxCsvField) {
            cells.append(column.name);
            return SideCells::TooLarge;
        }
        cells.append(cell);
    }
    return SideCells::Read;
}
} // namespace

CategoryRecords readCategoryRecords(const db::Database& connection, DataCategory category)
{
    const core::CategoryDescriptor& d = core::descriptor(category);
    QStringList names;
    for (const core::TableColumn& c : d.columns)
        names << QString::fromLatin1(c.column);
    db::Recordset records(connection);
    records.open(db::Query::all(QString::fromLatin1(d.table)).selecting(names));

    CategoryRecords out;
    out.category = category;
    out.rows.reserve(records.recordCount());
    const std::vector<std::size_t> carried = csvSideTables(category);
    const std::vector<SideColumn> columns = csvSideColumns(category);
    std::vector<std::vector<db::RecordId>> withSide;
    for (std::size_t t : carried)
        withSide.push_back(db::recordIdsWithSide(connection, db::sideTables()[t]));
    for (int r = 0; r < records.recordCount(); ++r) {
        int unreadable = -1;
        for (int f = 0; f < records.fieldCount() && unreadable < 0; ++f)
            if (records.isSecretField(f) && records.isUnreadable(r, f))
                unreadable = f;
        if (unreadable >= 0) {
            const QString label = QString::fromUtf8(d.columns[std::size_t(unreadable)].label).mid(3);
            out.leftOut.append(ImportMessage{kUnreadable, {d.caption, records.valueAt(r, 0), label}});
            continue;
        }
        QStringList row = records.rowAt(r);
        // A NUL ends a value for most readers of a text file, and ktn's import refuses it: such a
        // record is left out and said, never written cut short.
        const auto nul = std::find_if(row.begin(), row.end(), [](const QString& v) { return v.contains(QChar(0)); });
        if (nul != row.end()) {
            const std::size_t column = std::size_t(nul - row.begin());
            const QString label = QString::fromUtf8(d.columns[column].label).mid(3);
            out.leftOut.append(ImportMessage{kHoldsNul, {d.caption, QString(row.value(0)).replace(QChar(0), u' '), label}});
            continue;
        }
        QStringList sides;
        switch (readSideCells(connection, d, records.rowidAt(r), carried, columns, withSide, sides)) {
        case SideCells::Read: break;
        case SideCells::Unreadable:
            out.leftOut.append(ImportMessage{kUnreadable, {d.caption, row.value(0), sides.last()}});
            continue;
        case SideCells::TooLarge:
            out.leftOut.append(ImportMessage{kCellTooLarge, {d.caption, row.value(0), sides.last()}});
            continue;
        }
        if (!carried.empty())
            out.sides.append(std::move(sides));
        out.rows.append(std::move(row));
    }
    return out;
}

QString csvField(const QString& value)
{
    const bool quoted = value.contains(u',') || value.contains(u'"') || value.contains(u'\n') ||
                        value.contains(u'\r') ||
                        (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!quoted)
        return value;
    QString out = value;
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

namespace {
// A row ends with CR LF; the values keep their own line ends inside their quotes.
void addCsvLine(QString& text, const QStringList& fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text += u',';
        text += csvField(fields[i]);
    }
    text += QLatin1String("\r\n");
}
} // namespace

QString ktnCsv(DataCategory category, const QList<QStringList>& rows, const QList<QStringList>& sides)
{
    const core::CategoryDescriptor& d = core::descriptor(category);
    const std::vector<SideColumn> carried = csvSideColumns(category);
    QStringList header;
    for (const core::TableColumn& c : d.columns)
        header << QString::fromLatin1(c.column);
    for (const SideColumn& c : carried)
        header << c.name;
    QString text;
    addCsvLine(text, header);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (carried.empty()) {
            addCsvLine(text, rows[r]);
            continue;
        }
        QStringList cells = sides.value(r);
        cells.resize(qsizetype(carried.size()));
        addCsvLine(text, rows[r] + cells);
    }
    return text;
}

QString browserCsv(DataCategory category, const QList<QStringList>& rows)
{
    QString text;
    addCsvLine(text, {QStringLiteral("name"), QStringLiteral("url"), QStringLiteral("username"),
                      QStringLiteral("password"), QStringLiteral("note")});
    for (const QStringList& row : rows) {
        QString url;
        if (category == DataCategory::FTP) {
            const QString server = orEmpty(valueOf(category, row, "Nama_Server")).trimmed();
            bool numeric = false;
            const int port = valueOf(category, row, "Port").trimmed().toInt(&numeric);
            if (!server.isEmpty())
                url = QStringLiteral("ftp://") + server +
                      (numeric && port > 0 && port < 65536 && port != 21 ? u':' + QString::number(port) : QString());
        } else {
            url = orEmpty(valueOf(category, row, "URL"));
        }
        addCsvLine(text, {orEmpty(row.value(0)), url, orEmpty(valueOf(category, row, "Nama_Pengguna")),
                          orEmpty(valueOf(category, row, "Password")), orEmpty(valueOf(category, row, "Keterangan"))});
    }
    return text;
}

QString vCards(const QList<QStringList>& rows)
{
    constexpr DataCategory kBook = DataCategory::BukuAlamat;
    UidMaker uids;
    QString text;
    for (const QStringList& row : rows) {
        const auto value = [&row](const char* name) { return valueOf(kBook, row, name); };
        QString card = QStringLiteral("BEGIN:VCARD\nVERSION:4.0\n");
        addCardLine(card, QStringLiteral("UID"),
                    QStringLiteral("urn:uuid:") +
                        uids.make(joinedIdentity(core::descriptor(kBook).table, row)).toString(QUuid::WithoutBraces));
        const QString name = value("Nama_Kontak");
        addCardLine(card, QStringLiteral("FN"), cardText(name));
        // The book keeps one name; it goes in whole as the given name rather than cut at a guess.
        addCardLine(card, QStringLiteral("N"), u';' + cardText(name) + QStringLiteral(";;;"));
        const auto add = [&](const QString& property, const char* column, QString (*escape)(const QString&)) {
            const QString v = value(column);
            if (!holdsNothing(v))
                addCardLine(card, property, escape(v.trimmed()));
        };
        add(QStringLiteral("NICKNAME"), "Nama_Panggilan", cardText);
        add(QStringLiteral("TEL;VALUE=text;TYPE=cell"), "Nomor_Telepon_Pribadi", cardText);
        add(QStringLiteral("TEL;VALUE=text;TYPE=home"), "Nomor_Telepon_Rumah", cardText);
        add(QStringLiteral("TEL;VALUE=text;TYPE=work"), "Nomor_Telepon_Kantor", cardText);
        add(QStringLiteral("TEL;VALUE=text;TYPE=fax"), "Fax", cardText);
        add(QStringLiteral("EMAIL"), "Alamat_EMail", cardText);
        add(QStringLiteral("URL"), "Website", cardUri);
        const QString street = orEmpty(value("Alamat_Rumah")).trimmed();
        const QString postal = orEmpty(value("ZIP_Postal_Code")).trimmed();
        if (!street.isEmpty() || !postal.isEmpty())
            // post office box; extended address; street; locality; region; postal code; country
            addCardLine(card, QStringLiteral("ADR;TYPE=home"),
                        QStringLiteral(";;") + cardText(street) + QStringLiteral(";;;") + cardText(postal) + u';');
        add(QStringLiteral("NOTE"), "Keterangan", cardText);
        card += QStringLiteral("END:VCARD\n");
        text += card;
    }
    return text;
}

std::optional<StoredTime> parseStoredTime(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(\d{1,2})[.:](\d{2})(?:[.:](\d{2}))?\s*(?:([AP])\.?M\.?)?\s*(WIB|WITA|WIT)?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    int hour = m.captured(1).toInt();
    const QString half = m.captured(4).toUpper();
    if (!half.isEmpty()) {
        // "20.00 PM" already counts from noon; "13.00 AM" names no time at all.
        if (hour < 1 || hour > 23 || (half == u"A" && hour > 12))
            return std::nullopt;
        if (half == u"P" && hour < 12)
            hour += 12;
        else if (half == u"A" && hour == 12)
            hour = 0;
    }
    const QTime time(hour, m.captured(2).toInt(), m.captured(3).toInt());
    if (!time.isValid())
        return std::nullopt;
    StoredTime stored{time, {}};
    const QString zone = m.captured(5).toUpper();
    for (const IndonesianZone& z : kZones)
        if (zone == QLatin1String(z.name))
            stored.zone = &z;
    return stored;
}

QDate birthdayIn(const QDate& birthday, int year)
{
    if (fallsOnFebruaryEnd(birthday))
        return QDate(year, 3, 1).addDays(-1);
    return QDate(year, birthday.month(), birthday.day());
}

Calendar birthdayCalendar(const QList<QStringList>& rows, const QDateTime& stamp, int language)
{
    constexpr DataCategory kBirthdays = DataCategory::UlangTahun;
    icalerror_set_errors_are_fatal(0);
    const Component calendar = newCalendar();
    UidMaker uids;
    Calendar out;
    for (const QStringList& row : rows) {
        const QString name = valueOf(kBirthdays, row, "Nama");
        const QString stored = valueOf(kBirthdays, row, "TTL");
        const std::optional<core::StoredDate> date = core::StoredDate::parse(stored);
        if (!date) {
            out.leftOut.append(ImportMessage{kBadBirthday, {name, stored}});
            continue;
        }
        const QUuid uid = uids.make(joinedIdentity(core::descriptor(kBirthdays).table, {name, stored}));
        icalcomponent* event = newEvent(uid, stamp, kBirthdaySummary.in(language).arg(name));
        icalcomponent_add_property(event, icalproperty_new_dtstart(dateOf(date->date)));
        icalcomponent_add_property(event, icalproperty_new_rrule(yearlyOn(date->date)));
        icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
        addText(event, icalproperty_new_description, valueOf(kBirthdays, row, "Keterangan"));
        icalcomponent_add_component(calendar.get(), event);
        ++out.events;
    }
    out.text = calendarText(calendar.get());
    return out;
}

Calendar agendaCalendar(const QList<QStringList>& rows, const QDateTime& stamp, int language)
{
    constexpr DataCategory kAgenda = DataCategory::Agenda;
    icalerror_set_errors_are_fatal(0);
    const Component calendar = newCalendar();
    UidMaker uids;
    Calendar out;
    // The zones go before the events that name them.
    std::vector<Component> events;
    ZonesUsed zonesUsed{};
    for (const QStringList& row : rows) {
        const auto value = [&row](const char* name) { return valueOf(kAgenda, row, name); };
        const QString name = value("Nama_Agenda");
        const std::optional<core::StoredDate> date = core::StoredDate::parse(value("Tanggal"));
        if (!date || !date->hasYear) {
            out.leftOut.append(ImportMessage{kBadAgendaDate, {name, value("Tanggal")}});
            continue;
        }
        // The agenda's code identifies it; one without a code is known by all it holds.
        const QString code = value("Kode_Agenda");
        const QStringList identity = holdsNothing(code) ? row : QStringList{code};
        const QUuid uid = uids.make(joinedIdentity(core::descriptor(kAgenda).table, identity));
        icalcomponent* event = events.emplace_back(newEvent(uid, stamp, name)).get();

        QStringList description;
        if (!holdsNothing(value("Tema")))
            description << kTheme.in(language).arg(value("Tema").trimmed());
        if (!holdsNothing(value("Keterangan_Lain")))
            description << value("Keterangan_Lain").trimmed();
        const std::optional<StoredTime> start = parseStoredTime(value("Waktu_Mulai"));
        const std::optional<StoredTime> end = parseStoredTime(value("Waktu_Akhir"));
        if (start) {
            // A zone said at one end holds for the other.
            const IndonesianZone* startZone = start->zone ? start->zone : end ? end->zone : nullptr;
            icalcomponent_add_property(
                event, timed(icalproperty_new_dtstart, dateTimeOf(date->date, start->time), startZone, zonesUsed));
            if (end) {
                const IndonesianZone* endZone = end->zone ? end->zone : startZone;
                // An end before the start is a later day's (an evening into the night): the first
                // day on which the end's clock, in its zone, comes at or after the start. Across
                // zones that may be two days on: 23.00 WIB ends at 00.30 WIT a day and a half later,
                // never before it starts.
                const auto utcSeconds = [](const QTime& t, const IndonesianZone* z) {
                    return t.msecsSinceStartOfDay() / 1000 - (z ? z->offsetSeconds : 0);
                };
                constexpr int kDay = 24 * 3600;
                const int startSeconds = utcSeconds(start->time, startZone);
                int endSeconds = utcSeconds(end->time, endZone);
                QDate endDay = date->date;
                for (; endSeconds < startSeconds; endSeconds += kDay)
                    endDay = endDay.addDays(1);
                icalcomponent_add_property(
                    event, timed(icalproperty_new_dtend, dateTimeOf(endDay, end->time), endZone, zonesUsed));
            }
        } else {
            // A start that does not parse: the day.
            icalcomponent_add_property(event, icalproperty_new_dtstart(dateOf(date->date)));
            icalcomponent_add_property(event, icalproperty_new_dtend(dateOf(date->date.addDays(1))));
        }
        // A time that does not parse is kept in words, as it was typed, with the other one.
        const bool startLost = !start && !holdsNothing(value("Waktu_Mulai"));
        const bool endLost = !end && !holdsNothing(value("Waktu_Akhir"));
        if (startLost || endLost)
            description << kTimes.in(language).arg(value("Waktu_Mulai").trimmed(), value("Waktu_Akhir").trimmed());
        addText(event, icalproperty_new_location, value("Tempat"));
        addText(event, icalproperty_new_description, description.join(u'\n'));
        ++out.events;
    }
    for (std::size_t z = 0; z < std::size(kZones); ++z)
        if (zonesUsed[z])
            icalcomponent_add_component(calendar.get(), timezoneOf(kZones[z]).release());
    for (Component& event : events)
        icalcomponent_add_component(calendar.get(), event.release());
    out.text = calendarText(calendar.get());
    return out;
}

} // namespace transfer
