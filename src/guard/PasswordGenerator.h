#pragma once

#include <QString>
#include <QStringList>

namespace guard {

// The kinds of character a generated password may be drawn from.
enum class CharKind { Lower, Upper, Digit, Symbol };
constexpr int kCharKindCount = 4;

struct GeneratorOptions {
    static constexpr int kMinimumLength = 8;
    static constexpr int kMaximumLength = 128;
    int length = 20;
    bool kinds[kCharKindCount] = {true, true, true, true}; // by CharKind
    bool leaveOutLookAlikes = true;                        // 0 O 1 l I |

    bool has(CharKind kind) const { return kinds[int(kind)]; }
    // A length in range and at least one kind.
    bool isValid() const;
};

// The options the security settings give as the generator's defaults.
GeneratorOptions defaultGeneratorOptions();

// The characters of one kind as the options leave them (look-alikes out when asked).
QString charactersOf(CharKind kind, const GeneratorOptions& options);
// Every character the options draw from.
QString alphabetOf(const GeneratorOptions& options);
// The kind a character belongs to (ASCII printable only).
CharKind kindOf(QChar c);

// A password of the options' length with at least one character of every chosen kind, drawn
// uniformly from all such passwords: each character comes from libsodium's randombytes_uniform
// (no modulo bias), and a draw that misses a chosen kind is thrown away and drawn again, which
// keeps every allowed password equally likely (placing one of each kind and shuffling would
// not). Invalid options give an empty text.
QString generatePassword(const GeneratorOptions& options);

// The entropy of generatePassword() in bits: log2 of how many passwords it can give, counted
// exactly (every string of the alphabet, less those that miss a chosen kind).
double entropyBits(const GeneratorOptions& options);

// The generator's second kind: a passphrase of whole words drawn from a built-in list.
// English draws from the large dice list of Debian's diceware (7,776 words); Indonesian from the
// stems of Debian's hunspell-id dictionary, plain lowercase words of 4 to 8 letters a-z less a
// deny list (both made at build time: words/MakeWordList.cmake).
enum class WordList { Indonesian, English };

// The list of an interface language (0 Indonesian, 1 English).
WordList wordListOfLanguage(int language);
// The words of a list, read once from the program's resources.
const QStringList& wordsOf(WordList list);

struct PassphraseOptions {
    static constexpr int kMinimumWords = 3;
    static constexpr int kMaximumWords = 20;
    static constexpr int kMaximumSeparator = 3; // characters
    int words = 5;
    WordList list = WordList::Indonesian;
    QString separator = QStringLiteral("-");
    bool capital = false; // the first letter of every word upper case
    bool digit = false;   // one digit 0-9 appended to one of the words

    // A word count in range and a separator of at most three printable characters. An empty
    // separator needs capitals, which alone then show where a word starts.
    bool isValid() const;
};

// A passphrase: every word drawn from the list with libsodium's randombytes_uniform (each word
// equally likely, repeats allowed), joined by the separator; with `digit`, one digit and the word
// it follows drawn the same way. Invalid options give an empty text.
QString generatePassphrase(const PassphraseOptions& options);

// The entropy of generatePassphrase() in bits, counted over its draws: words x log2(list size),
// plus log2(10 x words) for the digit and its word when `digit` is on. Capitals are not drawn
// and add nothing. (Four English words hold a hyphen, so with "-" two draws can rarely read
// alike; what that takes off is far below a thousandth of a bit.)
double passphraseEntropyBits(const PassphraseOptions& options);

// The generator window's passphrase choices, kept in the security settings' section under keys
// of their own (optFrasa, spinJumlahKata, textPemisahKata, cekKapitalKata, cekAngkaKata,
// pilihDaftarKata) beside the password options, and saved by the window as they change.
struct PassphraseSettings {
    enum List { InterfaceLanguage, Indonesian, English }; // pilihDaftarKata's places
    bool passphraseKind = false; // the window opens on passphrases, not characters
    int words = 5;
    QString separator = QStringLiteral("-");
    bool capital = false;
    bool digit = false;
    int list = InterfaceLanguage;

    // The options these choices give in an interface language (0 Indonesian, 1 English).
    PassphraseOptions options(int language) const;
};
// What is stored, each value checked (a missing or bad one keeps its default).
PassphraseSettings loadPassphraseSettings();
// False when the settings file cannot be written.
bool savePassphraseSettings(const PassphraseSettings& settings);

} // namespace guard
