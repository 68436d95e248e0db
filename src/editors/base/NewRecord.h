#pragma once
// A new record written without its editor's window, as the editor's Verify and Save would write
// it: the rows a person types in and left empty become "-", the editor's required-field rule
// refuses a given row left empty (or holding its hint) with the editor's own message, and the
// record goes through its category's recordset (addNew: one transaction, the ids, facts and
// sealed secrets), a web record's two-factor secret kept beside it in the same transaction. The
// command line's add and the quick-add window both write through here, so what they store opens
// and saves in the editor like any other record.

#include "db/RecordId.h"
#include "editors/base/EditorDefinition.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Recordset;
}

namespace editors {

struct NewRecordDraft {
    // One value per column of the recordset, in its order, and whether each was given; a column
    // not given is filled as Verify fills it (or left as set, for a code the caller made).
    QStringList values;
    QList<bool> given;
    // The otpauth:// address to keep as the record's two-factor secret; empty: none.
    QString twoFactorUri;
};

struct NewRecordOutcome {
    db::RecordId id; // the record written; null when refused
    QString refusal; // the editor's required-field message, when refused
    bool written() const { return refusal.isEmpty(); }
};

// Fills, checks and writes `draft` through `rs` (open on the category's records of
// `definition`). A refusal writes nothing. Throws db::Error when the write fails (nothing is
// then written either). The draft's values are the filled ones afterwards.
NewRecordOutcome addRecord(db::Recordset& rs, const EditorDefinition& definition, NewRecordDraft& draft, int language);

} // namespace editors
