/*
 * Fills in the parts of editor definitions that follow a pattern, and answers which rows hold
 * secrets. A numbered row gets its column and its copy and clear button names from one number,
 * while a policy starts from the defaults and changes only what differs. The secret checks go from
 * a row to its column and then to the category's descriptor, so they need no window.
 */
#include "editors/base/EditorDefinition.h"

#include "core/CategoryDescriptor.h"

namespace editors {
namespace {

// Written out as literals because FieldRow keeps only the pointer, which must outlive the row.
const char* const kCopyNames[] = {"cmSalin(0)",  "cmSalin(1)",  "cmSalin(2)",  "cmSalin(3)",  "cmSalin(4)",
                                  "cmSalin(5)",  "cmSalin(6)",  "cmSalin(7)",  "cmSalin(8)",  "cmSalin(9)",
                                  "cmSalin(10)", "cmSalin(11)", "cmSalin(12)", "cmSalin(13)", "cmSalin(14)",
                                  "cmSalin(15)", "cmSalin(16)", "cmSalin(17)", "cmSalin(18)", "cmSalin(19)"};
// Has to stay as long as kCopyNames: numberedRow() checks its number against that table alone and
// then indexes both.
const char* const kClearNames[] = {"cmHapus(0)",  "cmHapus(1)",  "cmHapus(2)",  "cmHapus(3)",  "cmHapus(4)",
                                   "cmHapus(5)",  "cmHapus(6)",  "cmHapus(7)",  "cmHapus(8)",  "cmHapus(9)",
                                   "cmHapus(10)", "cmHapus(11)", "cmHapus(12)", "cmHapus(13)", "cmHapus(14)",
                                   "cmHapus(15)", "cmHapus(16)", "cmHapus(17)", "cmHapus(18)", "cmHapus(19)"};

} // namespace

EditorPolicy bothLanguagesPolicy(const EditorPolicy::Question& question)
{
    // Whatever is not set below keeps the struct's default, such as the help access key.
    EditorPolicy policy;
    policy.hints = EditorPolicy::Hints::BothLanguages;
    policy.copyRefusalFocusesRow = true;
    policy.clearKeepsColour = true;
    policy.verifyQuestion = question;
    policy.advice = {"Jika ingin dikosongkan, tambahkan tanda '-' atau klik 'Verifikasi'",
                     "If you want be emptied, insert the symbol '-' or click 'Verify"};
    return policy;
}

FieldRow numberedRow(const NumberedRow& r, int number)
{
    // Twenty names exist, so a table can have rows 0 to 19.
    Q_ASSERT(number >= 0 && number < int(std::size(kCopyNames)));
    // A name given in the table wins over the tool's usual one. Row 2 with GoMail and no name gets
    // column 2, "cmSalin(2)", "cmHapus(2)" and "cmPergi(0)"; an Own tool without a name stays
    // null.
    const char* toolName = r.toolName                   ? r.toolName
                           : r.tool == RowTool::GoMail  ? "cmPergi(0)"
                           : r.tool == RowTool::GoUrl   ? "cmPergi(1)"
                           : r.tool == RowTool::SetDate ? "cmSet"
                                                        : nullptr;
    return FieldRow{.box = r.box,
                    .label = r.label,
                    .caption = r.caption,
                    .hint = r.hint,
                    .required = r.required,
                    .column = number,
                    .list = r.list,
                    .copy = kCopyNames[number],
                    .clear = kClearNames[number],
                    .tool = r.tool,
                    .toolName = toolName};
}

bool rowHoldsSecret(const EditorDefinition& definition, int row)
{
    // `row` must be a valid index, but its column may lie outside the descriptor's list, which
    // answers false.
    const core::CategoryDescriptor& d = core::descriptor(definition.category);
    const int column = definition.rows[std::size_t(row)].column;
    return column >= 0 && column < int(d.columns.size()) &&
           d.columns[std::size_t(column)].kind == core::ColumnKind::Secret;
}

bool rowIsPassword(const EditorDefinition& definition, int row)
{
    const core::CategoryDescriptor& d = core::descriptor(definition.category);
    // A category without a password column answers false at once. rowHoldsSecret() comes before
    // the lookup because it also proves the column is in range. Names are compared as text, since
    // equal literals need not share an address.
    return d.passwordColumn.field && rowHoldsSecret(definition, row) &&
           QLatin1String(d.columns[std::size_t(definition.rows[std::size_t(row)].column)].column) ==
               QLatin1String(d.passwordColumn.field);
}

} // namespace editors
