// The column lists of the sort, search and one-column-view dialogs: one item per column of the
// category's table, in the table's order, so a list position is a column index.

#include "common/ColumnListBox.h"
#include "db/Schema.h"

#include <QComboBox>
#include <QTest>

using core::DataCategory;

// Checks the column choices of the ten categories against two sources: the table schema, for names
// and order, and literal texts, for what a list shows. Each data-driven test is a pair: the _data
// method fills a table of rows, then its partner runs once per row and fetches the values by
// column name. The schema lookup relies on the category tables having been installed before the
// first test. Other tests follow the texts from core into a real combo box, including a refill and
// an emptying. The metatype declaration lets a DataCategory travel as a value in those data
// tables.
Q_DECLARE_METATYPE(core::DataCategory)

class TestCategoryColumnList : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once, ahead of every test function, so the tables are in place when
    // db::findTable() is asked for them. Installing them inside one test would make the others
    // depend on the order they run in.
    void initTestCase() { core::installCategoryTables(); }

    // Pairs each category with the name of its table, spelled out here rather than asked of core,
    // so that a category tied to another table fails. A new category needs a row of its own to be
    // covered.
    void listIsTheTablesColumnsInOrder_data()
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<QString>("table");
        QTest::newRow("IdentitasPribadi") << DataCategory::IdentitasPribadi << "tbIdentitasPribadi";
        QTest::newRow("BukuAlamat") << DataCategory::BukuAlamat << "tbBukuAlamat";
        QTest::newRow("UlangTahun") << DataCategory::UlangTahun << "tbUlangTahun";
        QTest::newRow("Agenda") << DataCategory::Agenda << "tbAgenda";
        QTest::newRow("RegistrasiSoftware") << DataCategory::RegistrasiSoftware << "tbRegistrasiSoftware";
        QTest::newRow("JejaringSosial") << DataCategory::JejaringSosial << "tbJejaringSosial";
        QTest::newRow("ElectronicMail") << DataCategory::ElectronicMail << "tbElectronicMail";
        QTest::newRow("ForumInternet") << DataCategory::ForumInternet << "tbForumInternet";
        QTest::newRow("FTP") << DataCategory::FTP << "tbFTP";
        QTest::newRow("Blogging") << DataCategory::Blogging << "tbBlogging";
    }
    // Takes the category's column list from core and the schema from db and requires them to agree
    // name by name. Dialogs hand over a position and get a column back, so a column added to one
    // side only, or two swapped, would make a choice act on a different column.
    void listIsTheTablesColumnsInOrder()
    {
        QFETCH(DataCategory, category);
        QFETCH(QString, table);
        QCOMPARE(core::columnListTable(category), table);
        const db::TableSchema* schema = db::findTable(table);
        // QVERIFY leaves the function on failure, so a table name the schema does not know ends
        // the row here, before the pointer is used below.
        QVERIFY(schema);

        // Gathers the names in list order, to compare the whole sequence at once: a failure then
        // shows a missing, extra or misplaced column alike.
        QStringList columns;
        for (const core::TableColumn& c : core::categoryColumnList(category)) {
            columns << QString::fromLatin1(c.column);
            // The separator belongs to the label, not to the column name: "Nama_Jejaring" followed
            // by " / Social Name" gives the item "Nama_Jejaring / Social Name". A label without it
            // would run into the name.
            QVERIFY2(QByteArray(c.label).startsWith(" / "), c.label);
        }
        // This must come before the loop: once both lists are known to be equal, an index valid
        // for columns is also valid for schema->columns.
        QCOMPARE(columns, schema->columns);
        // columnAt() is the way back from a position to a column, so it is tried for each position
        // and not just the first and last.
        for (int i = 0; i < columns.size(); ++i)
            QCOMPARE(core::columnAt(category, i), schema->columns[i]);
        // One past the end is the nearest position without a column. For UlangTahun, with its 3
        // columns at 0 to 2, this asks for 3 and must get an empty name.
        QCOMPARE(core::columnAt(category, int(columns.size())), QString());
        // -1 is what a QComboBox gives as its current index when nothing is selected, so a dialog
        // can pass it on unchecked and must get an empty name, not a column.
        QCOMPARE(core::columnAt(category, -1), QString());
    }

    // Samples single items by position. Where the full lists further down show that something
    // differs, a row here names the very item, such as "ftp password".
    void itemText_data()
    {
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        // Positions count from 0, so this is the first item of its list.
        QTest::newRow("first social") << DataCategory::JejaringSosial << 0 << "Nama_Jejaring / Social Name";
        QTest::newRow("identity website") << DataCategory::IdentitasPribadi << 12 << "Website / Website";
        // 22 is the last position of the 23 identity columns. It moves if a column is added or
        // removed anywhere before it.
        QTest::newRow("identity last") << DataCategory::IdentitasPribadi << 22 << "Keterangan / Description";
        QTest::newRow("identity town") << DataCategory::IdentitasPribadi << 15 << "Kota_Sekarang / Town is Now";
        // The password is at position 3 in the social, mail, forum and blog lists, but at 5 in the
        // FTP one, where the host and port come first. Code that needs the password's column
        // cannot use one fixed position for all of them.
        QTest::newRow("social password") << DataCategory::JejaringSosial << 3 << "Password / Password";
        QTest::newRow("mail password") << DataCategory::ElectronicMail << 3 << "Password / Password";
        QTest::newRow("mail answer") << DataCategory::ElectronicMail << 5 << "Jawaban_Pertanyaan / Security Answer";
        QTest::newRow("forum password") << DataCategory::ForumInternet << 3 << "Password / Password";
        QTest::newRow("forum nick") << DataCategory::ForumInternet << 5 << "NickName / NickName";
        QTest::newRow("ftp password") << DataCategory::FTP << 5 << "Password / Password";
        QTest::newRow("ftp mail") << DataCategory::FTP << 4 << "Alamat_Email / E-Mail";
        QTest::newRow("blog password") << DataCategory::Blogging << 3 << "Password / Password";
        QTest::newRow("blog provider") << DataCategory::Blogging << 0 << "Nama_Penyedia_Blog / Blogs Name Provider";
        QTest::newRow("agenda theme") << DataCategory::Agenda << 2 << "Tema / Thema";
        QTest::newRow("agenda other") << DataCategory::Agenda << 7 << "Keterangan_Lain / Other Decsription";
        QTest::newRow("software user") << DataCategory::RegistrasiSoftware << 3 << "Username / UserName";
        QTest::newRow("software key") << DataCategory::RegistrasiSoftware << 4 << "Serial_Key / Serial-Key";
        QTest::newRow("address nick") << DataCategory::BukuAlamat << 1 << "Nama_Panggilan / Nick Name";
        QTest::newRow("address mail") << DataCategory::BukuAlamat << 6 << "Alamat_EMail / Mail Address";
    }
    // Looks up one item text by its position in the category's list.
    void itemText()
    {
        QFETCH(DataCategory, category);
        QFETCH(int, position);
        QFETCH(QString, text);
        // value() gives an empty string for a position outside the list, where operator[] would
        // assert. A list that is too short therefore fails as a plain mismatch with both texts
        // printed.
        QCOMPARE(core::columnChoiceTexts(category).value(position), text);
    }

    // Every item of the ten lists, as the users know them: their own spellings ("Decsription",
    // "Thema", "Town is Now"), and like columns with unlike labels ("UserName" / "User Name",
    // "E_Mail Address" / "E-Mail" / "Mail Address"). A filled list shows exactly these.
    void everyItemOfEveryList_data()
    {
        // The expected items form one QStringList per row, so order and count are checked along
        // with the spelling. Comparison is exact: case, underscores and hyphens all matter.
        QTest::addColumn<DataCategory>("category");
        QTest::addColumn<QStringList>("items");
        // The longest list, 23 items. Place, day, month and year of birth are four separate
        // choices here, although the category's listing shows them joined in one column.
        QTest::newRow("IdentitasPribadi") << DataCategory::IdentitasPribadi
                                          << QStringList{"Nama_Lengkap / Original Name",
                                                         "Nama_Panggilan / Nick Name",
                                                         "TempatLahir / Place Born",
                                                         "TanggalLahir / Date of Born",
                                                         "BulanLahir / Month of Born",
                                                         "TahunLahir / Year of Born",
                                                         "Jenis_Kelamin / Gender",
                                                         "Agama / Religion",
                                                         "Golongan_Darah / Blood Type",
                                                         "Pekerjaan / Jobs",
                                                         "Alamat_Rumah / Home Address",
                                                         "E_Mail / Mail Address",
                                                         "Website / Website",
                                                         "Nomor_Telepon / Phone Number",
                                                         "Kota_Asal / Home Town",
                                                         "Kota_Sekarang / Town is Now",
                                                         "Kode_Pos / ZIP Code",
                                                         "Provinsi / Province",
                                                         "Kewarganegaraan / Citizenship",
                                                         "Status_Pendidikan / Education Status",
                                                         "Status_Hubungan / Relationship Status",
                                                         "Hobby / Hobby",
                                                         "Keterangan / Description"};
        QTest::newRow("BukuAlamat") << DataCategory::BukuAlamat
                                    << QStringList{"Nama_Kontak / Contact Name",
                                                   "Nama_Panggilan / Nick Name",
                                                   "Nomor_Telepon_Pribadi / Private Phone",
                                                   "Nomor_Telepon_Rumah / Home Phone",
                                                   "Nomor_Telepon_Kantor / Office Phone",
                                                   "Fax / Fax",
                                                   "Alamat_EMail / Mail Address",
                                                   "Website / Website",
                                                   "ZIP_Postal_Code / ZIP Postal Code",
                                                   "Alamat_Rumah / Home Address",
                                                   "Keterangan / Description"};
        // The shortest list, which the fill() test uses too: a change to these three items has to
        // be made in both places.
        QTest::newRow("UlangTahun") << DataCategory::UlangTahun
                                    << QStringList{"Nama / Name", "TTL / Birthday", "Keterangan / Decsription"};
        QTest::newRow("Agenda") << DataCategory::Agenda << QStringList{"Kode_Agenda / Agenda's Code",
                                                                       "Nama_Agenda / Agenda's Name",
                                                                       "Tema / Thema",
                                                                       "Tanggal / Date",
                                                                       "Waktu_Mulai / Starting Time",
                                                                       "Waktu_Akhir / Ending Time",
                                                                       "Tempat / Place",
                                                                       "Keterangan_Lain / Other Decsription"};
        // The serial key is an ordinary choice, at position 4, and the user column's label is
        // "UserName" in one word, unlike the "User Name" of the account lists below.
        QTest::newRow("RegistrasiSoftware")
            << DataCategory::RegistrasiSoftware
            << QStringList{"Nama_Software / Software Name", "Kategori / Categories Name",
                           "Developer / Developer",         "Username / UserName",
                           "Serial_Key / Serial-Key",       "Jenis_Lisensi / License Type",
                           "Keterangan / Description"};
        // The password is among the choices here, whether or not a listing currently shows it:
        // these lists follow the table, not the listing.
        QTest::newRow("JejaringSosial") << DataCategory::JejaringSosial
                                        << QStringList{"Nama_Jejaring / Social Name",
                                                       "Nama_Pengguna / User Name",
                                                       "Alamat_Email / E_Mail Address",
                                                       "Password / Password",
                                                       "URL / URL",
                                                       "Pemilik_Akun / Account Owner",
                                                       "Tanggal / Date",
                                                       "Keterangan / Description"};
        QTest::newRow("ElectronicMail") << DataCategory::ElectronicMail
                                        << QStringList{"Nama_Server / Server Name",
                                                       "Nama_Pengguna / User Name",
                                                       "Alamat_Email / E_Mail Address",
                                                       "Password / Password",
                                                       "Pertanyaan_Rahasia / Security Question",
                                                       "Jawaban_Pertanyaan / Security Answer",
                                                       "URL / URL",
                                                       "Pemilik_Akun / Account Owner",
                                                       "Tanggal / Date",
                                                       "Keterangan / Description"};
        QTest::newRow("ForumInternet") << DataCategory::ForumInternet
                                       << QStringList{"Nama_Forum / Forum Name",
                                                      "Nama_Pengguna / User Name",
                                                      "Alamat_Email / E_Mail Address",
                                                      "Password / Password",
                                                      "Posisi / Position",
                                                      "NickName / NickName",
                                                      "URL / URL",
                                                      "Tanggal / Date",
                                                      "Keterangan / Description"};
        // Here Alamat_Email is labelled "E-Mail", while the social, mail and forum lists label a
        // column of the same name "E_Mail Address". Labels therefore cannot be looked up by column
        // name alone; the category counts too.
        QTest::newRow("FTP") << DataCategory::FTP
                             << QStringList{"Nama_Host / Host Name",
                                            "Port / Port",
                                            "Nama_Server / Server Name",
                                            "Nama_Pengguna / User Name",
                                            "Alamat_Email / E-Mail",
                                            "Password / Password",
                                            "Tanggal / Date",
                                            "Keterangan / Description"};
        // The address column is E_Mail here and not Alamat_Email, so this list cannot share its
        // column names with the other web accounts.
        QTest::newRow("Blogging") << DataCategory::Blogging
                                  << QStringList{"Nama_Penyedia_Blog / Blogs Name Provider",
                                                 "Nama_Pengguna / User Name",
                                                 "E_Mail / E-Mail",
                                                 "Password / Password",
                                                 "URL / URL",
                                                 "Tanggal / Date",
                                                 "Keterangan / Description"};
    }
    // Checks the same items twice, first as core composes them and then as the widget holds them.
    // If only the second comparison fails, the cause lies in fillColumnList() and not in the
    // texts.
    void everyItemOfEveryList()
    {
        QFETCH(DataCategory, category);
        QFETCH(QStringList, items);
        QCOMPARE(core::columnChoiceTexts(category), items);
        // A fresh box for each row, so that no items are left from the category before.
        QComboBox list;
        common::fillColumnList(list, category);
        QStringList shown;
        // Reads the texts back from the box itself, which would reveal items that were sorted,
        // dropped or added while filling.
        for (int i = 0; i < list.count(); ++i)
            shown << list.itemText(i);
        QCOMPARE(shown, items);
    }

    // Filling a list replaces what it held; with no category current it stays empty.
    void fill()
    {
        // Goes through three states on one box: a foreign item, a category's items, then no
        // category.
        QComboBox list;
        list.addItem("earlier");
        // The box held one item and UlangTahun has three, so a fill that only appended would give
        // a count of 4, with "earlier" still first.
        common::fillColumnList(list, DataCategory::UlangTahun);
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.itemText(0), QString("Nama / Name"));
        QCOMPARE(list.itemText(1), QString("TTL / Birthday"));
        QCOMPARE(list.itemText(2), QString("Keterangan / Decsription"));
        // The first item is current after a fill, so a dialog has a valid choice before the user
        // touches the list.
        QCOMPARE(list.currentIndex(), 0);

        // std::nullopt stands for no current category. The box is full at this point, so the call
        // has to clear it and not merely add nothing.
        common::fillColumnList(list, std::nullopt);
        QCOMPARE(list.count(), 0);
        // An empty box has no current item. Its -1 is the position for which columnAt() gives an
        // empty name.
        QCOMPARE(list.currentIndex(), -1);
    }
};

// The tests create combo boxes, which need a QApplication; QTEST_MAIN sets one up when the test is
// built with Qt Widgets. The .moc include after it is needed because the Q_OBJECT class is defined
// in a .cpp file.
QTEST_MAIN(TestCategoryColumnList)
#include "tst_categorycolumnlist.moc"
