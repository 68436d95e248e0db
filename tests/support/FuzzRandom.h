#pragma once

#include <QRandomGenerator>

namespace testsupport {

// The random source of a fuzz test: seeded from KTN_FUZZ_SEED when it is set, so that a run is
// replayed, otherwise afresh. The seed is printed as the source is made, so that a run that
// crashes or hangs tells it too. With a fixed number of rounds a seed makes the same inputs on
// any machine.
class FuzzRandom : public QRandomGenerator {
public:
    FuzzRandom();

    quint32 seed() const { return seed_; }
    // A number from 0 to n - 1; 0 when n is below 2.
    qsizetype below(qsizetype n);

private:
    explicit FuzzRandom(quint32 seed);
    quint32 seed_;
};

} // namespace testsupport
