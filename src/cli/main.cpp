// ktn-cli: the account's records from a terminal or a script (Arguments.h: the verbs and options,
// Unlock.h: the login, Verbs.h: what each verb does).
#include "cli/Arguments.h"
#include "cli/ClipVerb.h"
#include "cli/Output.h"
#include "cli/Unlock.h"
#include "cli/Verbs.h"
#include "core/CategoryDescriptor.h"
#include "core/Language.h"
#include "crypto/Secrets.h"
#include "platform/SafeFiles.h"

#include <QCoreApplication>
#include <QDir>

// Runs one command from start to finish, each stage returning its own exit code before the next
// begins. Arguments and usage are checked before the crypto library starts or a login is tried, so
// a mistyped command ends without touching the account.
int main(int argc, char** argv)
{
    platform::safefiles::surviveFileSizeLimit();
    const std::unique_ptr<QCoreApplication> app = cli::makeApplication(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ktn"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KTN_VERSION));
    const QStringList arguments = QCoreApplication::arguments();
    // Looked up in the raw arguments, ahead of the full parse, so that a parse error can already
    // be worded in the language asked for.
    const std::optional<int> asked = cli::languageOption(arguments);
    const int language = asked ? *asked : core::UiLanguage();

    const cli::Parsed parsed = cli::parseArguments(arguments);
    if (parsed.error) {
        cli::writeError(parsed.error->in(language).arg(parsed.errorArgument));
        return cli::Usage;
    }
    const cli::Invocation& inv = parsed.invocation;
    if (inv.has("help")) {
        cli::writeOut(cli::helpText(inv.verb, language, inv.words));
        return cli::Done;
    }
    if (const std::optional<QString> wrong = cli::clipUsage(inv, language)) {
        cli::writeError(*wrong);
        return cli::Usage;
    }
    if (inv.has("data-root")) {
        const QString folder = inv.value("data-root");
        if (folder.isEmpty()) {
            cli::writeError(ui::Phrase{"--data-root memerlukan folder", "--data-root needs a folder"}.in(language));
            return cli::Usage;
        }
        // The data root is read from the environment wherever it is needed.
        qputenv("KTN_DATA_ROOT", QDir::cleanPath(QDir::current().absoluteFilePath(folder)).toLocal8Bit());
    }
    if (!crypto::initialise())
        return cli::Failed;
    core::installCategoryTables();
    if (inv.verb->logsIn) {
        // A returned text is the reason for the refusal; an empty optional means the login went
        // through.
        if (const std::optional<QString> refused = cli::logIn(inv, language)) {
            cli::writeError(*refused);
            return cli::Failed;
        }
    }
    const int code = cli::runVerb(inv, language);
    // Reached whatever code the verb gave, and also by verbs that do not log in.
    cli::endSession();
    return code;
}
