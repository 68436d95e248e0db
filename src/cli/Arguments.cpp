#include "cli/Arguments.h"

namespace cli {

namespace {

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
    {"attribute", "COLUMN", {"hanya nilai kolom ini", "only this column's value"}},
};
constexpr OptionRow kAnalyzeOptions[] = {
    {"breach-list",
     "FILE",
     {"daftar password bocor (bila tidak: yang diatur di program)",
      "the list of breached passwords (else the one the program's settings name)"}},
};
constexpr OptionRow kGenerateOptions[] = {
    {"length", "N", {"panjang password (8 sampai 128)", "the password's length (8 to 128)"}},
};

// Options of the verbs that write records.

// Options of the verbs that move records in and out.

// Options of clip.
constexpr OptionRow kClipOptions[] = {
    {"attribute", "COLUMN", {"nilai kolom ini (bila tidak: rahasianya)", "this column's value (else its secret)"}},
    {"totp", nullptr, {"kode dua faktor saat ini", "the current two-factor code"}},
    {"timeout",
     "S",
     {"hapus setelah S detik (bila tidak: pengaturan keamanan)", "clear after S seconds (else the security settings')"}},
};

constexpr VerbRow kVerbs[] = {
    {"info",
     "",
     0,
     0,
     {},
     {"jumlah data setiap kategori dan versi skema akun",
      "the account's record counts per category and its schema version"},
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
     {"isi satu data (id, atau kata-kata yang cocok dengan tepat satu data)",
      "one record's fields (an id, or words that match exactly one record)"},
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

    // The verbs that move records in and out.

    // The clipboard.
    {"clip",
     "RECORD",
     1,
     -1,
     kClipOptions,
     {"salin rahasia data (atau kode dua faktornya) ke clipboard, lalu hapus setelah waktunya",
      "copy a record's secret (or its two-factor code) to the clipboard, then clear it in time"},
     true},

};

const OptionRow* findOption(std::span<const OptionRow> options, const QString& name)
{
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
        text += QStringLiteral("  %1  %2\n").arg(left, -20).arg(o.help.in(language));
    }
    return text;
}

} // namespace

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
    for (const VerbRow& v : kVerbs)
        if (name == QLatin1String(v.name))
            return &v;
    return nullptr;
}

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
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (!optionsEnded && a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || !a.startsWith(QLatin1String("--"))) {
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
        if (const qsizetype eq = name.indexOf(QLatin1Char('=')); eq >= 0) {
            value = name.mid(eq + 1);
            name.truncate(eq);
        }
        const OptionRow* known = findOption(kCommon, name);
        if (!known) {
            // A verb's own option: the verb may come after it, so it is checked once it is known.
            for (const VerbRow& v : kVerbs)
                if (const OptionRow* o = findOption(v.options, name); o && !known)
                    known = o;
            if (!known)
                return fail({"opsi tidak dikenal: --%1", "unknown option: --%1"}, name);
            pending << name;
        }
        if (known->valueName && !value) {
            if (i + 1 >= arguments.size())
                return fail({"opsi --%1 memerlukan nilai", "option --%1 needs a value"}, name);
            value = arguments.at(++i);
        } else if (!known->valueName && value) {
            return fail({"opsi --%1 tidak menerima nilai", "option --%1 takes no value"}, name);
        }
        inv.options.insert(name, value.value_or(QStringLiteral("1")));
    }
    if (inv.has("help"))
        return parsed;
    for (const QString& name : pending) {
        const OptionRow* o = inv.verb ? findOption(inv.verb->options, name) : nullptr;
        if (!o)
            return fail({"opsi tidak dikenal: --%1", "unknown option: --%1"}, name);
    }
    if (!inv.verb)
        return fail({"tidak ada perintah (lihat ktn-cli --help)%1", "no command given (see ktn-cli --help)%1"},
                    QString());
    if (inv.words.size() < inv.verb->minWords || (inv.verb->maxWords >= 0 && inv.words.size() > inv.verb->maxWords))
        return fail({"jumlah argumen salah untuk %1 (lihat ktn-cli %1 --help)",
                     "wrong number of arguments for %1 (see ktn-cli %1 --help)"},
                    QLatin1String(inv.verb->name));
    if (inv.has("language") && !languageOption(arguments).has_value())
        return fail({"bahasa harus id atau en%1", "the language must be id or en%1"}, QString());
    return parsed;
}

std::optional<int> languageOption(const QStringList& arguments)
{
    std::optional<int> language;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments.at(i);
        if (a == QLatin1String("--"))
            break;
        QString value;
        if (a == QLatin1String("--language") && i + 1 < arguments.size())
            value = arguments.at(++i);
        else if (a.startsWith(QLatin1String("--language=")))
            value = a.mid(11);
        else
            continue;
        language = value == QLatin1String("id") ? 0 : value == QLatin1String("en") ? 1 : -1;
    }
    if (language && *language < 0)
        return std::nullopt;
    return language;
}

QString helpText(const VerbRow* verb, int language)
{
    const bool en = language == 1;
    QString text;
    if (!verb) {
        text += en ? QStringLiteral("Usage: ktn-cli COMMAND [OPTIONS]\n\nCommands:\n")
                   : QStringLiteral("Pemakaian: ktn-cli PERINTAH [OPSI]\n\nPerintah:\n");
        for (const VerbRow& v : kVerbs)
            text += QStringLiteral("  %1  %2\n").arg(QLatin1String(v.name), -10).arg(v.summary.in(language));
    } else {
        text += (en ? QStringLiteral("Usage: ktn-cli %1%2 [OPTIONS]\n\n")
                    : QStringLiteral("Pemakaian: ktn-cli %1%2 [OPSI]\n\n"))
                    .arg(QLatin1String(verb->name),
                         *verb->words ? QStringLiteral(" ") + QLatin1String(verb->words) : QString());
        const QString summary = verb->summary.in(language);
        text += summary.left(1).toUpper() + summary.mid(1) + QStringLiteral(".\n");
        if (!verb->options.empty())
            text += (en ? QStringLiteral("\nOptions:\n") : QStringLiteral("\nOpsi:\n")) +
                    optionLines(verb->options, language);
    }
    text += (en ? QStringLiteral("\nCommon options:\n") : QStringLiteral("\nOpsi umum:\n")) +
            optionLines(kCommon, language);
    text += en ? QStringLiteral("\nExit codes: 0 done, 1 refused or failed, 2 usage.\n")
               : QStringLiteral("\nKode keluar: 0 selesai, 1 ditolak atau gagal, 2 pemakaian salah.\n");
    return text;
}

} // namespace cli
