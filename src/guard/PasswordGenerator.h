#pragma once

#include <QString>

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

} // namespace guard
