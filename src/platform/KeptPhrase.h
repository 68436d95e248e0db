#pragma once

#include "platform/Phrase.h"

#include <QString>
#include <initializer_list>
#include <vector>

namespace platform {

// Text made at run time that already stands in both languages (a reader's own wording of a
// problem, a refusal worded elsewhere).
struct InBoth {
    QString indonesian;
    QString english;
};

// A text built at run time and kept until it is shown, then shown in the language chosen at that
// moment (one thrown on a worker reads in the language of the moment it is shown): a phrase with
// its %1 to %9 filled by values that are kept phrases themselves, a text that is the same in both
// languages (a file name, a number), or a text already worded in both. The one form every error
// and message of the program made at run time takes (`ui::KeptPhrase` above this floor).
class KeptPhrase {
public:
    KeptPhrase() = default;
    // `phrase` with %1, %2, ... filled by `args` in one pass, so a value holding "%2" stays as it is.
    KeptPhrase(const Phrase& phrase, std::vector<KeptPhrase> args = {});
    KeptPhrase(const Phrase& phrase, std::initializer_list<KeptPhrase> args) : KeptPhrase(phrase, std::vector(args)) {}
    // The same in both languages.
    KeptPhrase(const QString& text);
    KeptPhrase(const InBoth& text);

    QString in(int language) const;
    bool isEmpty() const { return !hasPhrase_ && texts_[0].isEmpty() && texts_[1].isEmpty(); }

private:
    bool hasPhrase_ = false;
    Phrase phrase_{"", ""};
    QString texts_[2];
    std::vector<KeptPhrase> args_;
};

} // namespace platform
