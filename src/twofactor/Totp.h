#pragma once

#include "crypto/Secrets.h"

#include <QString>
#include <cstdint>

namespace twofactor {

// The hash a site's codes are made with; SHA-1 unless its otpauth URI names another.
enum class Algorithm { Sha1, Sha256, Sha512 };

// The codes' bounds: what sites hand out, and what a code a person types in time stays within.
inline constexpr int kMinDigits = 6;
inline constexpr int kMaxDigits = 8;
inline constexpr int kMinPeriod = 15;
inline constexpr int kMaxPeriod = 120;

// What a time-based code is made from. The secret lives in guarded memory, wiped when it goes.
struct TotpParams {
    crypto::GuardedBytes secret;
    Algorithm algorithm = Algorithm::Sha1;
    int digits = 6;
    int period = 30; // seconds
};

// The code at `unixTime` (seconds since 1970, UTC), zero-padded to the digits; empty when the
// parameters are out of bounds, the secret is empty or the library refuses.
QString code(const TotpParams& params, std::int64_t unixTime);

// How many seconds the code at `unixTime` stays valid (1 to the period).
int secondsLeft(const TotpParams& params, std::int64_t unixTime);

} // namespace twofactor
