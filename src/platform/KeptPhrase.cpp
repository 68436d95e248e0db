/*
 * Words a kept text in the language asked for, wording nested values in that same language as it
 * fills them in.
 */
#include "platform/KeptPhrase.h"

#include <utility>

namespace platform {

KeptPhrase::KeptPhrase(const Phrase& phrase, std::vector<KeptPhrase> args)
    : hasPhrase_(true), phrase_(phrase), args_(std::move(args))
{
}

KeptPhrase::KeptPhrase(const QString& text) : texts_{text, text} {}

KeptPhrase::KeptPhrase(const InBoth& text) : texts_{text.indonesian, text.english} {}

QString KeptPhrase::in(int language) const
{
    if (!hasPhrase_)
        return texts_[language == 1 ? 1 : 0];
    const QString text = phrase_.in(language);
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Only one digit is read: "%12" is the first value followed by "2". With two values, "%0",
        // "%3" and a closing "%" stay as written.
        const int n = c == u'%' && i + 1 < text.size() ? text.at(i + 1).digitValue() : -1;
        if (n < 1 || std::size_t(n) > args_.size()) {
            result += c;
            continue;
        }
        result += args_[std::size_t(n - 1)].in(language);
        ++i;
    }
    return result;
}

} // namespace platform
