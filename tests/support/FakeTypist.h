#pragma once

// A Typist that types nothing: it records the steps it was given, answers the focus as the test
// says (a list of answers, the last one repeated), moves the fixed clock on at each answer so a
// wait for the focus runs out without real time, and runs the test's step before each key.

#include "autotype/Typist.h"
#include "support/TestEnvironment.h"

#include <chrono>

namespace testsupport {

class FakeTypist : public autotype::Typist {
public:
    QString name() const override { return QStringLiteral("Fake"); }
    std::optional<QString> untypable(const QString& text) override
    {
        for (QChar c : text)
            if (cannot.contains(c))
                return QString(c);
        return std::nullopt;
    }
    autotype::Typed type(const QList<autotype::Step>& steps, const std::function<bool()>& stop, QString*) override
    {
        for (qsizetype i = 0; i < steps.size(); ++i) {
            if (beforeKey)
                beforeKey(int(i));
            if (stop())
                return autotype::Typed::Stopped;
            typed << steps[i];
        }
        return autotype::Typed::Done;
    }
    std::optional<quint64> focusedWindow() override
    {
        if (environment)
            environment->advanceClock(std::chrono::milliseconds(500));
        if (focus.isEmpty())
            return std::nullopt;
        return focus.size() > 1 ? focus.takeFirst() : focus.first();
    }
    QString focusedTitle() override { return title; }

    QString cannot;                          // characters the layout has no key for
    QList<std::optional<quint64>> focus{42}; // the focus's answers in order
    QString title;
    std::function<void(int key)> beforeKey; // before each step is typed
    TestEnvironment* environment = nullptr;
    QList<autotype::Step> typed;
};

} // namespace testsupport
