/*
 * Draws passwords and passphrases with libsodium's random numbers and works out how many bits each
 * way of drawing is worth. A password comes from one joined alphabet and is redrawn whole until it
 * holds every chosen kind; a passphrase picks words from a built-in list and may add a digit. The
 * entropy functions count exactly what the draws can produce, so a change to a draw needs the
 * matching change there. Options that fail isValid() give empty text and 0 bits, not an error. The
 * passphrase choices are kept in a settings table read and written by position.
 */
#include "guard/PasswordGenerator.h"

#include "core/SecuritySettings.h"
#include "core/SettingsTable.h"

#include <QFile>
#include <bit>
#include <cmath>
#include <sodium.h>

namespace guard {
namespace {
const QString kLower = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
const QString kUpper = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString kDigits = QStringLiteral("0123456789");
// Printable ASCII punctuation: what every site that asks for a symbol takes.
const QString kSymbols = QStringLiteral("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");
// Taking these out leaves 25 lowercase letters, 24 capitals, 8 digits and 31 symbols, so no kind
// ever runs empty.
const QString kLookAlikes = QStringLiteral("0O1lI|");

const QString& allOf(CharKind kind)
{
    switch (kind) {
    case CharKind::Lower: return kLower;
    case CharKind::Upper: return kUpper;
    case CharKind::Digit: return kDigits;
    case CharKind::Symbol: return kSymbols;
    }
    return kLower;
}

// Used both to check the stored setting and by PassphraseOptions::isValid. Empty text passes, and
// so does a space, which Qt counts as printable; a tab does not.
bool isSeparator(const QString& text)
{
    if (text.size() > PassphraseOptions::kMaximumSeparator)
        return false;
    for (QChar c : text)
        if (!c.isPrint())
            return false;
    return true;
}

// The position here is the value of PassphraseSettings::list and must keep the order of the
// window's list box: interface language, Indonesian, English.
constexpr const char* kListChoices[] = {"bahasa", "id", "en"};

// loadPassphraseSettings and savePassphraseSettings address these rows by position, so a row
// added, removed or moved here must be changed in both.
core::SettingsTable passphraseTable()
{
    static const core::SettingRow rows[] = {
        core::numberRow("optFrasa", 0, 0, 1),
        core::numberRow("spinJumlahKata", 5, PassphraseOptions::kMinimumWords, PassphraseOptions::kMaximumWords),
        core::textRow("textPemisahKata", isSeparator, "-"),
        core::numberRow("cekKapitalKata", 0, 0, 1),
        core::numberRow("cekAngkaKata", 0, 0, 1),
        core::choiceRow("pilihDaftarKata", kListChoices, 0),
    };
    return {"keamanan", rows};
}

// Kinds that were not chosen are ignored; a chosen one without a single character makes the
// password fail.
bool coversEveryKind(const QString& password, const GeneratorOptions& options)
{
    bool seen[kCharKindCount] = {};
    for (QChar c : password)
        seen[int(kindOf(c))] = true;
    for (int k = 0; k < kCharKindCount; ++k)
        if (options.kinds[k] && !seen[k])
            return false;
    return true;
}
} // namespace

// Besides the length range, at least one kind must be on; otherwise the alphabet would be empty
// and there would be nothing to draw from.
bool GeneratorOptions::isValid() const
{
    if (length < kMinimumLength || length > kMaximumLength)
        return false;
    for (bool on : kinds)
        if (on)
            return true;
    return false;
}

GeneratorOptions defaultGeneratorOptions()
{
    using core::Security;
    const core::SecuritySettings& s = core::SecuritySettings::instance();
    GeneratorOptions options;
    options.length = s.value(Security::spinPanjangPassword);
    options.kinds[int(CharKind::Lower)] = s.isOn(Security::cekHurufKecil);
    options.kinds[int(CharKind::Upper)] = s.isOn(Security::cekHurufBesar);
    options.kinds[int(CharKind::Digit)] = s.isOn(Security::cekAngka);
    options.kinds[int(CharKind::Symbol)] = s.isOn(Security::cekSimbol);
    options.leaveOutLookAlikes = s.isOn(Security::cekTanpaMiripBentuk);
    return options;
}

QString charactersOf(CharKind kind, const GeneratorOptions& options)
{
    QString chars = allOf(kind);
    if (options.leaveOutLookAlikes)
        for (QChar c : kLookAlikes)
            chars.remove(c);
    return chars;
}

// The four kinds share no character, so each appears once and has the same chance in a uniform
// draw. All kinds together give 94 characters, or 88 without the look-alikes.
QString alphabetOf(const GeneratorOptions& options)
{
    QString alphabet;
    for (int k = 0; k < kCharKindCount; ++k)
        if (options.kinds[k])
            alphabet += charactersOf(CharKind(k), options);
    return alphabet;
}

// Whatever is not an ASCII letter or digit counts as a symbol. That suits generated text, whose
// other characters all come from kSymbols.
CharKind kindOf(QChar c)
{
    if (c >= u'a' && c <= u'z')
        return CharKind::Lower;
    if (c >= u'A' && c <= u'Z')
        return CharKind::Upper;
    if (c >= u'0' && c <= u'9')
        return CharKind::Digit;
    return CharKind::Symbol;
}

// A draw that misses a kind is thrown away whole, not patched. Every password that covers the
// kinds thus stays equally likely, which entropyBits relies on.
QString generatePassword(const GeneratorOptions& options)
{
    if (!options.isValid())
        return {};
    const QString alphabet = alphabetOf(options);
    const auto size = std::uint32_t(alphabet.size());
    QString password(options.length, QChar());
    // At the shortest length with every kind, about half the draws cover every kind; the loop
    // ends after a few rounds.
    do {
        // randombytes_uniform gives an unbiased index below size, which a plain remainder would
        // not.
        for (QChar& c : password)
            c = alphabet[qsizetype(randombytes_uniform(size))];
    } while (!coversEveryKind(password, options));
    return password;
}

double entropyBits(const GeneratorOptions& options)
{
    if (!options.isValid())
        return 0;
    // Inclusion and exclusion over the chosen kinds: the share of all strings that miss the
    // kinds of a subset is ((N - n_subset) / N)^L; what is left covers every kind.
    int sizes[kCharKindCount] = {};
    // Packs the sizes of the chosen kinds to the front, so that each bit of subset below stands
    // for a chosen kind.
    int chosen = 0;
    for (int k = 0; k < kCharKindCount; ++k)
        if (options.kinds[k])
            sizes[chosen++] = int(charactersOf(CharKind(k), options).size());
    int total = 0;
    for (int i = 0; i < chosen; ++i)
        total += sizes[i];
    double missing = 0;
    // To follow the sum, take lowercase and digits at length 2: of 36² = 1296 strings, 26² = 676
    // have no digit and 10² = 100 no letter. That leaves 520, or about 9.02 bits.
    for (unsigned subset = 1; subset < (1u << chosen); ++subset) {
        int left = total;
        for (int i = 0; i < chosen; ++i)
            if (subset & (1u << i))
                left -= sizes[i];
        const double share = std::pow(double(left) / total, options.length);
        // Subsets of odd size are added and those of even size subtracted, because a string
        // missing two kinds was already counted once for each.
        missing += (std::popcount(subset) % 2 == 1) ? share : -share;
    }
    return options.length * std::log2(double(total)) + std::log2(1.0 - missing);
}

WordList wordListOfLanguage(int language)
{
    return language == 1 ? WordList::English : WordList::Indonesian;
}

// Both lists are read on the first call, whichever is asked for, and kept until the program ends,
// so the returned reference stays good. Blank lines are dropped, so no word is empty and
// generatePassphrase may touch its first letter.
const QStringList& wordsOf(WordList list)
{
    auto load = [](const char* path) {
        QFile file{QString::fromLatin1(path)};
        if (!file.open(QIODevice::ReadOnly)) // built in: only a broken build lacks it
            return QStringList();
        return QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    };
    static const QStringList english = load(":/words/en.txt");
    static const QStringList indonesian = load(":/words/id.txt");
    return list == WordList::English ? english : indonesian;
}

// Without capitals or a separator the word borders vanish, and different draws could give the same
// text: "in" + "put" reads like "input".
bool PassphraseOptions::isValid() const
{
    return words >= kMinimumWords && words <= kMaximumWords && isSeparator(separator) &&
           (capital || !separator.isEmpty());
}

QString generatePassphrase(const PassphraseOptions& options)
{
    if (!options.isValid())
        return {};
    const QStringList& list = wordsOf(options.list);
    if (list.isEmpty())
        return {};
    QStringList words;
    // Each word is drawn independently, so the same word may come up twice; the entropy formula
    // counts on that.
    for (int i = 0; i < options.words; ++i) {
        QString word = list[qsizetype(randombytes_uniform(std::uint32_t(list.size())))];
        if (options.capital)
            word[0] = word[0].toUpper();
        words << word;
    }
    if (options.digit) {
        // Both the word and the digit are random: with three words, place 1 and digit 7, the
        // second word ends in 7.
        const auto at = qsizetype(randombytes_uniform(std::uint32_t(options.words)));
        words[at] += QChar(u'0' + randombytes_uniform(10));
    }
    return words.join(options.separator);
}

// With a list of 1024 words, five words give 50 bits, and the digit adds log2(10 × 5), about 5.6.
// Capitals add nothing, since they go on every word or none.
double passphraseEntropyBits(const PassphraseOptions& options)
{
    if (!options.isValid())
        return 0;
    double bits = options.words * std::log2(double(wordsOf(options.list).size()));
    if (options.digit)
        bits += std::log2(10.0 * options.words);
    return bits;
}

PassphraseOptions PassphraseSettings::options(int language) const
{
    PassphraseOptions o;
    o.words = words;
    o.separator = separator;
    o.capital = capital;
    o.digit = digit;
    // A fixed choice wins; otherwise the list follows the language passed in, so it can change
    // with the interface while the setting stays the same.
    o.list = list == Indonesian ? WordList::Indonesian
             : list == English  ? WordList::English
                                : wordListOfLanguage(language);
    return o;
}

PassphraseSettings loadPassphraseSettings()
{
    const QList<core::SettingValue> v = passphraseTable().load();
    PassphraseSettings s;
    s.passphraseKind = v[0].number == 1;
    s.words = v[1].number;
    s.separator = v[2].text;
    s.capital = v[3].number == 1;
    s.digit = v[4].number == 1;
    s.list = v[5].number;
    return s;
}

bool savePassphraseSettings(const PassphraseSettings& s)
{
    // Each pair holds a number and a text, and the half a row does not use is left at 0 or empty.
    return passphraseTable().save({{int(s.passphraseKind), {}},
                                   {s.words, {}},
                                   {0, s.separator},
                                   {int(s.capital), {}},
                                   {int(s.digit), {}},
                                   {s.list, {}}});
}

} // namespace guard
