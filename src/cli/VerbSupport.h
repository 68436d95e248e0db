#pragma once
// What the verbs share: the refusals and their exit codes, a category named as a script names it
// (its table without "tb", JejaringSosial, or its caption in the chosen language, letter case
// ignored), and one record named by its id (UUID text, as `ls --ids` shows it) or by words that
// each appear, letter case ignored, in one of its columns that is not a secret; exactly one
// record must match.

#include "cli/Arguments.h"
#include "core/CategoryDescriptor.h"
#include "core/RecordMarks.h"
#include "db/RecordExtras.h"
#include "db/RecordId.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace cli {

// What a masked secret shows.
extern const QString kMask;

// The reason on standard error; the exit code to return.
int fail(const QString& reason);
int usage(const QString& reason);

// A category as a script names it (tableName, findCategory): Arguments.h, whose help names the
// columns of add's category.

// One record found by its id or its words.
struct Found {
    const core::CategoryDescriptor* category = nullptr;
    qint64 rowid = 0;
    db::RecordId id;
    QStringList columns;
    QStringList values; // clear, once the one record is read
    QList<bool> secret;
};

// The one record `words` name, read whole with its secrets opened; nullopt with the refusal
// written and its exit code in *code when none or several match.
std::optional<Found> oneRecord(const QStringList& words, int language, int* code);

// A value --attribute NAME or --field NAME names: a column of the record's category, or one of
// the record's own fields (db/RecordExtras.h). --attribute takes the column when there is one of
// that name, else the field; --field takes the field alone. Letter case is ignored.
struct NamedValue {
    QString name;  // as the record spells it
    QString value; // clear; the caller wipes it
    bool secret = false;
    bool field = false; // one of the record's own fields
};
// nullopt with the usage error written and its exit code in *exit when neither names one.
std::optional<NamedValue> namedValue(const Invocation& inv, const Found& found, int language, int* exit);
// Overwrites the fields' values and earlier values, once they are written out.
void wipeFields(QList<db::CustomField>& fields);

// The current code of the record's two-factor secret (the caller wipes it); nullopt with the
// refusal written and its exit code in *exit when it keeps none or it cannot be read.
std::optional<core::RecordCode> currentCode(const Found& found, int language, int* exit);

} // namespace cli
