#pragma once

#include "core/ExportKind.h"
#include "export/AccountSummary.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QLineEdit;

namespace account_export {

// Writes the account being created, under its three frame headings, as plain-text lines into
// a file named by the user in a folder the user picks, ending in ".xls" or ".doc" by the kind
// the opening command gave, which the caption tells; then opens the file or its folder when asked. The
// window stays open for a further export and closes only through its cancel command.
class FormExportDataToExcel : public QDialog {
    Q_OBJECT
public:
    FormExportDataToExcel(AccountReader read, core::ExportKind kind, QWidget* owner = nullptr);
    ~FormExportDataToExcel() override;

    // Opens the window modal over the account window, reading its entries.
    static void showFor(QWidget* owner, core::ExportKind kind, AccountReader read);

    // The load, in its order (the constructor runs these).
    void AturKontrol();
    void PENGATURAN_WARNA();
    // Every caption in the interface language, the window's by the export's kind, and the
    // folder box: the chosen folder, or the grey hint until one is chosen.
    void updateCaptions();

    // The folder browser: the chosen folder goes into TextLokasi; "" when cancelled.
    QString BrowseForFolder();
    // The file's extension for the export's kind: ".xls" or ".doc".
    QString extension() const;

    void cmBrowse_Click();
    void cmExport_Click();
    void cmBatal_Click();

private:
    AccountReader read_;
    core::ExportKind kind_;
    std::optional<QString> folder_; // none until the browser gave one
    QLineEdit* textNamaFile_ = nullptr;
    QLineEdit* TextLokasi_ = nullptr;
    QCheckBox* cekBukaFile_ = nullptr;
    QCheckBox* cekBukaFolder_ = nullptr;
};

} // namespace account_export
