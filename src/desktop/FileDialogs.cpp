#include "desktop/FileDialogs.h"

#include "desktop/MessageBox.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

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
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << parts[i];
    return out;
}

namespace {
// The name with `suffix` at its end: a name whose last dot starts something else ("mybk.24.12")
// gets it too, where the dialog would take "12" for a suffix and add nothing.
QString withSuffix(const QString& path, const QString& suffix)
{
    if (path.isEmpty() || suffix.isEmpty() || QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0)
        return path;
    return path + u'.' + suffix;
}

// True when nothing stands at `path` or the person answers Yes to replacing it.
bool mayReplace(QWidget* parent, const QString& title, const QString& path)
{
    const QFileInfo file(path);
    if (!file.exists() && !file.isSymLink())
        return true;
    // Qt's own question, in the language its texts follow.
    return MessageBox::question(parent, title,
                                QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(file.fileName()),
                                MessageBox::No) == MessageBox::Yes;
}
} // namespace

FileDialogs::SaveAnswer FileDialogs::save(QWidget* parent, const SaveRequest& r)
{
    QString typed;
    for (;;) {
        SaveAnswer answer;
        if (hooks().save) {
            answer = hooks().save(r);
        } else {
            QFileDialog dialog(parent, r.title, r.directory);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setNameFilters(r.filters);
            if (r.selectedFilter >= 1 && r.selectedFilter <= r.filters.size())
                dialog.selectNameFilter(r.filters.at(r.selectedFilter - 1));
            dialog.setDefaultSuffix(r.defaultSuffix);
            // With a suffix the name written may not be the one the dialog would ask about: the
            // question is asked below, about the file that would be replaced.
            dialog.setOption(QFileDialog::DontConfirmOverwrite, !r.defaultSuffix.isEmpty());
            if (!typed.isEmpty())
                dialog.selectFile(typed);
            if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
                return {};
            answer = {dialog.selectedFiles().constFirst(), int(r.filters.indexOf(dialog.selectedNameFilter())) + 1};
        }
        if (answer.path.isEmpty() || r.defaultSuffix.isEmpty())
            return answer;
        answer.path = withSuffix(answer.path, r.defaultSuffix);
        if (mayReplace(parent, r.title, answer.path))
            return answer;
        typed = answer.path;
    }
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
    const QString start = directory.isEmpty() ? QDir::homePath() : directory;
    if (hooks().browseFolder)
        return hooks().browseFolder(title, start);
    return QFileDialog::getExistingDirectory(parent, title, start);
}

} // namespace platform
