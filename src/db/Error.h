#pragma once

#include "platform/KeptPhrase.h"

#include <QString>
#include <stdexcept>
#include <utility>

namespace db {

// A failed database call: a description a person can read, a number and a kind. The number is
// the generic failure code unless a better one applies.
class Error : public std::runtime_error {
public:
    static constexpr long kGenericFailure = -2147467259; // 0x80004005

    enum class Kind {
        Other,
        NoCurrent,  // no record is current (at either end, or the one just deleted)
        Changed,    // the row changed since the list read it
        Deleted,    // the row went since the list read it
        Busy,       // another program holds the database
        Constraint, // the database refused the row
        Foreign,    // the user database is not the logged-in account's own (a link, another's file)
        File,       // a file outside the databases was not written; its description says why
        Locked,     // the session is locked: the user's data stays closed until the unlock
        NotSealed,  // a user database of a release before the page cipher: clear pages, to be moved in
        KeysUsedUp, // a table whose key the database fills has reached the largest number: no row can be added
    };

    explicit Error(const QString& description, long number = kGenericFailure, Kind kind = Kind::Other)
        : Error(platform::KeptPhrase(description), number, kind)
    {
    }
    // An error a person is told of in the language of the moment it is shown; its description is
    // the English.
    explicit Error(platform::KeptPhrase text, long number = kGenericFailure, Kind kind = Kind::Other)
        : std::runtime_error(text.in(1).toStdString()), text_(std::move(text)), number_(number), kind_(kind)
    {
    }
    // A file the person asked for that was not written: the description names the file and the
    // cause, and no number goes with it, since none would tell the person anything more.
    static Error fileNotWritten(const QString& description) { return Error(description, 0, Kind::File); }
    // An error a person is told of in the interface's language: `english` is its description,
    // `indonesian` what description(0) gives.
    static Error inBothLanguages(const QString& indonesian, const QString& english, long number = kGenericFailure,
                                 Kind kind = Kind::Other)
    {
        return Error(platform::KeptPhrase(platform::InBoth{indonesian, english}), number, kind);
    }
    // The record errors (number 3021) every window reports alike.
    static Error noCurrentRecord()
    {
        return Error(QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."), 3021,
                     Kind::NoCurrent);
    }
    static Error rowDeleted()
    {
        return Error(QStringLiteral("The record has been deleted by another window; please refresh the list."), 3021,
                     Kind::Deleted);
    }
    static Error rowChanged()
    {
        return Error(QStringLiteral("The record has been changed by another window; please refresh the list."), 3021,
                     Kind::Changed);
    }

    QString description() const { return text_.in(1); }
    // The description in the interface language (0 Indonesian, 1 English); an error the layer
    // words in English alone gives its description in both.
    QString description(int language) const { return text_.in(language); }
    long number() const { return number_; }
    Kind kind() const { return kind_; }

private:
    platform::KeptPhrase text_;
    long number_;
    Kind kind_;
};

} // namespace db
