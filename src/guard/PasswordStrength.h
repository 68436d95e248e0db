#pragma once

#include "platform/PhraseNames.h"

#include <QString>

namespace guard {

enum class Strength { VeryWeak, Weak, Fair, Strong, VeryStrong };
constexpr int kStrengthCount = 5;

// zxcvbn's estimate of the password's entropy in bits: log2 of the guesses an attacker who knows
// common passwords, words, names, dates, keyboard patterns and l33t spellings needs.
double estimatedBits(const QString& password);

// The level a number of bits stands for. zxcvbn's own scores stop at 10^10 guesses (33 bits),
// which only weighs an attack over the network; a keeper's file may be attacked offline at
// billions of guesses a second, so the upper levels ask for more:
//   below 20 bits (about a million guesses: the lists of common passwords)   very weak
//   below 36 bits (about 7*10^10: under a minute offline)                    weak
//   below 60 bits (about 10^18: years offline on one machine)                fair
//   below 80 bits (about 10^24)                                              strong
//   80 bits and more                                                         very strong
Strength strengthOf(double bits);
inline Strength strengthOf(const QString& password)
{
    return strengthOf(estimatedBits(password));
}

// "Sangat lemah" ... "Sangat kuat" / "Very weak" ... "Very strong".
ui::Phrase strengthCaption(Strength strength);

} // namespace guard
