/*
 * Turns a password into zxcvbn's estimate in bits, the bits into one of five levels, and a level
 * into its caption.
 */
#include "guard/PasswordStrength.h"

#include <sodium.h>
#include <zxcvbn.h>

namespace guard {
namespace {
constexpr ui::Phrase kCaptions[kStrengthCount] = {
    {"Sangat lemah", "Very weak"},  {"Lemah", "Weak"}, {"Cukup", "Fair"}, {"Kuat", "Strong"},
    {"Sangat kuat", "Very strong"},
};
constexpr double kLevelBelow[kStrengthCount - 1] = {20, 36, 60, 80};
} // namespace

double estimatedBits(const QString& password)
{
    QByteArray utf8 = password.toUtf8();
    const double bits = ZxcvbnMatch(utf8.constData(), nullptr, nullptr);
    sodium_memzero(utf8.data(), std::size_t(utf8.size()));
    return bits;
}

Strength strengthOf(double bits)
{
    int level = 0;
    // Each bound belongs to the level above it: 35.9 bits pass 20 but not 36 and give Weak,
    // exactly 36 give Fair.
    while (level < kStrengthCount - 1 && bits >= kLevelBelow[level])
        ++level;
    return Strength(level);
}

ui::Phrase strengthCaption(Strength strength)
{
    return kCaptions[int(strength)];
}

} // namespace guard
