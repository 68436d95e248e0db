/*
 * Saves or copies the text a window shows. Saving runs from the empty check through the path
 * dialog to the write, and hands the chosen path back in the caller's `lastPath`.
 */
#include "common/ShownText.h"

#include "common/ModuleProcedures.h"
#include "core/SecretClipboard.h"
#include "core/TextFile.h"
#include "db/Error.h"
#include "desktop/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>

namespace common {

using namespace core;

void SaveShownText(QWidget* parent, const QString& text, QString& lastPath)
{
    if (text.isEmpty()) {
        platform::MessageBox::critical(parent, QStringLiteral("Stop!"), QStringLiteral("Stop!"));
        return;
    }
    const QString path = AskSavePath(parent, QString(), lastPath);
    if (path.isEmpty())
        return;
    // Kept before the write, so the next dialog starts from this path even when the write fails.
    lastPath = path;
    // The text may hold passwords: the file is the owner's alone, and appears whole or not at all.
    QString reason;
    if (!WriteTextFile(path, text + QStringLiteral("\r\n"), &reason))
        ShowErrorBox(db::Error::fileNotWritten(reason), parent);
}

void CopyShownText(QPlainTextEdit* box, const QString& text, bool holdsSecret)
{
    QApplication::clipboard()->clear();
    // The selection is only what the person sees; the clipboard gets `text`, not the box's
    // content.
    box->setFocus();
    box->selectAll();
    if (holdsSecret)
        SecretClipboard::copySecret(text);
    else
        SecretClipboard::copyPlain(text);
}

} // namespace common
