/*
 * Asks for a file or folder through Qt's dialogs, or takes the answer from a hook when one is set,
 * and then no dialog is built. Filter numbers count from 1 in the save request and answer but from
 * 0 in the list, hence the shifts by one.
 */
#include "platform/FileDialogs.h"

#include <QDir>
#include <QFileDialog>

namespace platform {
namespace {
FileDialogs::Hooks& hooks()
{
    return FileDialogs::installedHooks();
}
} // namespace

void FileDialogs::setHooks(Hooks h)
{
    hooks() = std::move(h);
}

QStringList FileDialogs::filtersFromPipeText(const QString& pipeText)
{
    const QStringList parts = pipeText.split('|');
    QStringList out;
    // Steps over pairs of name and pattern: "A (*.a)|*.a|B (*.b)|*.b" gives "A (*.a)" and "B
    // (*.b)". A last name with no pattern after it is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i];
    return out;
}

FileDialogs::SaveAnswer FileDialogs::save(QWidget* parent, const SaveRequest& r)
{
    if (hooks().save)
        return hooks().save(r);
    QFileDialog dialog(parent, r.title, r.directory);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(r.filters);
    if (r.selectedFilter >= 1 && r.selectedFilter <= r.filters.size())
        dialog.selectNameFilter(r.filters.at(r.selectedFilter - 1));
    dialog.setDefaultSuffix(r.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // The second filter gives 1 + 1 = 2; one not found in the list gives -1 + 1 = 0.
    return {dialog.selectedFiles().constFirst(), int(r.filters.indexOf(dialog.selectedNameFilter())) + 1};
}

QString FileDialogs::open(QWidget* parent, const OpenRequest& r)
{
    if (hooks().open)
        return hooks().open(r);
    QFileDialog dialog(parent, r.title, r.directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(r.filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString FileDialogs::browseFolder(QWidget* parent, const QString& title, const QString& directory)
{
    // Settled before the hook is asked, so the hook too gets the home folder for an empty
    // directory.
    const QString start = directory.isEmpty() ? QDir::homePath() : directory;
    if (hooks().browseFolder)
        return hooks().browseFolder(title, start);
    return QFileDialog::getExistingDirectory(parent, title, start);
}

} // namespace platform
