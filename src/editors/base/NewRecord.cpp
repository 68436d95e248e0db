/*
 * Writes a new record in the steps of an editor: the given rows are put to verifyPlan, the rows it
 * names are filled with "-", given rows are checked against the required-field rule, and one
 * addNew call writes the record. The draft is changed in place and stays filled even when the
 * record is refused.
 */
#include "editors/base/NewRecord.h"

#include "db/Error.h"
#include "db/Recordset.h"
#include "db/TwoFactor.h"
#include "editors/base/SaveChecks.h"

namespace editors {

NewRecordOutcome addRecord(db::Recordset& rs, const EditorDefinition& definition, NewRecordDraft& draft, int language)
{
    // A column past the end of the given list counts as not given.
    const auto given = [&draft](int column) { return column < draft.given.size() && draft.given.at(column); };
    QStringList rowTexts;
    for (const FieldRow& row : definition.rows)
        rowTexts << (given(row.column) ? draft.values.at(row.column) : QString());
    const VerifyPlan plan =
        verifyPlan(definition, rowTexts, std::vector<bool>(definition.rows.size(), false), language);
    for (const int i : plan.fills) {
        // A fill is a row index, not a column: fill 2 with rows[2].column 5 writes values[5].
        const int column = definition.rows[std::size_t(i)].column;
        if (!given(column))
            draft.values[column] = QStringLiteral("-");
    }
    for (const FieldRow& row : definition.rows)
        if (given(row.column) && isRequiredMissing(definition.policy, row, draft.values.at(row.column), language))
            return {.id = {}, .refusal = requiredMessage(definition.policy, row, language)};
    NewRecordOutcome outcome;
    db::Recordset::WriteBeside beside;
    if (!draft.twoFactorUri.isEmpty())
        beside = [&draft](db::Database& database, const db::RecordId& id) {
            if (id.isNull())
                throw db::Error(QStringLiteral("The record has no id; its 2FA secret cannot be kept."));
            db::setTwoFactorSecret(database, id, draft.twoFactorUri);
        };
    rs.addNew(draft.values, 0, [&](db::Database& database, const db::RecordId& id) {
        if (beside)
            beside(database, id);
        // Set last, after any two-factor secret is stored.
        outcome.id = id;
    });
    return outcome;
}

} // namespace editors
