/*
 * Makes a time-based code through liboath and counts the seconds until the next one, both from a
 * time the caller passes in, so the two match only when given the same time.
 */
#include "twofactor/Totp.h"

#include "crypto/Wipe.h"

#include <liboath/oath.h>
#include <mutex>

namespace twofactor {

namespace {
// liboath's set-up runs once a process; it holds nothing that needs undoing before exit.
bool oathReady()
{
    static std::once_flag once;
    static bool ready = false;
    // Threads arriving together wait for the one call; a failed set-up is not tried again, and
    // code() then returns empty texts.
    std::call_once(once, [] { ready = oath_init() == OATH_OK; });
    return ready;
}

bool inBounds(const TotpParams& params)
{
    return params.secret.size() > 0 && params.digits >= kMinDigits && params.digits <= kMaxDigits &&
           params.period >= kMinPeriod && params.period <= kMaxPeriod;
}
} // namespace

QString code(const TotpParams& params, std::int64_t unixTime)
{
    if (!inBounds(params) || unixTime < 0 || !oathReady())
        return {};
    int flags = 0;
    if (params.algorithm == Algorithm::Sha256)
        flags = OATH_TOTP_HMAC_SHA256;
    else if (params.algorithm == Algorithm::Sha512)
        flags = OATH_TOTP_HMAC_SHA512;
    // Room for eight digits and the closing zero byte.
    char out[kMaxDigits + 1] = {};
    const int rc =
        oath_totp_generate2(reinterpret_cast<const char*>(params.secret.data()), params.secret.size(), time_t(unixTime),
                            unsigned(params.period), 0, unsigned(params.digits), flags, out);
    const QString text = rc == OATH_OK ? QString::fromLatin1(out) : QString();
    crypto::wipeBytes(out, sizeof out);
    return text;
}

int secondsLeft(const TotpParams& params, std::int64_t unixTime)
{
    // An out-of-range period falls back to 30, which also rules out dividing by zero.
    const int period = params.period >= kMinPeriod && params.period <= kMaxPeriod ? params.period : 30;
    // The second modulo keeps times before 1970 positive. With period 30, time 100 is 10 seconds
    // in and leaves 20; time 90 leaves 30, never 0.
    const std::int64_t into = ((unixTime % period) + period) % period;
    return int(period - into);
}

} // namespace twofactor
