#include "backup/WindowParts.h"

#include "backup/AccountBackup.h"
#include "backup/BackupFile.h"
#include "common/CopyGuard.h"
#include "common/WindowLooks.h"
#include "core/Language.h"
#include "core/SecretClipboard.h"
#include "ui/StarMask.h"
#include "ui/ThemedButton.h"
#include "ui/WindowRules.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace backup::parts {

void addRow(QWidget* window, QGridLayout* grid, int row, const char* labelName, QWidget* field, QWidget* extra)
{
    auto* label = new QLabel(window);
    label->setObjectName(QLatin1String(labelName));
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(new QLabel(QStringLiteral(":"), window), row, 1);
    grid->addWidget(field, row, 2, 1, extra ? 1 : 2);
    if (extra)
        grid->addWidget(extra, row, 3);
}

QLineEdit* textBox(QWidget* window, const char* name, bool password)
{
    auto* box = new QLineEdit(window);
    box->setObjectName(QLatin1String(name));
    if (password) {
        ui::useStarMask(box);
        core::CopyGuard::guardBox(box);
    }
    return box;
}

ui::ThemedButton* button(QWidget* window, const char* name)
{
    auto* b = new ui::ThemedButton(QString(), window);
    b->setObjectName(QLatin1String(name));
    return b;
}

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* b : buttons)
        row->addWidget(b);
    return row;
}

void finishLoad(QWidget* window)
{
    core::Dress(window, kLook);
    ui::fixWindowSize(window, kLook);
    ui::centreOnScreen(window);
}

QString withBackupSuffix(const QString& path)
{
    if (path.isEmpty() || QFileInfo(path).suffix().compare(QLatin1String(kSuffix), Qt::CaseInsensitive) == 0)
        return path;
    return path + QLatin1Char('.') + QLatin1String(kSuffix);
}

QString backupFilter()
{
    return core::say({"Berkas Cadangan (*.%1)", "Backup Files (*.%1)"}).arg(QLatin1String(kSuffix));
}

} // namespace backup::parts
