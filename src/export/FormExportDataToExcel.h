#pragma once

#include "export/AccountSummary.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace account_export {

// Writes the account being created, under its three frame headings, as plain-text lines into
// a file named by the user in a folder the user picks, ending in ".xls" or ".doc" as the
// caption the opening command gave says; then opens the file or its folder when asked. The
// window stays open for a further export and closes only through its cancel command.
class FormExportDataToExcel : public QDialog {
    Q_OBJECT
public:
    FormExportDataToExcel(AccountReader read, const QString& caption, QWidget* owner = nullptr);
    ~FormExportDataToExcel() override;

    // Opens the window modal over the account window, reading its entries.
    static void showFor(QWidget* owner, const QString& caption, AccountReader read);

    // The load, in its order (the constructor runs these).
    void AturKontrol();
    void PENGATURAN_WARNA();

    // The folder browser: the chosen folder goes into TextLokasi; "" when cancelled.
    QString BrowseForFolder();
    // The file's extension for the window's caption: ".xls" or ".doc".
    QString extension() const;

    void cmBrowse_Click();
    void cmExport_Click();
    void cmBatal_Click();

private:
    AccountReader read_;
    QLineEdit* textNamaFile_ = nullptr;
    QLineEdit* TextLokasi_ = nullptr;
    QCheckBox* cekBukaFile_ = nullptr;
    QCheckBox* cekBukaFolder_ = nullptr;
};

} // namespace account_export
