// The contact-card reader: cards as the common writers make them, the malformed ones a person's
// file may hold, the rows they become, and random damage to all of them.
//
// The fuzz generator is seeded; the test prints the seed, and KTN_FUZZ_SEED replays it.

#include "support/FuzzRandom.h"
#include "transfer/ImportText.h"
#include "transfer/VCard.h"

#include <QRegularExpression>
#include <QTest>

using transfer::VCardContact;
using transfer::VCardFile;

namespace {

// Feeds contact-card text to transfer::readVCards and checks the cards, the problems and the rows
// that come back. Sample builders and small helpers make the input; each table slot ending in
// _data fills rows of input and expected output, and the slot of the same name reads one row per
// run and compares. Text goes straight to readVCards, except where bytes matter: there
// transfer::vCardText decodes them first and may throw ImportError. addressBookRow and birthdayRow
// then turn a read card into the rows compared. The last slot has no table and damages the samples
// at random, checking bounds and shapes instead of exact values.
QString crlf(QString text)
{
    // The input must hold bare line feeds: a text that already has CR LF would come out with CR CR
    // LF.
    return text.replace(u'\n', QStringLiteral("\r\n"));
}

// As a phone's contacts app exports them (3.0, CR LF).
QString googleCard()
{
    return crlf(QStringLiteral(R"(BEGIN:VCARD
VERSION:3.0
FN:Ayu Lestari
N:Lestari;Ayu;;;
NICKNAME:Ayu
EMAIL;TYPE=INTERNET;TYPE=HOME:ayu.lestari@example.com
EMAIL;TYPE=INTERNET;TYPE=WORK:ayu@work.example.com
TEL;TYPE=CELL:+62 812-3456-7890
TEL;TYPE=HOME:+62 21 555 0101
TEL;TYPE=WORK:+62 21 555 0202
TEL;TYPE=CELL:+62 813-0000-0000
ADR;TYPE=HOME:;;Jl. Merdeka No. 5;Bandung;Jawa Barat;40111;Indonesia
item1.URL:https\://www.example.com/ayu
item1.X-ABLabel:
NOTE:Teman kuliah\, angkatan 2003
BDAY:1985-03-07
CATEGORIES:myContacts
END:VCARD
)"));
}

// As a phone's own address book exports them: groups, a year left out, a folded picture.
QString iosCard()
{
    return crlf(QStringLiteral(R"(BEGIN:VCARD
VERSION:3.0
PRODID:-//Example Inc.//Phone OS 17.0//EN
N:Appleseed;Budi;;;
FN:Budi Appleseed
ORG:Example Corp;
item1.EMAIL;type=INTERNET;type=pref:budi@example.com
item2.EMAIL;type=INTERNET:budi.work@example.com
TEL;type=CELL;type=VOICE;type=pref:+1 (555) 010-1234
TEL;type=WORK;type=VOICE:+1 (555) 010-5678
TEL;type=WORK;type=FAX:+1 (555) 010-9999
item3.ADR;type=HOME;type=pref:;;1 Infinite Loop\nSuite 5;Cupertino;CA;95014;United States
item3.X-ABADR:us
item4.URL;type=pref:https://budi.example.com
item4.X-ABLabel:_$!<HomePage>!$_
BDAY;X-APPLE-OMIT-YEAR=1604:1604-11-20
PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAMCAgICAgMCAgIDAwMDBAYEBAQEBAgGBgUGBgUH
 BwYHBwYIChAKCAkJCAoNCgkJDBAPEA0OEQ4MDRENERITExMTDhEVFhUSFhASExL/2wBDAQMDAwQE
 BAgEBAgSDAkMEhISEhISEhISEhISEhISEhISEhISEhISEhISEhISEhISEhISEhISEhISEhL/wAAR
END:VCARD
)"));
}

// As an older phone exports them (2.1): quoted-printable UTF-8 with soft line breaks, bare types,
// a base64 picture ended by an empty line.
QString androidCard()
{
    // The second half of FN starts in the first column and has no colon: only the "=" at the end
    // of the line before ties it to the value. The NOTE's second half starts with a blank that
    // belongs to the text. Taking either for a line of its own would be an error, and dropping the
    // blank would join two words. The card is 17 lines long.
    return crlf(QStringLiteral(R"(BEGIN:VCARD
VERSION:2.1
N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Wijaya;D=C3=A9wi;;;
FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:D=C3=A9wi =
Wijaya
TEL;CELL:0812-555-0303
TEL;HOME;VOICE:022-555-0404
TEL;WORK;FAX:022-555-0505
EMAIL;HOME:dewi@example.com
ADR;HOME;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;Jl. Asia Afrika No. 8=0AGedung =C3=89;Bandung;;40112;Indonesia
NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Catatan yang dipotong menjadi beberapa baris=
 dan disambung kembali=0D=0ABaris kedua
BDAY:19900214
PHOTO;ENCODING=BASE64;JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAMCAgICAgMCAgIDAwMDBAYEBAQEBAgGBgUGBgUH
 BwYHBwYIChAKCAkJCAoNCgkJDBAPEA0OEQ4MDRENERITExMTDhEVFhUSFhASExL/

END:VCARD
)"));
}

// As a mail program exports them (4.0): quoted parameters, tel: addresses, a work address before
// the home one.
QString thunderbirdCard()
{
    // The quoted LABEL values hold ":" and ";", so the reader has to respect the quotes when it
    // looks for the end of a parameter and the start of the value. Cutting at the first colon
    // would make "Jl. Pemuda 1" part of the address. This sample keeps bare line feeds, unlike the
    // other three.
    return QStringLiteral(R"(BEGIN:VCARD
VERSION:4.0
PRODID:-//Example.org//NONSGML Mail Contact//EN
N:Santoso;Eko;;Dr.;
FN:Dr. Eko Santoso
NICKNAME:Eko,Santo
EMAIL;PREF=1:eko@example.com
EMAIL:eko.other@example.com
TEL;TYPE=work;VALUE=TEXT:+62 31 555 0606
TEL;TYPE="cell,voice";VALUE=URI:tel:+62-813-555-0707
TEL;TYPE=home,fax:+62 31 555 0808
ADR;TYPE=work;LABEL="Kantor: Jl. Pemuda 1; Surabaya":;;Jl. Pemuda 1;Surabaya;Jawa Timur;60271;Indonesia
ADR;TYPE=home;LABEL="Rumah: Jl. Darmo 22; Surabaya":;;Jl. Darmo 22,Blok C;Surabaya;;60241;Indonesia
URL;VALUE=URL:https://eko.example.com
NOTE:Baris satu\nBaris dua\; selesai
BDAY;VALUE=DATE:19780615
END:VCARD
)");
}

QString card(const char* version, const QString& lines)
{
    // Both values go in with a single arg() call, which fills the place holders in one pass, so a
    // "%1" inside the card's lines would stay as text.
    return QStringLiteral("BEGIN:VCARD\nVERSION:%1\n%2\nEND:VCARD\n").arg(QLatin1String(version), lines);
}

QStringList englishProblems(const std::vector<transfer::VCardProblem>& problems)
{
    // The argument 1 picks English and 0 Indonesian, as messages() checks. Comparing whole texts
    // covers kind, line number and detail of a problem at once.
    QStringList texts;
    for (const auto& p : problems)
        texts.append(p.text(1));
    return texts;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and calls a slot once for each
// row its _data slot added. QFETCH finds a column by its name and type, so both must agree between
// the two slots. A failed QCOMPARE or QVERIFY leaves the slot at once, which is why size checks
// stand before front().
class TestVCard : public QObject {
    Q_OBJECT

private slots:

    // One card each, read and mapped onto the address book and the birthday list.
    void cards_data()
    {
        // The row column holds eleven cells in a fixed order: name, nickname, cell, home, work,
        // fax, e-mail, URL, postal code, address, note. A field with nothing in it is "-", not an
        // empty string. An empty birthday list means that no birthday row is made at all.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<QStringList>("birthday");
        QTest::addColumn<QStringList>("problems");
        QTest::addColumn<int>("notImported"); // what has no place in the address book

        // Three things are left over: the second e-mail, the second cell number and CATEGORIES.
        // The empty X-ABLabel is not counted. The backslashes in the URL and the note are gone,
        // and the postal code leaves the address for its own cell.
        QTest::newRow("Google Contacts 3.0") << googleCard()
                                             << QStringList{"Ayu Lestari",
                                                            "Ayu",
                                                            "+62 812-3456-7890",
                                                            "+62 21 555 0101",
                                                            "+62 21 555 0202",
                                                            "-",
                                                            "ayu.lestari@example.com",
                                                            "https://www.example.com/ayu",
                                                            "40111",
                                                            "Jl. Merdeka No. 5, Bandung, Jawa Barat, Indonesia",
                                                            "Teman kuliah, angkatan 2003"}
                                             << QStringList{"Ayu Lestari", "7 - 3 - 1985", "-"} << QStringList() << 3;
        // The number typed both WORK and FAX goes to the fax cell and leaves work to the voice
        // number. ORG ends in ";", and its empty second part adds nothing to "[Example Corp]". The
        // escaped line break in the street becomes ", ". The two not imported are the second
        // e-mail and the picture; the birthday without a year is a problem instead and is not
        // counted.
        QTest::newRow("iOS 3.0, groups and a picture")
            << iosCard()
            << QStringList{"Budi Appleseed",
                           "-",
                           "+1 (555) 010-1234",
                           "-",
                           "+1 (555) 010-5678",
                           "+1 (555) 010-9999",
                           "budi@example.com",
                           "https://budi.example.com",
                           "95014",
                           "1 Infinite Loop, Suite 5, Cupertino, CA, United States",
                           "[Example Corp]"}
            << QStringList()
            << QStringList{"The birthday \"1604-11-20\" on line 16 has no year, which a birthday record needs; no "
                           "birthday record is made."}
            << 2;
        // The encoded line break =0A in the street turns into ", ", while =0D=0A in the note turns
        // into one blank: a row's cells hold no line breaks. Work stays "-" because the only WORK
        // number is a fax. The picture is the one thing counted.
        QTest::newRow("Android 2.1, quoted-printable UTF-8")
            << androidCard()
            << QStringList{"Déwi Wijaya",
                           "-",
                           "0812-555-0303",
                           "022-555-0404",
                           "-",
                           "022-555-0505",
                           "dewi@example.com",
                           "-",
                           "40112",
                           "Jl. Asia Afrika No. 8, Gedung É, Bandung, Indonesia",
                           "Catatan yang dipotong menjadi beberapa baris dan disambung kembali Baris kedua"}
            << QStringList{"Déwi Wijaya", "14 - 2 - 1990", "-"} << QStringList() << 1;
        // The home address wins although the work address comes first, and the loser is counted
        // together with the second e-mail. The "tel:" prefix is taken off the URI form of the
        // number. The comma lists in NICKNAME and in the street are joined with ", ".
        QTest::newRow("Thunderbird 4.0") << thunderbirdCard()
                                         << QStringList{"Dr. Eko Santoso",
                                                        "Eko, Santo",
                                                        "+62-813-555-0707",
                                                        "-",
                                                        "+62 31 555 0606",
                                                        "+62 31 555 0808",
                                                        "eko@example.com",
                                                        "https://eko.example.com",
                                                        "60241",
                                                        "Jl. Darmo 22, Blok C, Surabaya, Indonesia",
                                                        "Baris satu Baris dua; selesai"}
                                         << QStringList{"Dr. Eko Santoso", "15 - 6 - 1978", "-"} << QStringList() << 2;
        // In 3.0 a fold is the line break and one blank or tab after it, and both go: "Hand" and
        // "ayani" give "Handayani". The note is also folded right behind an escaped \n, which must
        // still count as a line break of the text and shows as the blank in "dan lanjut".
        QTest::newRow("3.0 folding, CR LF, space and tab")
            << crlf(card("3.0", "FN:Fitri Hand\n ayani\nNOTE:Dilipat di tengah kat\n a dan\\n\n lanjut\n"
                                "EMAIL:fitri@exa\n\tmple.com"))
            << QStringList{"Fitri Handayani",
                           "-",
                           "-",
                           "-",
                           "-",
                           "-",
                           "fitri@example.com",
                           "-",
                           "-",
                           "-",
                           "Dilipat di tengah kata dan lanjut"}
            << QStringList() << QStringList() << 0;
        // In 2.1 only the line break goes, so "Gita" and " Permata" keep their blank; by the 3.0
        // rule they would become "GitaPermata". The kept tab shows as a blank in the row. A lone
        // CR has to end a line here, or the whole card would be one line.
        QTest::newRow("2.1 folding keeps its blank, lone CR line ends")
            << card("2.1", "FN:Gita\n Permata\nNOTE:satu\n\tdua").replace(u'\n', u'\r')
            << QStringList{"Gita Permata", "-", "-", "-", "-", "-", "-", "-", "-", "-", "satu dua"} << QStringList()
            << QStringList() << 0;
        // Splitting into parts must look at the escapes first: "Satu\; Dua" is one street, not two
        // parts of the address. \N means a line break just as \n does, and a doubled backslash
        // gives one. An unknown escape such as \x keeps its backslash.
        QTest::newRow("escapes")
            << card("3.0", "FN:Hadi\\, Jr.\nNOTE:a\\;b\\,c\\\\d\\Ne\\x\nADR:;;Jl. Satu\\; Dua;Kota;;12345;\n"
                           "URL:http\\://example.com/path\\\\x")
            << QStringList{"Hadi, Jr.",
                           "-",
                           "-",
                           "-",
                           "-",
                           "-",
                           "-",
                           "http://example.com/path\\x",
                           "12345",
                           "Jl. Satu; Dua, Kota",
                           "a;b,c\\d e\\x"}
            << QStringList() << QStringList() << 0;
        // With no FN the name is put together from N, whose parts come as family, given,
        // additional, prefix, suffix, and are written as prefix, given, additional, family,
        // suffix. The first number without a kind takes the free cell field; the next one without
        // a kind finds it taken and is counted, and does not move on to work.
        QTest::newRow("name from N, numbers without a kind")
            << card("3.0", "N:Kurniawan;Indra;Putra;Ir.;M.T.\nTEL:021-1111\nTEL;TYPE=HOME:021-2222\nTEL:021-3333")
            << QStringList{"Ir. Indra Putra Kurniawan M.T.",
                           "-",
                           "021-1111",
                           "021-2222",
                           "-",
                           "-",
                           "-",
                           "-",
                           "-",
                           "-",
                           "-"}
            << QStringList() << QStringList() << 1;
        // The plain number comes first in the card yet does not get the cell field, so the choice
        // cannot be made line by line: a typed number further down must be able to win. The plain
        // one is then counted as not imported.
        QTest::newRow("a typed cell number wins over one without a kind")
            << card("3.0", "FN:Joko\nTEL:021-1111\nTEL;TYPE=CELL:0811-2222")
            << QStringList{"Joko", "-", "0811-2222", "-", "-", "-", "-", "-", "-", "-", "-"} << QStringList()
            << QStringList() << 1;
        // 0811-1 takes cell, so 0811-2, typed CELL and WORK, goes to work. That leaves no place
        // for 0811-3, the one number counted.
        QTest::newRow("a number of two kinds fills the empty one")
            << card("3.0", "FN:Kiki\nTEL;TYPE=CELL:0811-1\nTEL;TYPE=CELL,WORK:0811-2\nTEL;TYPE=WORK:0811-3")
            << QStringList{"Kiki", "-", "0811-1", "-", "0811-2", "-", "-", "-", "-", "-", "-"} << QStringList()
            << QStringList() << 1;
        // =E9 is one byte and means é in Latin-1, but would be broken text in UTF-8, so the
        // CHARSET parameter has to reach the decoder. The note has no CHARSET, and its check mark
        // still comes out right.
        QTest::newRow("2.1 quoted-printable in Latin-1, base64 note")
            << card("2.1", "FN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Ren=E9 Lim\n"
                           "NOTE;ENCODING=BASE64:Q2F0YXRhbiDinJM=")
            << QStringList{"René Lim", "-", "-", "-", "-", "-", "-", "-", "-", "-", "Catatan ✓"} << QStringList()
            << QStringList() << 0;
        // The postal code is the sixth part of ADR. With the other parts empty the address cell
        // must be "-" and not a string of separators.
        QTest::newRow("postal code only") << card("4.0", "FN:Lina\nADR:;;;;;10110;")
                                          << QStringList{"Lina", "-", "-", "-", "-", "-", "-", "-", "10110", "-", "-"}
                                          << QStringList() << QStringList() << 0;
        QTest::newRow("byte-order mark, lower-case names")
            << QChar(0xFEFF) + QStringLiteral("begin:vcard\nversion:3.0\nfn:Mira\nemail:mira@example.com\nend:vcard")
            << QStringList{"Mira", "-", "-", "-", "-", "-", "mira@example.com", "-", "-", "-", "-"} << QStringList()
            << QStringList() << 0;
        // The eight counted are TITLE, ROLE, PHOTO, X-SOCIALPROFILE, IMPP, the second URL,
        // ANNIVERSARY and CATEGORIES. UID, REV, PRODID and the X-ABLabel are passed over without
        // counting. The organisation goes in brackets in front of the note, its parts joined with
        // ", ".
        QTest::newRow("the organisation into the note, what has no place counted")
            << card("3.0", "FN:Rina\nORG:Kantor Pos;Bagian Surat\nTITLE:Kepala\nROLE:Penyelia\nNOTE:teman lama\n"
                           "PHOTO;VALUE=uri:https://example.com/rina.jpg\nX-SOCIALPROFILE;TYPE=x:rina\n"
                           "IMPP:xmpp:rina@example.com\nUID:urn:uuid:1\nREV:20200101T000000Z\nPRODID:-//x//y\n"
                           "item1.URL:https://a.example.com\nitem1.X-ABLabel:blog\nURL:https://b.example.com\n"
                           "ANNIVERSARY:20100101\nCATEGORIES:teman")
            << QStringList{"Rina",
                           "-",
                           "-",
                           "-",
                           "-",
                           "-",
                           "-",
                           "https://a.example.com",
                           "-",
                           "-",
                           "[Kantor Pos, Bagian Surat] teman lama"}
            << QStringList() << QStringList() << 8;
        // The emoji is two UTF-16 units when written out and four bytes when encoded. Both forms
        // stand in one value and must give the same character, so the written-out pair may not be
        // split or narrowed to single bytes on the way through the decoder.
        QTest::newRow("quoted-printable emoji, written out and encoded")
            << card("2.1", QStringLiteral("FN:Sinta\nNOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Kunci \U0001F511 "
                                          "=F0=9F=94=91 =C3=A9"))
            << QStringList{"Sinta",
                           "-",
                           "-",
                           "-",
                           "-",
                           "-",
                           "-",
                           "-",
                           "-",
                           "-",
                           QStringLiteral("Kunci \U0001F511 \U0001F511 \u00e9")}
            << QStringList() << QStringList() << 0;
        // The declared charset applies to the encoded bytes only. The ü is already a character;
        // turning it into UTF-8 bytes and reading those as Latin-1 would give two wrong
        // characters.
        QTest::newRow("quoted-printable Latin-1 beside a character written out")
            << card("2.1", QStringLiteral("FN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Ren=E9 M\u00fcller"))
            << QStringList{QStringLiteral("Ren\u00e9 M\u00fcller"), "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"}
            << QStringList() << QStringList() << 0;
    }
    void cards()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, row);
        QFETCH(QStringList, birthday);
        QFETCH(QStringList, problems);
        QFETCH(int, notImported);
        const VCardFile file = transfer::readVCards(text);
        // None of these samples may raise a problem of the file itself. The ones expected belong
        // to the card and are compared below.
        QCOMPARE(englishProblems(file.problems), QStringList());
        // Has to come before front(), which is undefined on an empty vector.
        QCOMPARE(file.cards.size(), std::size_t(1));
        const VCardContact& contact = file.cards.front();
        QCOMPARE(englishProblems(contact.problems), problems);
        QCOMPARE(contact.notImported, notImported);
        // Holds for the whole table because each sample has BEGIN:VCARD on its first line, the one
        // behind a byte-order mark included.
        QCOMPARE(contact.line, 1);
        QCOMPARE(transfer::addressBookRow(contact), row);
        // A missing birthday row is turned into an empty list, so that it can be compared with the
        // table and a mismatch prints both lists.
        QCOMPARE(transfer::birthdayRow(contact).value_or(QStringList()), birthday);
    }

    // Files of several cards, and the broken ones: what is kept, and what is said about the rest.
    void files_data()
    {
        // names and lines have one entry for each card that comes back, broken ones included. A
        // line is that of the card's BEGIN, counted from 1 over the whole text.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("lines");
        QTest::addColumn<QStringList>("cardProblems"); // "<card index>: <text>"
        QTest::addColumn<QStringList>("fileProblems");

        QTest::newRow("four cards of four writers")
            << googleCard() + iosCard() + androidCard() + thunderbirdCard()
            << QStringList{"Ayu Lestari", "Budi Appleseed", "Déwi Wijaya", "Dr. Eko Santoso"}
            << QList<int>{1, 19, 39, 56}
            << QStringList{"1: The birthday \"1604-11-20\" on line 34 has no year, which a birthday record needs; no "
                           "birthday record is made."}
            << QStringList();
        QTest::newRow("blank lines between cards")
            << QStringLiteral("\n\nBEGIN:VCARD\nFN:A\nEND:VCARD\n   \n\nBEGIN:VCARD\nFN:B\nEND:VCARD\n\n")
            << QStringList{"A", "B"} << QList<int>{3, 8} << QStringList() << QStringList();
        // The unfinished card is kept with what was read so far, and the problem is given to the
        // card, not to the file.
        QTest::newRow("the text ends inside a card")
            << QStringLiteral("BEGIN:VCARD\nFN:A\nEND:VCARD\nBEGIN:VCARD\nFN:B\nTEL:1") << QStringList{"A", "B"}
            << QList<int>{1, 4} << QStringList{"1: The card at line 4 has no END:VCARD."} << QStringList();
        // The second BEGIN closes the open card and starts a new one. The problem goes to the
        // first card, index 0, and the single END then closes the second without complaint.
        QTest::newRow("a card begins inside a card")
            << QStringLiteral("BEGIN:VCARD\nFN:A\nBEGIN:VCARD\nFN:B\nEND:VCARD") << QStringList{"A", "B"}
            << QList<int>{1, 3} << QStringList{"0: The card at line 1 has no END:VCARD."} << QStringList();
        // A second END:VCARD with no card open is a stray line like the others, and FN alone does
        // not open a card, so "B" must not show up among the names.
        QTest::newRow("lines outside the cards")
            << QStringLiteral("Kontak saya\nBEGIN:VCARD\nFN:A\nEND:VCARD\nEND:VCARD\nFN:B\n") << QStringList{"A"}
            << QList<int>{2} << QStringList()
            << QStringList{"Line 1 is outside any card and was skipped.", "Line 5 is outside any card and was skipped.",
                           "Line 6 is outside any card and was skipped."};
        QTest::newRow("a line without a colon")
            << card("3.0", "FN:A\nthis is not a property\nEMAIL:a@example.com") << QStringList{"A"} << QList<int>{1}
            << QStringList{"0: Line 4 is not vCard data (no \":\"), so the card is not imported."} << QStringList();
        // An N of separators counts as empty, and the e-mail address is not used as a name in its
        // place. The card comes back with an empty name and the problem.
        QTest::newRow("no name") << card("3.0", "FN:\nN:;;;;\nEMAIL:nobody@example.com") << QStringList{""}
                                 << QList<int>{1} << QStringList{"0: The card at line 1 has no name (FN or N)."}
                                 << QStringList();
        // The value is quoted in the message as it stood in the file, and the rest of the card is
        // kept.
        QTest::newRow("a birthday that is no day")
            << card("4.0", "FN:A\nBDAY;VALUE=text:circa 1800") << QStringList{"A"} << QList<int>{1}
            << QStringList{"0: The birthday \"circa 1800\" on line 4 is not a date that can be read; no birthday "
                           "record is made."}
            << QStringList();
        // An unknown character set is reported, yet the value is still decoded: =41 is "A", so the
        // name is "AA" and not the raw text.
        QTest::newRow("an unknown character set")
            << card("2.1", "FN;CHARSET=X-UNKNOWN;ENCODING=QUOTED-PRINTABLE:A=41") << QStringList{"AA"} << QList<int>{1}
            << QStringList{"0: The character set \"X-UNKNOWN\" on line 3 is unknown; it was read as UTF-8."}
            << QStringList();
        QTest::newRow("quoted-printable that is not UTF-8")
            << card("2.1", "FN:A\nNOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=FF=FE") << QStringList{"A"}
            << QList<int>{1} << QStringList{"0: The value on line 4 is not valid UTF-8 text."} << QStringList();
        // F0 opens a character of four bytes and only two are there. No wrong byte follows to give
        // it away, so the decoder has to be asked at the end of the value whether a character is
        // still unfinished.
        QTest::newRow("a quoted-printable character cut at the value's end")
            << card("2.1", "FN:A\nNOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:abc=F0=9F") << QStringList{"A"}
            << QList<int>{1} << QStringList{"0: The value on line 4 is not valid UTF-8 text."} << QStringList();
        QTest::newRow("base64 that is not base64")
            << card("3.0", "FN:A\nNOTE;ENCODING=b:!!!") << QStringList{"A"} << QList<int>{1}
            << QStringList{"0: The value on line 4 is not valid base64 text."} << QStringList();
        // The "=" asks for the next line, but that line is END:VCARD. Joining it would run the
        // first card on into the second, and the result would be a card without an end; here both
        // cards are complete and no problem is raised.
        QTest::newRow("a soft line break never takes the card's end")
            << QStringLiteral("BEGIN:VCARD\nVERSION:2.1\nFN:A\nNOTE;ENCODING=QUOTED-PRINTABLE:x=\nEND:VCARD\n"
                              "BEGIN:VCARD\nFN:B\nEND:VCARD")
            << QStringList{"A", "B"} << QList<int>{1, 6} << QStringList() << QStringList();
        // An empty text is reported, so that a result without cards comes with a reason.
        QTest::newRow("an empty text") << QString() << QStringList() << QList<int>() << QStringList()
                                       << QStringList{"The file holds no vCard (no BEGIN:VCARD line)."};
        // With no card in the text the lines are not listed one by one as strays, as they are in
        // the row about lines outside the cards. One message about the whole file takes their
        // place.
        QTest::newRow("a CSV file") << QStringLiteral("name,url,username,password\nA,https://example.com,a,b\n")
                                    << QStringList() << QList<int>() << QStringList()
                                    << QStringList{"The file holds no vCard (no BEGIN:VCARD line)."};
    }
    void files()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, lines);
        QFETCH(QStringList, cardProblems);
        QFETCH(QStringList, fileProblems);
        const VCardFile file = transfer::readVCards(text);
        QStringList readNames;
        QList<int> readLines;
        QStringList readProblems;
        // Flattens the cards into three lists, each problem with the index of its card in front,
        // so that a problem given to the wrong card fails the comparison.
        for (std::size_t i = 0; i < file.cards.size(); ++i) {
            readNames.append(file.cards[i].name);
            readLines.append(file.cards[i].line);
            // The index goes in before the problem's text. The other way round, a place holder
            // inside the text could be filled with the index.
            for (const QString& p : englishProblems(file.cards[i].problems))
                readProblems.append(QStringLiteral("%1: %2").arg(i).arg(p));
        }
        // Names come first, so that a missing or extra card shows up by name before the line
        // numbers differ.
        QCOMPARE(readNames, names);
        QCOMPARE(readLines, lines);
        QCOMPARE(readProblems, cardProblems);
        QCOMPARE(englishProblems(file.problems), fileProblems);
    }

    // BDAY in the forms the three versions and their writers use; "no year" stays apart from a year.
    void birthdays_data()
    {
        // Three outcomes are coded in these numbers. Month 0 means the value is refused, year 0
        // with a month means a day without a year, and otherwise the full date is expected. ttl is
        // the date cell of the birthday row and is empty where no row is made.
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("year"); // 0: none
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("ttl");

        // The date cell is day, month, year without leading zeros: 03-07 becomes "7 - 3".
        QTest::newRow("extended") << "BDAY:1985-03-07" << 1985 << 3 << 7 << "7 - 3 - 1985";
        QTest::newRow("basic") << "BDAY:19850307" << 1985 << 3 << 7 << "7 - 3 - 1985";
        // The time is cut off and does not move the day, whatever zone is given.
        QTest::newRow("date and time") << "BDAY:1985-03-07T10:20:00Z" << 1985 << 3 << 7 << "7 - 3 - 1985";
        QTest::newRow("4.0 basic date and time") << "BDAY:19851231T235959" << 1985 << 12 << 31 << "31 - 12 - 1985";
        QTest::newRow("4.0 no year") << "BDAY:--0307" << 0 << 3 << 7 << "";
        QTest::newRow("3.0 no year") << "BDAY:--03-07" << 0 << 3 << 7 << "";
        // With no year to check against, 29 February has to be accepted; 1985-02-29 further down
        // is refused because its year is known.
        QTest::newRow("no year, 29 February") << "BDAY:--0229" << 0 << 2 << 29 << "";
        // The parameter names the year that stands for "none". It takes effect only when the date
        // has that very year, so the same parameter with 1985 in the next row leaves a full date.
        QTest::newRow("the year named as none") << "BDAY;X-APPLE-OMIT-YEAR=1604:1604-03-07" << 0 << 3 << 7 << "";
        QTest::newRow("another year than the one named as none")
            << "BDAY;X-APPLE-OMIT-YEAR=1604:1985-03-07" << 1985 << 3 << 7 << "7 - 3 - 1985";
        // Year 0000 is read as no year given, so the month and day are kept.
        QTest::newRow("year 0000") << "BDAY:0000-03-07" << 0 << 3 << 7 << "";
        QTest::newRow("leap day") << "BDAY:2000-02-29" << 2000 << 2 << 29 << "29 - 2 - 2000";
        QTest::newRow("no leap day") << "BDAY:1985-02-29" << 0 << 0 << 0 << "";
        QTest::newRow("month 13") << "BDAY:1985-13-01" << 0 << 0 << 0 << "";
        // A date without both month and day is refused as a whole. This row and the three after it
        // make sure that no missing part is filled in with a guess.
        QTest::newRow("year only") << "BDAY:1985" << 0 << 0 << 0 << "";
        QTest::newRow("year and month") << "BDAY:1985-03" << 0 << 0 << 0 << "";
        QTest::newRow("month only") << "BDAY:--03" << 0 << 0 << 0 << "";
        QTest::newRow("day only") << "BDAY:---07" << 0 << 0 << 0 << "";
        QTest::newRow("text") << "BDAY;VALUE=text:circa 1800" << 0 << 0 << 0 << "";
        QTest::newRow("a word") << "BDAY:april" << 0 << 0 << 0 << "";
        QTest::newRow("basic, no leap day") << "BDAY:19850229" << 0 << 0 << 0 << "";
        // Eight digits have the shape of a basic date, so it is the range check on month 99 and
        // day 99 that must refuse this one.
        QTest::newRow("eight nines") << "BDAY:99999999" << 0 << 0 << 0 << "";
        // An empty BDAY is reported as unreadable, not treated as if the line were absent.
        QTest::newRow("empty") << "BDAY:" << 0 << 0 << 0 << "";
    }
    void birthdays()
    {
        QFETCH(QString, line);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QString, ttl);
        // The birthday line is put behind FN in a 4.0 card in each case, so the older forms have
        // to be read there too, without regard to the version.
        const VCardFile file = transfer::readVCards(card("4.0", "FN:Nia\n" + line));
        QCOMPARE(file.cards.size(), std::size_t(1));
        const VCardContact& contact = file.cards.front();
        // The refused values. Besides the missing birthday, exactly one problem of the right kind
        // is expected, so a value that is dropped silently or reported twice fails.
        if (month == 0) {
            QVERIFY(!contact.birthday);
            QVERIFY(!transfer::birthdayRow(contact));
            QCOMPARE(contact.problems.size(), std::size_t(1));
            QCOMPARE(contact.problems.front().kind, transfer::VCardProblemKind::BadBirthday);
            return;
        }
        // Must hold before the birthday is dereferenced below.
        QVERIFY(contact.birthday);
        // The table's year 0 becomes an empty optional, so a reader that stored a real year 0
        // would not compare equal.
        const transfer::VCardBirthday expected{year ? std::optional<int>(year) : std::nullopt, month, day};
        QVERIFY(*contact.birthday == expected);
        if (year == 0) {
            // The birthday editor always stores a year: the card says why it makes no birthday.
            QVERIFY(!transfer::birthdayRow(contact));
            QCOMPARE(contact.problems.size(), std::size_t(1));
            QCOMPARE(contact.problems.front().kind, transfer::VCardProblemKind::NoBirthYear);
            return;
        }
        QCOMPARE(contact.problems.size(), std::size_t(0));
        // The row is the contact's name, the date, and "-" for the third cell, which the card has
        // nothing for.
        QCOMPARE(transfer::birthdayRow(contact), std::optional(QStringList{"Nia", ttl, "-"}));
    }

    // The messages in both languages, details from the file put in as text.
    void messages_data()
    {
        // The kind is stored as an int and cast back in messages(). The texts are built from a
        // problem made by hand, so this table also covers kinds the reader raises only on extreme
        // input.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("indonesian");
        QTest::addColumn<QString>("english");

        using K = transfer::VCardProblemKind;
        QTest::newRow("no cards") << int(K::NoCards) << 0 << QString()
                                  << "Berkas ini tidak berisi vCard (tidak ada baris BEGIN:VCARD)."
                                  << "The file holds no vCard (no BEGIN:VCARD line).";
        QTest::newRow("no end") << int(K::NoEnd) << 12 << QString() << "Kartu pada baris 12 tidak diakhiri END:VCARD."
                                << "The card at line 12 has no END:VCARD.";
        QTest::newRow("too long") << int(K::TooLong) << 3 << QString()
                                  << "Isi baris 3 terlalu panjang, jadi kartu ini tidak diimpor."
                                  << "The value on line 3 is too long, so the card is not imported.";
        QTest::newRow("not a property") << int(K::NotAProperty) << 5 << QString()
                                        << "Baris 5 bukan data vCard (tidak ada \":\"), jadi kartu ini tidak diimpor."
                                        << "Line 5 is not vCard data (no \":\"), so the card is not imported.";
        QTest::newRow("no year")
            << int(K::NoBirthYear) << 6 << "--0415"
            << "Tanggal lahir \"--0415\" pada baris 6 tidak berisi tahun, padahal data ulang tahun "
               "memerlukannya; data ulang tahun tidak dibuat."
            << "The birthday \"--0415\" on line 6 has no year, which a birthday record needs; no "
               "birthday record is made.";
        // The detail is text from a file and may look like a place holder. Filling in the detail
        // first and the line number afterwards would put the 7 into the person's text, giving "7
        // %2" between the quotes.
        QTest::newRow("a birthday that holds a place holder")
            << int(K::BadBirthday) << 7 << "%1 %2"
            << "Tanggal lahir \"%1 %2\" pada baris 7 bukan tanggal yang dapat dibaca; data ulang tahun tidak dibuat."
            << "The birthday \"%1 %2\" on line 7 is not a date that can be read; no birthday record is made.";
        // For this kind the detail is the number of problems left out and the line is where the
        // first of them stands.
        QTest::newRow("more") << int(K::MoreProblems) << 40 << "5"
                              << "... dan 5 masalah lain sejak baris 40."
                              << "... and 5 more problems from line 40 on.";
    }
    void messages()
    {
        QFETCH(int, kind);
        QFETCH(int, line);
        QFETCH(QString, detail);
        QFETCH(QString, indonesian);
        QFETCH(QString, english);
        // The order of the values is kind, line, detail.
        const transfer::VCardProblem problem{transfer::VCardProblemKind(kind), line, detail};
        QCOMPARE(problem.text(0), indonesian);
        QCOMPARE(problem.text(1), english);
    }

    // What a card keeps is bounded, and a huge or endless input is read through in linear time.
    void bounds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        // The length of the note after cutting and decoding, not of the input.
        QTest::addColumn<int>("noteLength");
        QTest::addColumn<int>("cardProblems");
        QTest::addColumn<QString>("lastCardProblem");
        QTest::addColumn<int>("fileProblems");
        QTest::addColumn<QString>("lastFileProblem");

        // Eight million characters on one line, used both as a picture, which is skipped, and as a
        // note, which is cut.
        const QString picture(8'000'000, u'A');
        QString foldedPicture;
        for (int i = 0; i < 100'000; ++i)
            foldedPicture +=
                QStringLiteral(" AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n");
        // Each of the 200,000 lines holds two encoded letters and ends in a soft break, so
        // together they are one single value. Joining it by copying the whole text for each line
        // is what would go quadratic.
        QString softBreaks;
        for (int i = 0; i < 200'000; ++i)
            softBreaks += QStringLiteral("=41=42=\n");
        // Well-formed properties, but placed in front of the first BEGIN, so each is a stray line.
        QString stray;
        for (int i = 0; i < 100'000; ++i)
            stray += QStringLiteral("X-STRAY:%1\n").arg(i);
        // The string ends in a line break and card() adds another, so an empty line stands before
        // END:VCARD. It is not counted as a broken line, as the total of 30 shows.
        QString noColons;
        for (int i = 0; i < 30; ++i)
            noColons += QStringLiteral("no colon\n");

        // A value that is not imported may have any length: no problem is raised. FN comes after
        // the picture, so the reader has to find the end of the long line to get the name.
        QTest::newRow("a picture on one line")
            << card("3.0", "PHOTO;ENCODING=b:" + picture + "\nFN:Oki") << "Oki" << 0 << 0 << "" << 0 << "";
        QTest::newRow("a folded picture") << crlf(card("3.0", "PHOTO;ENCODING=b:AAAA\n" + foldedPicture + "FN:Oki"))
                                          << "Oki" << 0 << 0 << "" << 0 << "";
        // The limit is on the line and not on the value. "NOTE:" takes five characters of it,
        // which leaves kVCardLineLimit - 5 for the note.
        QTest::newRow("a note on one line")
            << card("3.0", "FN:Oki\nNOTE:" + picture) << "Oki" << transfer::kVCardLineLimit - 5 << 1
            << "The value on line 4 is too long, so the card is not imported." << 0 << "";
        // The property's name, parameters and colon take 31 characters, and each letter of the
        // note takes three, as in =41. So 1355 letters are 4065 encoded characters, 4096 with the
        // start of the line. The number is written out here and, unlike that of the row before,
        // does not follow a change of kVCardLineLimit.
        QTest::newRow("endless soft line breaks")
            << card("2.1", "FN:Oki\nNOTE;ENCODING=QUOTED-PRINTABLE:" + softBreaks + "x") << "Oki" << 1355 << 1
            << "The value on line 4 is too long, so the card is not imported." << 0 << "";
        QTest::newRow("stray lines") << stray + card("3.0", "FN:Oki") << "Oki" << 0 << 0 << "" << 21
                                     << "... and 99980 more problems from line 21 on.";
        QTest::newRow("a card of broken lines") << card("3.0", "FN:Oki\n" + noColons) << "Oki" << 0 << 21
                                                << "... and 10 more problems from line 24 on." << 0 << "";
    }
    void bounds()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(int, noteLength);
        QFETCH(int, cardProblems);
        QFETCH(QString, lastCardProblem);
        QFETCH(int, fileProblems);
        QFETCH(QString, lastFileProblem);
        // A reader that went quadratic on these would take minutes, and the suite's time limit ends it.
        const VCardFile file = transfer::readVCards(text);
        QCOMPARE(file.cards.size(), std::size_t(1));
        const VCardContact& contact = file.cards.front();
        QCOMPARE(contact.name, name);
        QCOMPARE(contact.note.size(), noteLength);
        QCOMPARE(int(contact.problems.size()), cardProblems);
        // With no problems expected the index is -1, for which value() gives an empty string,
        // equal to the empty text in the table. The last entry is the one checked because a full
        // list ends in the summary.
        QCOMPARE(englishProblems(contact.problems).value(cardProblems - 1), lastCardProblem);
        QCOMPARE(int(file.problems.size()), fileProblems);
        QCOMPARE(englishProblems(file.problems).value(fileProblems - 1), lastFileProblem);
    }

    // A file's bytes: a line folded inside a UTF-8 character (a writer that counted octets) is
    // joined before the text is decoded, and the lines keep their numbers; a character the fold
    // does not complete is refused with its line.
    void foldsInsideACharacter_data()
    {
        // These rows hold bytes and not text, since the cut runs through a character and no
        // QString could hold the halves.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("problem"); // of the card, or the ImportError's text
        // é is C3 A9, and the fold's CR, LF and blank stand between the two. Decoding first would
        // meet C3 followed by CR and refuse the file.
        QTest::newRow("two bytes, CR LF")
            << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Jos\xC3\r\n \xA9 Ramos\r\nEND:VCARD\r\n")
            << QStringLiteral("Jos\u00e9 Ramos") << QString() << QString();
        // Two bytes stand on either side of the fold, so the second line starts with bytes that
        // cannot open a character. The tab counts as a fold just as a blank does.
        QTest::newRow("four bytes cut after two, LF and tab")
            << QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:Tono\nNOTE:kunci \xF0\x9F\n\t\x94\x91 aman\nEND:VCARD\n")
            << "Tono" << QStringLiteral("kunci \U0001F511 aman") << QString();
        QTest::newRow("one character cut twice, then a line's problem")
            << QByteArray("\xEF\xBB\xBF"
                          "BEGIN:VCARD\nVERSION:4.0\nFN:Uli\nNOTE:a\xF0\n \x9F\n \x94\x91"
                          "b\n"
                          "no colon\nEND:VCARD\n")
            << "Uli"
            << QStringLiteral("a\U0001F511"
                              "b")
            << "Line 7 is not vCard data (no \":\"), so the card is not imported.";
        // Nothing is cut in two here, so this is an ordinary fold. There is no VERSION line, and
        // the blank is dropped as in 3.0.
        QTest::newRow("a fold between two characters") << QByteArray("BEGIN:VCARD\nFN:\xC3\xA9\n \xC3\xA9\nEND:VCARD\n")
                                                       << QStringLiteral("\u00e9\u00e9") << QString() << QString();
        // With the fold taken out, C3 is followed by "R", which cannot complete it. The file is
        // refused with the line the broken character starts on; the name and the note of this row
        // are never compared.
        QTest::newRow("a character the fold does not complete")
            << QByteArray("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Jos\xC3\r\n Ramos\r\nEND:VCARD\r\n") << QString()
            << QString() << "Line 3 is not valid UTF-8 text. Save the file as UTF-8 or UTF-16, then try again.";
    }
    void foldsInsideACharacter()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, note);
        QFETCH(QString, problem);
        QString text;
        // Only the decoding may throw. A row that expects a readable file has an empty problem or
        // a card's message in its table, so an unexpected refusal fails at the comparison in the
        // handler.
        try {
            text = transfer::vCardText(bytes);
        } catch (const transfer::ImportError& e) {
            QCOMPARE(e.message().in(1), problem);
            return;
        }
        const VCardFile file = transfer::readVCards(text);
        QCOMPARE(file.cards.size(), std::size_t(1));
        QCOMPARE(file.cards.front().name, name);
        QCOMPARE(file.cards.front().note, note);
        // value(0) gives an empty string when the card has no problem, which matches the empty
        // text in the table.
        QCOMPARE(englishProblems(file.cards.front().problems).value(0), problem);
    }

    // Damaged copies of the samples: the reader never crashes or hangs, and what it returns keeps
    // its promises.
    void fuzz()
    {
        // The fifth sample joins three cards, so damage can also hit the border between cards and
        // move lines from one to the next.
        const QString samples[] = {googleCard(), iosCard(), androidCard(), thunderbirdCard(),
                                   googleCard() + androidCard() + thunderbirdCard()};
        // Bits of the format itself: separators, line ends, half-finished escapes and whole
        // keywords. They take the damage deeper into the reader than random characters would,
        // since a BEGIN or an ENCODING in the wrong place changes how the following lines are
        // read.
        static const char* const pieces[] = {":",
                                             ";",
                                             "=",
                                             "\\",
                                             "\r",
                                             "\n",
                                             "\r\n",
                                             " ",
                                             "\t",
                                             "\"",
                                             ",",
                                             "=\n",
                                             "=0",
                                             "=C3",
                                             "BEGIN:VCARD\n",
                                             "END:VCARD\n",
                                             "item1.",
                                             ";TYPE=",
                                             "BDAY:",
                                             "ENCODING=b",
                                             "ENCODING=QUOTED-PRINTABLE",
                                             ";CHARSET=",
                                             "\xc3\xa9",
                                             "--",
                                             "\\n",
                                             "VERSION:2.1\n"};
        testsupport::FuzzRandom random;
        // Half of the draws give a piece of the format, a quarter a control character and a
        // quarter a surrogate half. The result always has at least one character, and front()
        // below depends on that.
        const auto piece = [&]() -> QString {
            switch (random.bounded(4)) {
            case 0: return QChar(char16_t(random.bounded(0x20)));
            case 1: return QChar(char16_t(random.bounded(0xD800, 0xE000))); // a lone surrogate half
            default: return QString::fromUtf8(pieces[random.bounded(int(std::size(pieces)))]);
            }
        };
        // Checks the shape of the date cell and not whether the day exists. It is static so that
        // the pattern is compiled once.
        static const QRegularExpression ttlShape(QStringLiteral("^\\d{1,2} - \\d{1,2} - \\d{1,4}$"));
        for (int round = 0; round < 20000; ++round) {
            QString text = samples[random.bounded(int(std::size(samples)))];
            // The number of changes is drawn once, and each change works on the result of the one
            // before.
            for (int m = int(random.bounded(1, 12)); m > 0; --m) {
                // The + 1 lets a position be the very end of the text, and keeps the bound above
                // zero when an earlier truncate has left nothing.
                const qsizetype at = random.bounded(text.size() + 1);
                // At most 40 characters, and no more than are left behind the position, so the
                // slice stays inside the text.
                const qsizetype length = random.bounded(std::min<qsizetype>(40, text.size() - at) + 1);
                switch (random.bounded(5)) {
                case 0: text.remove(at, length); break;
                // mid() makes a copy first, so the text is not read while it is being changed.
                case 1: text.insert(at, text.mid(at, length)); break;
                case 2: text.insert(at, piece()); break;
                // A run of one character, up to thousands long, makes lines and values far longer
                // than those of the samples.
                case 3: text.insert(at, QString(int(random.bounded(1, 6000)), piece().front())); break;
                // Everything behind the position goes, which leaves cards without an end and
                // values cut in the middle.
                default: text.truncate(at); break;
                }
            }
            // The same as a file's bytes, a fold put in at any byte: read, or refused as no text.
            QByteArray bytes = text.toUtf8();
            // The bytes were valid UTF-8 until this point, because toUtf8() replaces a surrogate
            // half that has no partner. The fold may fall between two bytes of a character or in
            // the middle of a keyword.
            bytes.insert(random.bounded(bytes.size() + 1), random.bounded(2) ? "\r\n " : "\n\t");
            // An ImportError is an accepted answer here and nothing else is caught. The result is
            // not looked at: this pass checks only that decoding and reading come to an end.
            try {
                transfer::readVCards(transfer::vCardText(bytes));
            } catch (const transfer::ImportError&) {
            }
            // The text itself, surrogate halves included, is read a second time without the detour
            // through bytes, and this result is the one checked.
            const VCardFile file = transfer::readVCards(text);
            // The one above the limit is the closing entry that counts the rest. On failure the
            // damaged text is printed.
            QVERIFY2(file.problems.size() <= std::size_t(transfer::kVCardProblemLimit) + 1, qPrintable(text));
            for (const VCardContact& contact : file.cards) {
                QVERIFY(contact.line >= 1);
                QVERIFY(contact.problems.size() <= std::size_t(transfer::kVCardProblemLimit) + 1);
                // No field may grow past the limit of a line, not even one put together from
                // several parts, such as the address or a note with the organisation.
                for (const QString& value :
                     {contact.name, contact.nickname, contact.cell, contact.home, contact.work, contact.fax,
                      contact.email, contact.url, contact.address, contact.postalCode, contact.note})
                    QVERIFY(value.size() <= transfer::kVCardLineLimit);
                const QStringList row = transfer::addressBookRow(contact);
                // The number of cells does not depend on what the card holds. Each must have text,
                // "-" at the least, with no blanks at its ends.
                QCOMPARE(row.size(), 11);
                for (const QString& value : row)
                    QVERIFY(!value.isEmpty() && value == value.trimmed());
                // A damaged date may well give no row; one that is made must have a well-formed
                // date in its second cell.
                if (const auto birthday = transfer::birthdayRow(contact))
                    QVERIFY2(ttlShape.match(birthday->at(1)).hasMatch(), qPrintable(birthday->at(1)));
            }
        }
    }
};

// Runs the class with a QCoreApplication, so no display is needed. The .moc file is included below
// because a class with Q_OBJECT that is defined in a .cpp file needs its generated code in the
// same translation unit.
QTEST_GUILESS_MAIN(TestVCard)
#include "tst_vcard.moc"
