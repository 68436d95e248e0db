#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// A failed database call: a description a person can read and a number. The number is the
// generic failure code unless a better one applies.
class Error : public std::runtime_error {
public:
    static constexpr long kGenericFailure = -2147467259; // 0x80004005

    explicit Error(const QString& description, long number = kGenericFailure)
        : std::runtime_error(description.toStdString()), description_(description), number_(number)
    {
    }
    // The record errors (number 3021) every window reports alike.
    static Error noCurrentRecord()
    {
        return Error(QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."), 3021);
    }
    static Error rowDeleted()
    {
        return Error(QStringLiteral("The record has been deleted by another window; please refresh the list."), 3021);
    }
    static Error rowChanged()
    {
        return Error(QStringLiteral("The record has been changed by another window; please refresh the list."), 3021);
    }

    const QString& description() const { return description_; }
    long number() const { return number_; }

private:
    QString description_;
    long number_;
};

} // namespace db
