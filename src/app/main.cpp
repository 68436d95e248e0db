#include "core/Connections.h"
#include "core/ModuleProcedures.h"
#include "crypto/Secrets.h"
#include "db/Error.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ktn"));
    if (!crypto::initialise())
        return 1;
    try {
        core::InstallLoginDatabaseIfMissing();
    } catch (const db::Error& e) {
        core::ShowErrorBox(e);
        return 1;
    }

    QWidget window;
    window.setObjectName(QStringLiteral("FormSedangDibangun"));
    window.setWindowTitle(QStringLiteral("Kestrana"));
    auto* layout = new QVBoxLayout(&window);
    auto* label = new QLabel(QStringLiteral("Program ini sedang dibangun.\nThis program is being built."), &window);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    window.resize(420, 160);
    window.show();
    return app.exec();
}
