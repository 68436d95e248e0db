/*
 * Settles the seed first, then hands it to the private constructor, which seeds the generator and
 * prints it.
 */
#include "support/FuzzRandom.h"

#include <QString>
#include <QtGlobal>

namespace testsupport {

namespace {
quint32 chosenSeed()
{
    bool given = false;
    // Text that is no unsigned 32-bit decimal number leaves `given` false.
    const quint32 fixed = qEnvironmentVariable("KTN_FUZZ_SEED").toUInt(&given);
    return given ? fixed : QRandomGenerator::system()->generate();
}
} // namespace

FuzzRandom::FuzzRandom() : FuzzRandom(chosenSeed()) {}

FuzzRandom::FuzzRandom(quint32 seed) : QRandomGenerator(seed), seed_(seed)
{
    qInfo("KTN_FUZZ_SEED=%u replays this run", seed_);
}

qsizetype FuzzRandom::below(qsizetype n)
{
    return n < 2 ? 0 : qsizetype(bounded(qint64(n)));
}

} // namespace testsupport
