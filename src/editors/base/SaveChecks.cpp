/*
 * Decides, without touching a widget, what the texts of a record editor mean and what a save
 * should do with them. The row checks build on each other: rowHasHint gates isRowHint, isRowHint
 * feeds isEmptyOrHinted, and that serves both isRequiredMissing and verifyPlan. During a save
 * RecordEditor gets its steps from savePlan, passes the box texts through keepUnreadable, and in
 * update mode hands the result to whatTheUpdateEmpties before writing. No state is kept between
 * calls, so each answer depends only on the arguments.
 */
#include "editors/base/SaveChecks.h"

#include "common/StaleListText.h"

namespace editors {
namespace {

const ui::Phrase kUnreadable{"<tidak dapat dibaca>", "<cannot be read>"};
const ui::Phrase kSavedButText{"Data berhasil disimpan, tetapi:", "Data saved successfully, but:"};

// Both wordings are compared because the box may have been filled while the other language was
// set.
bool isMarker(const QString& text, const ui::Phrase& phrase)
{
    return text == phrase.in(0) || text == phrase.in(1);
}

} // namespace

QString rowHint(const EditorPolicy& policy, const FieldRow& row, int language)
{
    return policy.hints != EditorPolicy::Hints::None ? row.hint.in(language) : QString();
}

bool rowHasHint(const EditorPolicy& policy, const FieldRow& row)
{
    return policy.hints != EditorPolicy::Hints::None && row.kind == RowKind::Text;
}

bool isRowHint(const EditorPolicy& policy, const FieldRow& row, const QString& text, int language,
               bool eitherLanguage)
{
    if (!rowHasHint(policy, row))
        return false;
    // Here `language` no longer matters: a hint left in a box from before a language change still
    // counts as a hint.
    if (eitherLanguage)
        return text == rowHint(policy, row, 0) || text == rowHint(policy, row, 1);
    return text == rowHint(policy, row, language);
}

bool isEmptyOrHinted(const EditorPolicy& policy, const FieldRow& row, const QString& text, int language)
{
    return text.isEmpty() ||
           isRowHint(policy, row, text, language, policy.hints == EditorPolicy::Hints::BothLanguages);
}

bool isRequiredMissing(const EditorPolicy& policy, const FieldRow& row, const QString& text, int language)
{
    // The message doubles as the flag: a row whose Indonesian text is unset is optional and is
    // never reported, however empty its box.
    return row.required.indonesian && isEmptyOrHinted(policy, row, text, language);
}

QString requiredMessage(const EditorPolicy& policy, const FieldRow& row, int language)
{
    return row.required.in(language) + QLatin1Char('\n') + policy.advice.in(language);
}

int recordColumnCount(std::span<const FieldRow> rows)
{
    int count = 0;
    // The highest column reached counts, not the sum, so the order of the rows is free. A
    // place-and-date row at column 2 covers 2 to 5 and gives 6; a one-column row at 7 gives 8. No
    // rows give 0.
    for (const FieldRow& row : rows)
        count = std::max(count, row.column + (row.kind == RowKind::PlaceAndDate ? 4 : 1));
    return count;
}

VerifyPlan verifyPlan(const EditorDefinition& definition, const QStringList& texts,
                      const std::vector<bool>& hintColoured, int language)
{
    const EditorPolicy& policy = definition.policy;
    // Other kinds, a locked code among them, are left alone in both branches below.
    const auto fillable = [&](int i) {
        const RowKind kind = definition.rows[std::size_t(i)].kind;
        return kind == RowKind::Text || kind == RowKind::PlaceAndDate;
    };
    VerifyPlan plan;
    const int rows = int(definition.rows.size());
    if (policy.verifyQuestion) {
        // An editor that asks fills the empty boxes and those still grey.
        const int asked = policy.verifyQuestionRow;
        const QString first = texts.value(asked);
        // value() yields an empty text for an index outside the list, so an absent text also leads
        // to the question. The row index itself must be valid.
        plan.ask = first.isEmpty() || isRowHint(policy, definition.rows[std::size_t(asked)], first, language, true);
        // The colour decides here, not the wording: hint words shown in the normal colour count as
        // an entry and stay. `hintColoured` therefore needs an element for every fillable row that
        // has text.
        for (int i = 0; i < rows; ++i)
            if (fillable(i) && (texts.value(i).isEmpty() || hintColoured[std::size_t(i)]))
                plan.fills.push_back(i);
        return plan;
    }
    // Without a question the text alone decides, and the colours are not looked at.
    for (int i = 0; i < rows; ++i)
        if (fillable(i) && isEmptyOrHinted(policy, definition.rows[std::size_t(i)], texts.value(i), language))
            plan.fills.push_back(i);
    return plan;
}

QStringList whatTheUpdateEmpties(const EditorDefinition& definition, const QStringList& next,
                                 const QStringList& stored, int language)
{
    // "-" is what Verify puts into unfilled rows, so it counts as no entry, with or without spaces
    // around it.
    const auto blank = [](const QString& text) {
        const QString t = text.trimmed();
        return t.isEmpty() || t == QLatin1String("-");
    };
    QStringList lost;
    // The boxes a person types in, secrets aside: the lists always hold a choice.
    for (int i = 0; i < int(definition.rows.size()); ++i) {
        const FieldRow& row = definition.rows[std::size_t(i)];
        if ((row.kind != RowKind::Text && row.kind != RowKind::PlaceAndDate) || rowHoldsSecret(definition, i))
            continue;
        // One kept value is enough to drop the lines gathered so far. If the name goes from
        // "Rapat" to "-" but the place still reads "Aula", the result is empty and no question is
        // asked.
        if (!blank(next.value(row.column)))
            return {};
        // A field that was already blank loses nothing and gets no line.
        if (const QString before = stored.value(row.column); !blank(before))
            lost << row.caption.in(language) + QStringLiteral(": ") + before;
    }
    return lost;
}

QString unreadableText(int language)
{
    return kUnreadable.in(language);
}

QStringList keepUnreadable(QStringList values, const std::vector<bool>& unreadable,
                           const std::function<QString(int)>& stored)
{
    // All three conditions are needed: a column beyond the flags is left as it is, a readable
    // column may hold any text, and a retyped secret no longer matches the marker and so replaces
    // the stored one.
    for (int column = 0; column < int(values.size()); ++column)
        if (unreadable.size() > std::size_t(column) && unreadable[std::size_t(column)] &&
            isMarker(values[column], kUnreadable))
            values[column] = stored(column);
    return values;
}

// An update with `confirm` and `closeAfter` on and the rest off gives AskWhatUpdateEmpties,
// AskConfirmation, Write, EndIfLocked, Close.
std::vector<SaveStep> savePlan(bool updateMode, const SaveSettings& settings)
{
    std::vector<SaveStep> steps;
    if (updateMode)
        steps.push_back(SaveStep::AskWhatUpdateEmpties);
    if (settings.confirm)
        steps.push_back(SaveStep::AskConfirmation);
    steps.push_back(SaveStep::Write);
    if (settings.reloadMainList)
        steps.push_back(SaveStep::ReloadMainList);
    if (settings.tellSaved)
        steps.push_back(SaveStep::TellSaved);
    // Present whatever the settings. It has to follow the reload and the saved box, during which a
    // lock may fall, and precede EmptyInputs, because RecordEditor marks the boxes as holding the
    // record at this step.
    steps.push_back(SaveStep::EndIfLocked);
    if (settings.emptyInputs)
        steps.push_back(SaveStep::EmptyInputs);
    // Exactly one of the two ends every plan.
    steps.push_back(settings.closeAfter ? SaveStep::Close : SaveStep::StayOpen);
    return steps;
}

bool refillsAfterSaveCommand(const EditorPolicy& policy, bool written, bool closing)
{
    return !written && !closing && policy.refill == EditorPolicy::Refill::AfterSaveCommand;
}

std::optional<QString> leftUndoneText(QStringList undone, bool listsStale, int language)
{
    // Stale lists alone give no text; the caller then shows the separate stale-list box instead.
    if (undone.isEmpty())
        return std::nullopt;
    // Said as done, never as a failure: a second save would store the record twice.
    undone.removeDuplicates(); // the same cause, met by two steps
    QString text = kSavedButText.in(language) + QLatin1Char('\n') + undone.join(QLatin1Char('\n'));
    if (listsStale)
        text += QLatin1Char('\n') + common::staleListLine(language);
    return text;
}

} // namespace editors
