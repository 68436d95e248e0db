// A record's fields of its own and its files, as the data layer keeps them: written and read back
// in order, held to their bounds with nothing written past one, and refused when a sealed value
// does not open.
#include "crypto/Secrets.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/RecordExtras.h"
#include "db/RecordPast.h"
#include "db/Recordset.h"
#include "support/ScratchFtpRecords.h"

#include <QTest>
#include <memory>

using db::Database;

namespace {
const QString kFtp = testsupport::kScratchFtp;
constexpr qint64 kMiB = 1024 * 1024;

// A field as a line: "name=value", " (rahasia)" for a secret, then its earlier values
// " [value@ms, ...]" when it keeps any.
QStringList fieldLines(const QList<db::CustomField>& fields)
{
    QStringList lines;
    for (const db::CustomField& f : fields) {
        QString line = f.name + u'=' + f.value + (f.secret ? QStringLiteral(" (rahasia)") : QString());
        QStringList past;
        for (const db::PastFieldValue& p : f.history)
            past << QStringLiteral("%1@%2").arg(p.value).arg(p.replacedMs);
        if (!past.isEmpty())
            line += QStringLiteral(" [%1]").arg(past.join(QStringLiteral(", ")));
        lines << line;
    }
    return lines;
}

// "name,size,added:bytes" of each of the record's files, in order.
QStringList fileLines(const Database& database, const db::RecordId& id)
{
    QStringList lines;
    for (const db::Attachment& a : db::attachments(database, id))
        lines << QStringLiteral("%1,%2,%3:%4")
                     .arg(a.name)
                     .arg(a.size)
                     .arg(a.addedMs)
                     .arg(QString::fromLatin1(db::attachmentBytes(database, id, a.row)));
    return lines;
}

db::Attachment newFile(const QString& name, const QByteArray& bytes, qint64 addedMs = 1000)
{
    return {0, name, bytes.size(), addedMs, bytes};
}

// The earlier values "v@t" of a row's column, as a list.
QList<db::PastFieldValue> history(const QStringList& entries)
{
    QList<db::PastFieldValue> out;
    for (const QString& e : entries)
        out.append({e.section(u'@', 0, 0), e.section(u'@', 1).toLongLong()});
    return out;
}

QString problemName(db::FieldProblem p)
{
    switch (p) {
    case db::FieldProblem::None: return QStringLiteral("none");
    case db::FieldProblem::NameEmpty: return QStringLiteral("name empty");
    case db::FieldProblem::NameTooLong: return QStringLiteral("name too long");
    case db::FieldProblem::ValueTooLong: return QStringLiteral("value too long");
    case db::FieldProblem::NameTaken: return QStringLiteral("name taken");
    }
    return {};
}

QString problemName(db::AttachmentProblem p)
{
    switch (p) {
    case db::AttachmentProblem::None: return QStringLiteral("none");
    case db::AttachmentProblem::NameEmpty: return QStringLiteral("name empty");
    case db::AttachmentProblem::NameTooLong: return QStringLiteral("name too long");
    case db::AttachmentProblem::FileTooLarge: return QStringLiteral("file too large");
    case db::AttachmentProblem::RecordTooLarge: return QStringLiteral("record too large");
    case db::AttachmentProblem::TooMany: return QStringLiteral("too many");
    }
    return {};
}

std::shared_ptr<const crypto::RecordKey> otherKey()
{
    static const std::shared_ptr<const crypto::RecordKey> key = std::make_shared<const crypto::RecordKey>(
        crypto::RecordKey::fromBytes(QByteArray(int(crypto::RecordKey::kSize), '\x3c')));
    return key;
}
} // namespace

class TestRecordExtras : public QObject {
    Q_OBJECT
    std::unique_ptr<testsupport::ScratchFtpRecords> scratch;
    Database database;

    db::RecordId idOf(const QString& host)
    {
        db::Recordset& records = *scratch->records;
        records.refresh();
        if (!records.find(0, host))
            return {};
        return db::recordFacts(database, kFtp, records.rowidAt(records.position()))->id;
    }

    // Sets `column` of every row of `table` to `stored`, as a damaged or forged file would hold it.
    void store(const QString& table, const QString& column, const QString& stored)
    {
        db::Statement write = database.prepare(QStringLiteral("UPDATE %1 SET %2 = ?1").arg(table, column));
        write.bind(1, stored);
        write.step();
    }

private slots:
    void init()
    {
        scratch = std::make_unique<testsupport::ScratchFtpRecords>(
            std::initializer_list<const char*>{"ftp.satu.id", "ftp.dua.id"});
        database = scratch->database;
    }
    void cleanup()
    {
        database.close();
        scratch.reset();
    }

    // The fields come back in their order, names trimmed, each value as typed (an empty one and
    // one that starts with the mark the table puts before it too); a clear field keeps no earlier
    // values; a second write replaces the record's fields whole and leaves the other record's.
    void fieldsAreReadBackInOrder()
    {
        const db::RecordId satu = idOf("ftp.satu.id");
        const db::RecordId dua = idOf("ftp.dua.id");
        db::writeCustomFields(database, dua, {{"Nomor Nasabah", "0042", false, {}}});
        db::writeCustomFields(database, satu,
                              {{"  PIN kartu ", "1234", true, history({"0000@5", "9999@3"})},
                               {"Kosong", "", false, {}},
                               {"Rumus", "=a=b", false, history({"lama@7"})},
                               {"Kunci SSH", "baris 1\nbaris 2", true, {}}});
        QCOMPARE(fieldLines(db::customFields(database, satu)),
                 QStringList({"PIN kartu=1234 (rahasia) [0000@5, 9999@3]", "Kosong=", "Rumus==a=b",
                              "Kunci SSH=baris 1\nbaris 2 (rahasia)"}));
        db::Statement stored = database.prepare(QStringLiteral("SELECT Nama, Nilai, Riwayat FROM tbIsianTambahan"));
        while (stored.step())
            for (int c = 0; c < 3; ++c)
                QVERIFY(crypto::looksEncrypted(stored.text(c)));

        db::writeCustomFields(database, satu, {{"Kosong", "isi", false, {}}});
        QCOMPARE(fieldLines(db::customFields(database, satu)), QStringList{"Kosong=isi"});
        QCOMPARE(fieldLines(db::customFields(database, dua)), QStringList{"Nomor Nasabah=0042"});
        db::writeCustomFields(database, satu, {});
        QCOMPARE(fieldLines(db::customFields(database, satu)), QStringList());
    }

    // A value replaced: a secret keeps the one it had first among its earlier values (newest
    // first, one of each, at most ten); a clear field keeps none.
    void aReplacedValueGoesToTheHistory_data()
    {
        QTest::addColumn<bool>("secret");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("a secret's value goes first")
            << true << "b" << QStringList{"a@1"} << "c" << QStringList{"b@100", "a@1"};
        QTest::newRow("the same value again") << true << "b" << QStringList{"a@1"} << "b" << QStringList{"a@1"};
        QTest::newRow("a value kept before moves to the front")
            << true << "a" << QStringList{"b@2", "a@1"} << "c" << QStringList{"a@100", "b@2"};
        QTest::newRow("an empty value is not kept") << true << "" << QStringList{"a@1"} << "x" << QStringList{"a@1"};
        QTest::newRow("the oldest goes past ten")
            << true << "k" << QStringList{"j@10", "i@9", "h@8", "g@7", "f@6", "e@5", "d@4", "c@3", "b@2", "a@1"}
            << "l" << QStringList{"k@100", "j@10", "i@9", "h@8", "g@7", "f@6", "e@5", "d@4", "c@3", "b@2"};
        QTest::newRow("a clear field keeps none") << false << "b" << QStringList{"a@1"} << "c" << QStringList();
    }
    void aReplacedValueGoesToTheHistory()
    {
        QFETCH(bool, secret);
        QFETCH(QString, value);
        QFETCH(QStringList, before);
        QFETCH(QString, next);
        QFETCH(QStringList, after);
        const db::CustomField field = db::withValue({"PIN", value, secret, history(before)}, next, 100);
        QCOMPARE(field.value, next);
        QStringList past;
        for (const db::PastFieldValue& p : field.history)
            past << QStringLiteral("%1@%2").arg(p.value).arg(p.replacedMs);
        QCOMPARE(past, after);
    }

    // A record's fields: `count` of them, the last named `name` with a value of `valueLength`
    // characters, the first named `first`. Its problem is as listed, and a write keeps them only
    // when nothing is wrong; a refused one leaves the record's fields as they were.
    void fieldsAreHeldToTheirBounds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("valueLength");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<bool>("written");
        const QString isian = "isian-0";
        QTest::newRow("a name of 64 characters") << QString(64, u'n') << 1 << 1 << isian << "none" << true;
        QTest::newRow("a name of 65 characters") << QString(65, u'n') << 1 << 1 << isian << "name too long" << false;
        QTest::newRow("a name of 64 characters and spaces around")
            << "  " + QString(64, u'n') + " " << 1 << 1 << isian << "none" << true;
        QTest::newRow("a name of spaces") << "   " << 1 << 1 << isian << "name empty" << false;
        QTest::newRow("a value of 4096 characters") << "PIN" << 4096 << 1 << isian << "none" << true;
        QTest::newRow("a value of 4097 characters") << "PIN" << 4097 << 1 << isian << "value too long" << false;
        QTest::newRow("100 fields") << "PIN" << 1 << 100 << isian << "none" << true;
        QTest::newRow("101 fields") << "PIN" << 1 << 101 << isian << "none" << false;
        QTest::newRow("a name taken, case and spaces aside") << "PIN" << 1 << 2 << " pin " << "name taken" << false;
    }
    void fieldsAreHeldToTheirBounds()
    {
        QFETCH(QString, name);
        QFETCH(int, valueLength);
        QFETCH(int, count);
        QFETCH(QString, first);
        QFETCH(QString, problem);
        QFETCH(bool, written);
        QList<db::CustomField> fields;
        for (int f = 0; f + 1 < count; ++f)
            fields.append({f == 0 ? first : QStringLiteral("isian-%1").arg(f), "v", false, {}});
        fields.append({name, QString(valueLength, u'v'), true, {}});
        QCOMPARE(problemName(db::fieldProblem(fields, fields.size() - 1)), problem);

        const db::RecordId id = idOf("ftp.satu.id");
        db::writeCustomFields(database, id, {{"Lama", "tetap", false, {}}});
        if (written) {
            db::writeCustomFields(database, id, fields);
            const QList<db::CustomField> read = db::customFields(database, id);
            QCOMPARE(read.size(), qsizetype(count));
            QCOMPARE(read.last().name, name.trimmed());
            QCOMPARE(read.last().value.size(), qsizetype(valueLength));
        } else {
            QVERIFY_THROWS_EXCEPTION(db::Error, db::writeCustomFields(database, id, fields));
            QCOMPARE(fieldLines(db::customFields(database, id)), QStringList{"Lama=tetap"});
        }
    }

    // A file of `size` bytes named `name` added to `files` files already there (each of
    // `eachSize` bytes).
    void aFileToAddIsHeldToTheBounds_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<qint64>("eachSize");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("problem");
        QTest::newRow("16 MiB") << 0 << qint64(0) << "scan.pdf" << 16 * kMiB << "none";
        QTest::newRow("a byte over 16 MiB") << 0 << qint64(0) << "scan.pdf" << 16 * kMiB + 1 << "file too large";
        QTest::newRow("an empty file") << 0 << qint64(0) << "kosong.txt" << qint64(0) << "none";
        QTest::newRow("a name of 255 characters") << 0 << qint64(0) << QString(255, u'n') << qint64(1) << "none";
        QTest::newRow("a name of 256 characters")
            << 0 << qint64(0) << QString(256, u'n') << qint64(1) << "name too long";
        QTest::newRow("a name of spaces") << 0 << qint64(0) << "  " << qint64(1) << "name empty";
        QTest::newRow("the 100th file") << 99 << qint64(1) << "a.txt" << qint64(1) << "none";
        QTest::newRow("the 101st file") << 100 << qint64(1) << "a.txt" << qint64(1) << "too many";
        QTest::newRow("up to 64 MiB a record") << 3 << 16 * kMiB << "a.bin" << 16 * kMiB << "none";
        QTest::newRow("a byte over 64 MiB a record") << 4 << 16 * kMiB << "a.bin" << qint64(1) << "record too large";
    }
    void aFileToAddIsHeldToTheBounds()
    {
        QFETCH(int, files);
        QFETCH(qint64, eachSize);
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(QString, problem);
        QList<db::Attachment> list;
        for (int f = 0; f < files; ++f)
            list.append({f + 1, QStringLiteral("f%1").arg(f), eachSize, 0, {}});
        QCOMPARE(problemName(db::attachmentProblem(list, name, size)), problem);
    }

    // Files reordered, one removed, one added: the stored ones keep their bytes as sealed, the
    // removed one's row goes, an empty file comes back empty; a second record's stay its own.
    void filesAreReorderedAndRemovedKeepingTheirBytes()
    {
        const db::RecordId satu = idOf("ftp.satu.id");
        const db::RecordId dua = idOf("ftp.dua.id");
        db::writeAttachments(database, dua, {newFile("dua.txt", "milik dua")});
        db::writeAttachments(
            database, satu,
            {newFile(" a.txt ", "isi a", 1001), newFile("b.txt", "isi b", 1002), newFile("c.txt", "isi c", 1003)});
        QCOMPARE(fileLines(database, satu),
                 QStringList({"a.txt,5,1001:isi a", "b.txt,5,1002:isi b", "c.txt,5,1003:isi c"}));
        db::Statement sealed = database.prepare(QStringLiteral("SELECT Nama, Isi FROM tbLampiran"));
        while (sealed.step())
            for (int c = 0; c < 2; ++c)
                QVERIFY(crypto::looksEncrypted(sealed.text(c)));
        const QList<db::Attachment> stored = db::attachments(database, satu);
        const auto sealedBytes = [this](qint64 row) {
            db::Statement read = database.prepare(QStringLiteral("SELECT Isi FROM tbLampiran WHERE rowid = ?1"));
            read.bindInt(1, row);
            return read.step() ? read.text(0) : QString();
        };
        const QString sealedC = sealedBytes(stored[2].row);

        db::writeAttachments(database, satu, {stored[2], newFile("kosong.txt", {}, 1004), stored[0]});
        QCOMPARE(fileLines(database, satu),
                 QStringList({"c.txt,5,1003:isi c", "kosong.txt,0,1004:", "a.txt,5,1001:isi a"}));
        QCOMPARE(sealedBytes(stored[2].row), sealedC);
        QVERIFY_THROWS_EXCEPTION(db::Error, db::attachmentBytes(database, satu, stored[1].row));
        QCOMPARE(db::extraCountsOf(database, satu).attachments, 3);
        QCOMPARE(fileLines(database, dua), QStringList{"dua.txt,9,1000:milik dua"});

        db::writeAttachments(database, satu, {});
        QCOMPARE(fileLines(database, satu), QStringList());
        QCOMPARE(fileLines(database, dua), QStringList{"dua.txt,9,1000:milik dua"});
    }

    // What a write refuses, the record's files left as they were: more files than a record keeps,
    // a file over its bound, a record's files over theirs (the stored ones counted as stored), a
    // stored file of another record, one listed twice, a name the table would not keep.
    void aRefusedWriteOfFilesLeavesThemAsTheyWere_data()
    {
        QTest::addColumn<QString>("list");
        QTest::newRow("101 files") << "101 new";
        QTest::newRow("a byte over 16 MiB") << "too large";
        QTest::newRow("a byte over 64 MiB a record") << "over the record";
        QTest::newRow("another record's file") << "other record";
        QTest::newRow("a stored file twice") << "twice";
        QTest::newRow("a name of 256 characters") << "long name";
        QTest::newRow("a name of spaces") << "no name";
    }
    void aRefusedWriteOfFilesLeavesThemAsTheyWere()
    {
        QFETCH(QString, list);
        const db::RecordId satu = idOf("ftp.satu.id");
        const db::RecordId dua = idOf("ftp.dua.id");
        db::writeAttachments(database, dua, {newFile("dua.txt", "milik dua")});
        db::writeAttachments(database, satu,
                             {newFile("a.txt", "isi a"), newFile("b.txt", "isi b"), newFile("c.txt", "isi c"),
                              newFile("d.txt", "isi d")});
        QList<db::Attachment> files = db::attachments(database, satu);
        if (list == "101 new") {
            files.clear();
            for (int f = 0; f < 101; ++f)
                files.append(newFile(QStringLiteral("%1.txt").arg(f), "x"));
        } else if (list == "too large") {
            files.append(newFile("besar.bin", QByteArray(16 * kMiB + 1, 'x')));
        } else if (list == "over the record") {
            // Four files the table says are of 16 MiB each (their bytes are not read for it), and
            // one byte more; the sizes the caller hands over count for nothing.
            store("tbLampiran", "Ukuran", QString::number(16 * kMiB));
            for (db::Attachment& f : files)
                f.size = 1;
            files.append(newFile("e.txt", "e"));
        } else if (list == "other record") {
            files.append(db::attachments(database, dua).first());
        } else if (list == "twice") {
            files.append(files.first());
        } else if (list == "long name") {
            files.append(newFile(QString(256, u'n'), "x"));
        } else if (list == "no name") {
            files.prepend(newFile("  ", "x"));
        }
        const auto stored = [this] {
            db::Statement rows = database.prepare(QStringLiteral(
                "SELECT group_concat(rowid || ' ' || Urutan || ' ' || Ukuran || ' ' || Isi) FROM tbLampiran"));
            return rows.step() ? rows.text(0) : QString();
        };
        const QString before = stored();
        QVERIFY_THROWS_EXCEPTION(db::Error, db::writeAttachments(database, satu, files));
        QCOMPARE(stored(), before);
    }

    // How many fields and files each record of a category holds; a record in the bin is not
    // counted, nor one with none.
    void theRecordsExtrasAreCounted()
    {
        scratch->records->addNew(testsupport::ftpRecord("ftp.tiga.id"));
        const db::RecordId satu = idOf("ftp.satu.id");
        const db::RecordId dua = idOf("ftp.dua.id");
        const db::RecordId tiga = idOf("ftp.tiga.id");
        db::writeCustomFields(database, satu, {{"A", "1", false, {}}, {"B", "2", true, {}}});
        db::writeAttachments(database, satu, {newFile("a.txt", "a")});
        db::writeAttachments(database, dua, {newFile("a.txt", "a"), newFile("b.txt", "b")});
        db::writeCustomFields(database, tiga, {{"A", "1", false, {}}});
        QVERIFY(scratch->records->find(0, "ftp.tiga.id"));
        scratch->records->deleteCurrent();

        QStringList counts;
        for (const auto& [id, c] : db::extraCounts(database))
            counts << QStringLiteral("%1: %2 %3")
                          .arg(id == satu ? "satu" : id == dua ? "dua" : "other")
                          .arg(c.fields)
                          .arg(c.attachments);
        counts.sort();
        QCOMPARE(counts, QStringList({"dua: 0 2", "satu: 2 1"}));
        QCOMPARE(db::extraCountsOf(database, satu).fields, 2);
        QCOMPARE(db::extraCountsOf(database, satu).attachments, 1);
    }

    // A sealed value that does not open as the table's (sealed under another key, for another
    // place, without the mark before a value, or not what the column holds) stops the read.
    void aValueThatDoesNotOpenIsAnError_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("clear"); // sealed as the column's own
        QTest::addColumn<bool>("otherKey");
        QTest::addColumn<QString>("place"); // the column it is sealed for, when not its own
        QTest::newRow("a name under another key") << "tbIsianTambahan" << "Nama" << "PIN" << true << "";
        QTest::newRow("a value under another key") << "tbIsianTambahan" << "Nilai" << "=1234" << true << "";
        QTest::newRow("a value sealed as a name") << "tbIsianTambahan" << "Nilai" << "=1234" << false << "Nama";
        QTest::newRow("a value without its mark") << "tbIsianTambahan" << "Nilai" << "1234" << false << "";
        QTest::newRow("earlier values that are no list") << "tbIsianTambahan" << "Riwayat" << "{}" << false << "";
        QTest::newRow("earlier values of another shape")
            << "tbIsianTambahan" << "Riwayat" << "[{\"v\":1,\"t\":2}]" << false << "";
        QTest::newRow("eleven earlier values")
            << "tbIsianTambahan" << "Riwayat" << "[" + QStringList(11, "{\"v\":\"a\",\"t\":1}").join(u',') + "]"
            << false << "";
        QTest::newRow("a file's name under another key") << "tbLampiran" << "Nama" << "a.txt" << true << "";
        QTest::newRow("a file's bytes under another key") << "tbLampiran" << "Isi" << "=aXNp" << true << "";
        QTest::newRow("a file's bytes without their mark") << "tbLampiran" << "Isi" << "aXNp" << false << "";
        QTest::newRow("a file's bytes not in base64") << "tbLampiran" << "Isi" << "=a*Np" << false << "";
        QTest::newRow("a file's bytes in clear") << "tbLampiran" << "Isi" << "" << false << "";
    }
    void aValueThatDoesNotOpenIsAnError()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, clear);
        QFETCH(bool, otherKey);
        QFETCH(QString, place);
        const db::RecordId id = idOf("ftp.satu.id");
        db::writeCustomFields(database, id, {{"PIN", "1234", true, {}}});
        db::writeAttachments(database, id, {newFile("a.txt", "isi")});
        QCOMPARE(fieldLines(db::customFields(database, id)), QStringList{"PIN=1234 (rahasia)"});
        QCOMPARE(fileLines(database, id), QStringList{"a.txt,3,1000:isi"});
        const crypto::RecordKey& key = otherKey ? *::otherKey() : *database.recordKey();
        store(table, column,
              clear.isEmpty() ? QStringLiteral("=aXNp")
                              : crypto::encryptField(key, table, place.isEmpty() ? column : place, clear));
        if (table == "tbIsianTambahan")
            QVERIFY_THROWS_EXCEPTION(db::Error, db::customFields(database, id));
        else
            QVERIFY_THROWS_EXCEPTION(db::Error, fileLines(database, id));
    }
};

QTEST_GUILESS_MAIN(TestRecordExtras)
#include "tst_recordextras.moc"
