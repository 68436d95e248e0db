#include "transfer/CsvImportFormat.h"
#include "transfer/ImportFormat.h"

namespace transfer {

// The formats whose readers stand in files of their own, each made there once.
const ImportFormat& bitwardenJsonFormat();
const ImportFormat& vCardFormat();

std::span<const ImportFormat* const> importFormats()
{
    // The CSV formats are told apart by their header line, as CsvImport's table knows them.
    static const CsvImportFormat browserCsv(CsvFormat::Browser, "browser-csv", {.webTarget = true});
    static const CsvImportFormat firefoxCsv(CsvFormat::Firefox, "firefox-csv", {.webTarget = true});
    static const CsvImportFormat safariCsv(CsvFormat::Safari, "safari-csv", {.webTarget = true});
    static const CsvImportFormat keePassXCCsv(CsvFormat::KeePassXC, "keepassxc-csv", {.webTarget = true});
    static const CsvImportFormat bitwardenCsv(CsvFormat::Bitwarden, "bitwarden-csv", {.webTarget = true});
    static const CsvImportFormat ktnCsv(CsvFormat::Ktn, "ktn-csv", {});
    // The window's list, in this order.
    static const ImportFormat* const formats[] = {
        &browserCsv, &firefoxCsv,    &safariCsv, &keePassXCCsv, &bitwardenCsv, &bitwardenJsonFormat(),
        &ktnCsv,     &vCardFormat(),
    };
    return formats;
}

} // namespace transfer
