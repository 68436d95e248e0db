/*
 * Reads ktn-cli's command line and writes its help, both from the same constant tables of verbs
 * and options. parseArguments walks the arguments once, filling an Invocation with the verb, its
 * words, options and column values, and checks against the verb only after the walk, because
 * options may stand before it. Column options are not in the tables: they come from the columns of
 * core's categories. languageOption scans the arguments by itself, so it works even where the
 * parse fails. Texts come in pairs, Indonesian at index 0 and English at 1.
 */
#include "cli/Arguments.h"

namespace cli {

namespace {

// Options accepted with every verb. parseArguments looks here first, so a verb's own option must
// not reuse one of these names: it would be taken for the common one. A row without a value name
// is a plain flag, and giving it a value is an error.
constexpr OptionRow kCommon[] = {
    {"user",
     "NAME",
     {"nama pengguna akun (bila tidak: yang diingat oleh login)",
      "the account's user name (else the one the login remembers)"}},
    {"data-root", "DIR", {"folder basis data", "the folder of the databases"}},
    {"password-fd",
     "N",
     {"baca password login dari deskriptor N (satu baris)", "read the login password from descriptor N (one line)"}},
    {"json", nullptr, {"satu dokumen JSON pada keluaran standar", "one JSON document on standard output"}},
    {"language", "id|en", {"bahasa keluaran", "the language of the output"}},
    {"help", nullptr, {"tampilkan bantuan ini", "show this help"}},
};

constexpr OptionRow kLsOptions[] = {
    {"ids", nullptr, {"tampilkan id setiap data", "show each record's id"}},
};
constexpr OptionRow kShowOptions[] = {
    {"show-secret", nullptr, {"tampilkan rahasia tanpa topeng", "show the secret unmasked"}},
    {"attribute",
     "NAME",
     {"hanya nilai kolom ini, atau isian ini bila tidak ada kolom bernama demikian",
      "only this column's value, or this field's when no column is called so"}},
    {"field",
     "NAME",
     {"hanya nilai isian ini, walau ada kolom bernama sama",
      "only this field's value, even where a column is called so"}},
};
constexpr OptionRow kAnalyzeOptions[] = {
    {"breach-list",
     "FILE",
     {"daftar password bocor (bila tidak: yang diatur di program)",
      "the list of breached passwords (else the one the program's settings name)"}},
};
// The range is help text only; parseArguments keeps the number as typed.
constexpr OptionRow kGenerateOptions[] = {
    {"length", "N", {"panjang password (8 sampai 128)", "the password's length (8 to 128)"}},
};

// Options of the verbs that write records.
constexpr OptionRow kWriteOptions[] = {
    {"secret-fd",
     "N",
     {"baca rahasia dari deskriptor N, satu baris setiap rahasia (tanpa --SECRET: rahasia pertama kategori)",
      "read the secrets from descriptor N, one line each (without --SECRET: the category's first secret)"}},
    {"generate",
     nullptr,
     {"isi rahasia pertama kategori dari pembuat password dengan pengaturannya",
      "fill the category's first secret from the password generator with its settings"}},
};
// Shown in the help of the verbs that take columns; the parser reads them from the categories.
constexpr OptionRow kColumnOptions[] = {
    {"COLUMN",
     "VALUE",
     {"nilai kolom, dengan nama yang ditampilkan show (--Nama_Jejaring Budi)",
      "a column's value, by the name show gives it (--Nama_Jejaring Budi)"}},
    {"SECRET",
     nullptr,
     {"kolom rahasia (--Password): diketik saat ditanya tanpa gema, atau dari --secret-fd",
      "a secret column (--Password): typed when asked, without echo, or read from --secret-fd"}},
};

// Options of the verbs that move records in and out.
constexpr OptionRow kDryRun{
    "dry-run", nullptr, {"tampilkan pratinjau saja, tanpa menulis apa pun", "show the preview only, writing nothing"}};
// One row shared by export and backup, as kDryRun is by import and merge, so the name and the help
// cannot drift apart.
constexpr OptionRow kReplace{"replace", nullptr, {"ganti berkas yang sudah ada", "replace a file already there"}};
// The format names are listed for the reader; the parser accepts any text here and passes it on.
constexpr OptionRow kImportOptions[] = {
    {"format",
     "F",
     {"format berkas (bila tidak: yang tampak dari isinya): browser-csv, firefox-csv, safari-csv, keepassxc-csv, "
      "bitwarden-csv, bitwarden-json, ktn-csv, vcard",
      "the file's format (else the one its content shows): browser-csv, firefox-csv, safari-csv, keepassxc-csv, "
      "bitwarden-csv, bitwarden-json, ktn-csv, vcard"}},
    kDryRun,
};
constexpr OptionRow kExportOptions[] = {
    {"format",
     "F",
     {"format berkas: ktn-csv (kategori mana pun), browser-csv (akun web), vcard (Buku Alamat), icalendar (Ulang "
      "Tahun, Agenda)",
      "the file's format: ktn-csv (any category), browser-csv (web accounts), vcard (Address Book), icalendar "
      "(Birthday, Agenda)"}},
    kReplace,
};
constexpr OptionRow kBackupOptions[] = {
    kReplace,
};
constexpr OptionRow kMergeOptions[] = {
    kDryRun,
};

// Options of passphrase.
constexpr OptionRow kPassphraseOptions[] = {
    {"words", "N", {"jumlah kata (3 sampai 20)", "the number of words (3 to 20)"}},
    {"separator", "S", {"pemisah kata (paling banyak 3 karakter)", "the words' separator (at most 3 characters)"}},
};

// Options of clip.
constexpr OptionRow kClipOptions[] = {
    {"attribute",
     "NAME",
     {"nilai kolom atau isian ini (bila tidak: rahasianya)", "this column's or field's value (else its secret)"}},
    {"field",
     "NAME",
     {"nilai isian ini, walau ada kolom bernama sama", "this field's value, even where a column is called so"}},
    {"totp", nullptr, {"kode dua faktor saat ini", "the current two-factor code"}},
    {"timeout",
     "S",
     {"hapus setelah S detik (bila tidak: pengaturan keamanan)", "clear after S seconds (else the security settings')"}},
};

// The two numbers in a row are the fewest and the most words after the verb, with -1 for no upper
// limit: export takes exactly two, while show takes one or more, so that a record can be named by
// several search words. The help lists the verbs in the order of this table. A new verb needs only
// a row here to be parsed and listed.
constexpr VerbRow kVerbs[] = {
    {"info",
     "",
     0,
     0,
     {},
     {"jumlah data setiap kategori, versi skema, folder dan perangkat sinkronisasi, cadangan terakhir",
      "the account's record counts per category, schema version, sync folder and device, last backup"},
     true},
    {"ls",
     "[CATEGORY]",
     0,
     1,
     kLsOptions,
     {"jumlah data kesepuluh kategori, atau data satu kategori dalam kolom daftar utama",
      "the counts of all ten categories, or one category's records in the main list's columns"},
     true},
    {"search",
     "WORDS...",
     1,
     -1,
     {},
     {"data yang memuat semua kata, di setiap kategori, seperti Cari Cepat",
      "the records holding every word, in every category, as Quick Find finds them"},
     true},
    {"show",
     "RECORD",
     1,
     -1,
     kShowOptions,
     {"isi satu data, dengan isian dan berkasnya sendiri (id, atau kata-kata yang cocok dengan tepat satu data)",
      "one record's columns, with its own fields and files (an id, or words that match exactly one record)"},
     true},
    {"generate",
     "",
     0,
     0,
     kGenerateOptions,
     {"password baru dari pembuat password dengan pengaturannya",
      "a new password from the generator with its settings"},
     false},
    {"analyze",
     "",
     0,
     0,
     kAnalyzeOptions,
     {"kesehatan password: yang terburuk dahulu, dengan jumlahnya (keluar 2 bila ada masalah)",
      "the password health, worst first, with its counts (exit 2 when problems were found)"},
     true},
    {"totp",
     "RECORD",
     1,
     -1,
     {},
     {"kode dua faktor saat ini dan sisa detiknya", "the current two-factor code and its seconds left"},
     true},
    // The verbs that write records.
    {"add",
     "CATEGORY",
     1,
     1,
     kWriteOptions,
     {"data baru di kategori; kolom yang tidak diberi diisi \"-\" seperti oleh Verifikasi",
      "a new record of the category; the columns not given are \"-\", as Verify fills them"},
     true,
     true},
    {"edit",
     "RECORD",
     1,
     -1,
     kWriteOptions,
     {"mengubah kolom yang diberi dari satu data; rahasia lama disimpan di riwayatnya",
      "changes the columns given of one record; an old secret is kept in its history"},
     true,
     true},
    {"rm", "RECORD", 1, -1, {}, {"memindahkan satu data ke tempat sampah", "moves one record to the bin"}, true},
    {"bin",
     "ls|restore RECORD|purge RECORD",
     1,
     -1,
     {},
     {"isi tempat sampah; memulihkan satu data darinya, atau menghapusnya permanen",
      "what the bin holds; puts one record back from it, or deletes it for good"},
     true},

    // The verbs that move records in and out.
    {"import",
     "FILE",
     1,
     1,
     kImportOptions,
     {"data dari berkas program lain atau dari ktn, diperiksa seperti jendela Impor Data memeriksanya",
      "records from a file of another program or of ktn, checked as the Import Data window checks them"},
     true},
    {"export",
     "CATEGORY FILE",
     2,
     2,
     kExportOptions,
     {"data satu kategori ke satu berkas format terbuka, seperti jendela Ekspor Data menulisnya",
      "one category's records into one file of an open format, as the Export Data window writes it"},
     true},
    {"backup",
     "FILE",
     1,
     1,
     kBackupOptions,
     {"cadangan akun ke berkas, terbuka dengan password login akun",
      "a backup of the account into a file, which opens with the account's login password"},
     true},
    {"merge",
     "BACKUP",
     1,
     1,
     kMergeOptions,
     {"gabungkan cadangan akun ini ke datanya, data demi data, seperti Gabungkan dari Cadangan",
      "merges a backup of this account into its records, record by record, as Merge from Backup does"},
     true},

    // The clipboard.
    {"clip",
     "RECORD",
     1,
     -1,
     kClipOptions,
     {"salin rahasia data (atau kode dua faktornya) ke clipboard, lalu hapus setelah waktunya",
      "copy a record's secret (or its two-factor code) to the clipboard, then clear it in time"},
     true},

    {"passphrase",
     "",
     0,
     0,
     kPassphraseOptions,
     {"frasa sandi baru dari pembuat password dengan pengaturan frasanya",
      "a new passphrase from the generator with its passphrase settings"},
     false},
};

// A column of some category by its name, letter case ignored: its table's spelling and whether
// it is a secret (no name is a secret in one category and clear text in another).
std::optional<std::pair<QString, bool>> findColumn(const QString& name)
{
    // The first category with such a column decides. Giving back the table's spelling lets
    // --password and --Password count as the same column when parseArguments looks for repeats.
    for (const core::CategoryDescriptor& d : core::kCategories)
        for (const core::TableColumn& c : d.columns)
            if (name.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
                return std::pair{QString::fromLatin1(c.column), c.kind == core::ColumnKind::Secret};
    return std::nullopt;
}

const OptionRow* findOption(std::span<const OptionRow> options, const QString& name)
{
    // Option names must match exactly, letter case included, unlike column names.
    for (const OptionRow& o : options)
        if (name == QLatin1String(o.name))
            return &o;
    return nullptr;
}

QString optionLines(std::span<const OptionRow> options, int language)
{
    QString text;
    for (const OptionRow& o : options) {
        QString left = QStringLiteral("--") + QLatin1String(o.name);
        if (o.valueName)
            left += QLatin1Char(' ') + QLatin1String(o.valueName);
        // The negative width pads on the right: "--data-root DIR" has 15 characters and gets 5
        // spaces. A longer name is not cut, it only pushes its help text to the right.
        text += QStringLiteral("  %1  %2\n").arg(left, -20).arg(o.help.in(language));
    }
    return text;
}

} // namespace

QString tableName(const core::CategoryDescriptor& d)
{
    // The first two characters of the table's name are left out, so users type and see the name
    // without them.
    return QLatin1String(d.table).mid(2);
}

const core::CategoryDescriptor* findCategory(const QString& name, int language)
{
    // Takes the table's short name or the caption in the given language, letter case ignored. A
    // caption in the other language is not found, so the result can depend on `language`.
    for (const core::CategoryDescriptor& d : core::kCategories)
        if (name.compare(tableName(d), Qt::CaseInsensitive) == 0 ||
            name.compare(d.caption.in(language), Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

std::span<const OptionRow> commonOptions()
{
    return kCommon;
}

std::span<const VerbRow> verbs()
{
    return kVerbs;
}

const VerbRow* findVerb(const QString& name)
{
    // Verbs match exactly: "LS" is not "ls".
    for (const VerbRow& v : kVerbs)
        if (name == QLatin1String(v.name))
            return &v;
    return nullptr;
}

// Stops at the first error and returns it with what was read so far. The walk settles what each
// argument is; the checks after it need the whole line, and their order decides which error is
// reported when several apply.
Parsed parseArguments(const QStringList& arguments)
{
    Parsed parsed;
    Invocation& inv = parsed.invocation;
    auto fail = [&parsed](ui::Phrase error, const QString& argument) {
        parsed.error = error;
        parsed.errorArgument = argument;
        return parsed;
    };
    QStringList pending; // options read before the verb was known
    bool optionsEnded = false;
    // The first argument is the program's own name.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        // Only the first "--" is swallowed. Everything after it is a word, even one that starts
        // with dashes, so a record or file with such a name can still be given.
        if (!optionsEnded && a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        // One dash is not enough for an option: "-x" and "-" are words.
        if (optionsEnded || !a.startsWith(QLatin1String("--"))) {
            // The first word must be the verb. An unknown one ends the parse here, so a --help
            // after it is not reached.
            if (!inv.verb && inv.words.isEmpty()) {
                inv.verb = findVerb(a);
                if (!inv.verb)
                    return fail({"perintah tidak dikenal: %1", "unknown command: %1"}, a);
            } else {
                inv.words << a;
            }
            continue;
        }
        QString name = a.mid(2);
        std::optional<QString> value;
        // Splits at the first "=" only: --separator== gives the name "separator" and the value
        // "=". With nothing after the "=" the value is empty but still counts as given.
        if (const qsizetype eq = name.indexOf(QLatin1Char('=')); eq >= 0) {
            value = name.mid(eq + 1);
            name.truncate(eq);
        }
        const OptionRow* known = findOption(kCommon, name);
        // The first verb with an option of this name supplies the row, and that row decides
        // whether a value follows. Verbs that share a name, as show and clip share "attribute",
        // must therefore agree on whether it takes a value.
        if (!known) {
            // A verb's own option: the verb may come after it, so it is checked once it is known.
            for (const VerbRow& v : kVerbs)
                if (const OptionRow* o = findOption(v.options, name); o && !known)
                    known = o;
            if (!known) {
                // Columns are tried last, so a column named like an option of any verb could not
                // be reached.
                const std::optional<std::pair<QString, bool>> column = findColumn(name);
                if (!column)
                    return fail({"opsi tidak dikenal: --%1", "unknown option: --%1"}, name);
                const auto& [columnName, secret] = *column;
                // Other programs can read a process's arguments, and shells keep them in their
                // history, so a secret's value is refused here. Only the "=" form is caught: in
                // "--Password abc" the flag stands alone and "abc" becomes a word.
                if (secret && value)
                    return fail({"--%1 adalah rahasia: nilainya tidak diambil dari baris perintah (ketik saat "
                                 "ditanya, atau --secret-fd N)",
                                 "--%1 is a secret: its value is never taken from the command line (type it "
                                 "when asked, or give --secret-fd N)"},
                                columnName);
                // The next argument is taken whatever it looks like, even if it starts with
                // dashes.
                if (!secret && !value) {
                    if (i + 1 >= arguments.size())
                        return fail({"opsi --%1 memerlukan nilai", "option --%1 needs a value"}, name);
                    value = arguments.at(++i);
                }
                // A column given twice keeps its last value. A secret is stored without a value,
                // which marks it as one still to be read.
                inv.columns.removeIf([&](const ColumnValue& c) { return c.column == columnName; });
                inv.columns << ColumnValue{columnName, secret ? std::nullopt : value};
                continue;
            }
            // Only the name waits for the verb; the value is read now, as otherwise it would be
            // taken for a word.
            pending << name;
        }
        if (known->valueName && !value) {
            if (i + 1 >= arguments.size())
                return fail({"opsi --%1 memerlukan nilai", "option --%1 needs a value"}, name);
            value = arguments.at(++i);
        } else if (!known->valueName && value) {
            return fail({"opsi --%1 tidak menerima nilai", "option --%1 takes no value"}, name);
        }
        // A flag has no value of its own and is stored as "1"; --length 20 is stored as "20".
        inv.options.insert(name, value.value_or(QStringLiteral("1")));
    }
    // Help comes before the checks on the verb, so "show --help" works without a record and
    // "--help" without a verb. Errors found during the walk have already returned.
    if (inv.has("help"))
        return parsed;
    // "--totp show 5" got this far because clip has that option; show has not, so it is refused
    // here. With no verb at all, the first waiting option is reported instead of the missing
    // command.
    for (const QString& name : pending) {
        const OptionRow* o = inv.verb ? findOption(inv.verb->options, name) : nullptr;
        if (!o)
            return fail({"opsi tidak dikenal: --%1", "unknown option: --%1"}, name);
    }
    // This phrase has nothing to name, so its closing %1 goes with an empty argument.
    if (!inv.verb)
        return fail({"tidak ada perintah (lihat ktn-cli --help)%1", "no command given (see ktn-cli --help)%1"},
                    QString());
    // Columns have to wait as well, since the verb may come after them. Only the first one is
    // named in the error.
    if (!inv.columns.isEmpty() && !inv.verb->takesColumns)
        return fail({"opsi tidak dikenal: --%1", "unknown option: --%1"}, inv.columns.first().column);
    // "export web" has one word where two are needed and fails here. The verb's name serves both
    // places marked %1.
    if (inv.words.size() < inv.verb->minWords || (inv.verb->maxWords >= 0 && inv.words.size() > inv.verb->maxWords))
        return fail({"jumlah argumen salah untuk %1 (lihat ktn-cli %1 --help)",
                     "wrong number of arguments for %1 (see ktn-cli %1 --help)"},
                    QLatin1String(inv.verb->name));
    // languageOption gives no value both for a wrong language and for none; asking first whether
    // the option was given tells the two apart.
    if (inv.has("language") && !languageOption(arguments).has_value())
        return fail({"bahasa harus id atau en%1", "the language must be id or en%1"}, QString());
    return parsed;
}

// Returns 0 for Indonesian, 1 for English, and nothing when the option is absent or its last value
// is neither. It does not check the other arguments, so a language can be found for a line that
// parseArguments refuses.
std::optional<int> languageOption(const QStringList& arguments)
{
    std::optional<int> language;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a == QLatin1String("--"))
            break;
        // Both spellings are read; "--language=" is 11 characters long, so the value starts at
        // index 11. A closing --language with nothing after it is passed over.
        QString value;
        if (a == QLatin1String("--language") && i + 1 < arguments.size())
            value = arguments.at(++i);
        else if (a.startsWith(QLatin1String("--language=")))
            value = a.mid(11);
        else
            continue;
        // The last one wins, even when it is wrong: "--language en --language xx" ends at -1 and
        // so gives nothing.
        language = value == QLatin1String("id") ? 0 : value == QLatin1String("en") ? 1 : -1;
    }
    if (language && *language < 0)
        return std::nullopt;
    return language;
}

// Without a verb this is the list of all commands, with one it is that verb's own page; both end
// with the common options and the exit codes. `words` matters only for add, whose page also lists
// the columns of the category named first.
QString helpText(const VerbRow* verb, int language, const QStringList& words)
{
    const bool en = language == 1;
    QString text;
    if (!verb) {
        text += en ? QStringLiteral("Usage: ktn-cli COMMAND [OPTIONS]\n\nCommands:\n")
                   : QStringLiteral("Pemakaian: ktn-cli PERINTAH [OPSI]\n\nPerintah:\n");
        // Names are padded to ten characters, which "passphrase" fills exactly; a longer verb
        // would push its summary out of line.
        for (const VerbRow& v : kVerbs)
            text += QStringLiteral("  %1  %2\n").arg(QLatin1String(v.name), -10).arg(v.summary.in(language));
    } else {
        // The words bring their own leading space, so a verb without any leaves no gap: "ktn-cli
        // info [OPTIONS]" beside "ktn-cli ls [CATEGORY] [OPTIONS]".
        text += (en ? QStringLiteral("Usage: ktn-cli %1%2 [OPTIONS]\n\n")
                    : QStringLiteral("Pemakaian: ktn-cli %1%2 [OPSI]\n\n"))
                    .arg(QLatin1String(verb->name),
                         *verb->words ? QStringLiteral(" ") + QLatin1String(verb->words) : QString());
        // The table keeps summaries in lower case and without a full stop for the list; here one
        // becomes a sentence.
        const QString summary = verb->summary.in(language);
        text += summary.left(1).toUpper() + summary.mid(1) + QStringLiteral(".\n");
        if (!verb->options.empty() || verb->takesColumns)
            text += (en ? QStringLiteral("\nOptions:\n") : QStringLiteral("\nOpsi:\n")) +
                    optionLines(verb->options, language);
        if (verb->takesColumns)
            text += optionLines(kColumnOptions, language);
        // Comparing pointers works because findVerb returns a row of kVerbs, so `verb` must come
        // from that table too and not be a copy. A name that fits no category leaves the column
        // list out without an error.
        const core::CategoryDescriptor* d = verb == findVerb(QStringLiteral("add")) && !words.isEmpty()
                                                ? findCategory(words.first(), language)
                                                : nullptr;
        if (d) {
            text += ui::Phrase{"\nKolom %1:\n", "\nColumns of %1:\n"}.in(language).arg(d->caption.in(language));
            for (const core::TableColumn& c : d->columns) {
                // A secret is shown without VALUE, as the parser takes none for it. "  --Password"
                // has 12 characters and is padded to 24, so that the marks line up.
                const QString line = QStringLiteral("  --") + QLatin1String(c.column);
                text += (c.kind == core::ColumnKind::Secret
                             ? line.leftJustified(24) + ui::Phrase{"rahasia", "secret"}.in(language)
                             : line + QStringLiteral(" VALUE")) +
                        QLatin1Char('\n');
            }
        }
    }
    text += (en ? QStringLiteral("\nCommon options:\n") : QStringLiteral("\nOpsi umum:\n")) +
            optionLines(kCommon, language);
    // For analyze, 2 can also mean that problems were found, as its summary says, so a script has
    // to read that code by verb.
    text += en ? QStringLiteral("\nExit codes: 0 done, 1 refused or failed, 2 usage.\n")
               : QStringLiteral("\nKode keluar: 0 selesai, 1 ditolak atau gagal, 2 pemakaian salah.\n");
    return text;
}

} // namespace cli
