#pragma once
// What ktn-cli was asked: the verb, its words and its options, read from the arguments against the
// verb table (each verb's own options besides the common ones, how many words it takes, its help
// in Indonesian and English). Nothing here touches a database: a usage error (exit 2) is found
// before any password is asked for. Options are written "--name value" or "--name=value", before
// or after the verb; "--" ends the options. A verb that writes records also takes its category's
// columns as options, by their names (--Nama_Jejaring VALUE, letter case ignored): any column of
// any category is read here, a secret column as a flag without a value (its value is never on
// the command line), and the verb checks that each is one of its record's.

#include "core/CategoryDescriptor.h"
#include "platform/PhraseNames.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>

namespace cli {

// The exit codes every verb keeps to.
enum Exit { Done = 0, Failed = 1, Usage = 2 };

// One option: its name without the dashes, whether a value follows it, and what it is for.
struct OptionRow {
    const char* name;
    const char* valueName; // null for a flag
    ui::Phrase help;
};

// One verb of the table.
struct VerbRow {
    const char* name;
    const char* words; // the words' synopsis ("[CATEGORY]"), "" for none
    int minWords;
    int maxWords; // -1: any number
    std::span<const OptionRow> options;
    ui::Phrase summary;
    bool logsIn;               // false: runs without the account's password
    bool takesColumns = false; // --COLUMN VALUE for the columns of the record it writes
};

// The name a script types for a category: its table without "tb" (JejaringSosial); a category
// found by that name or by its caption in `language`, letter case ignored.
QString tableName(const core::CategoryDescriptor& d);
const core::CategoryDescriptor* findCategory(const QString& name, int language);

std::span<const OptionRow> commonOptions();
std::span<const VerbRow> verbs();
const VerbRow* findVerb(const QString& name);

// A column named as an option: its name as its table spells it, and its value; none for a
// secret, which is read from the terminal or a descriptor.
struct ColumnValue {
    QString column;
    std::optional<QString> value;
};

struct Invocation {
    const VerbRow* verb = nullptr; // null: no verb named (only --help or --version asked)
    QStringList words;
    QHash<QString, QString> options; // by name; a flag's value is "1"
    QList<ColumnValue> columns;      // in the order given; a column given again keeps the last value
    bool has(const char* name) const { return options.contains(QLatin1String(name)); }
    QString value(const char* name) const { return options.value(QLatin1String(name)); }
};

// The arguments (the program's name first) read into an invocation, or the usage error in both
// languages.
struct Parsed {
    Invocation invocation;
    std::optional<ui::Phrase> error;
    QString errorArgument; // put into the error's %1
};
Parsed parseArguments(const QStringList& arguments);

// The language asked for with --language ("id" 0, "en" 1), nullopt when not given; -1 when the
// value is neither.
std::optional<int> languageOption(const QStringList& arguments);

// The help text of a verb (or of the program, for null) in `language`; for add with its category
// among `words`, that category's columns too.
QString helpText(const VerbRow* verb, int language, const QStringList& words = {});

} // namespace cli
