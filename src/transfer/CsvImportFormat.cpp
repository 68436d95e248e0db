/*
 * Ties one CSV format to the shared reader: an object accepts a file just when its header line
 * reads as the format it holds. Reading runs through callbacks given to readCsv: the header one
 * refuses another format or sizes the row store, then each login or category row goes into the
 * ImportSource as it arrives. A refusal and a cancel both leave by an exception thrown inside a
 * callback.
 */
#include "transfer/CsvImportFormat.h"

namespace transfer {

namespace {

constexpr ui::Phrase kCsvFiles{"Berkas CSV (*.csv)", "CSV files (*.csv)"};
constexpr ui::Phrase kOtherFormat{"Berkas ini berformat %1, bukan %2. Pilih formatnya dari daftar.",
                                  "This file is in the %1 format, not %2. Choose its format from the list."};

// How many rows are read between two questions whether to go on.
constexpr int kProgressStep = 512;

} // namespace

CsvImportFormat::CsvImportFormat(CsvFormat csv, const char* key, FormatChoices choices)
    : csv_(csv), key_(key), choices_(choices)
{
}

ui::Phrase CsvImportFormat::name() const
{
    return formatName(csv_);
}

ui::Phrase CsvImportFormat::fileFilter() const
{
    return kCsvFiles;
}

bool CsvImportFormat::recognises(const FileStart& start) const
{
    const std::optional<CsvHeader>& header = start.csvHeader();
    return header && header->format == csv_;
}

void CsvImportFormat::read(const QString& path, ImportSource& source, const GoOn& goOn) const
{
    ImportFile file(path);
    qint64 items = 0;
    const auto askGoOn = [&] {
        // Items are counted only when goOn is set; the first question comes at item 512, the next
        // at 1024.
        if (goOn && ++items % kProgressStep == 0 && !goOn(file.position(), file.size()))
            throw ImportCancelled();
    };
    readCsv(file, {.header =
                       [&](const CsvHeader& header) {
                           // Checked before source is touched, so a refused file leaves it as it
                           // was.
                           if (header.format != csv_)
                               throw ImportError({kOtherFormat, {formatName(header.format), name()}});
                           source.ktnCategory = header.category;
                           const core::CategoryDescriptor& d = core::descriptor(header.category);
                           source.rows = ReadRows(int(d.columns.size() + csvSideTables(d.category).size()));
                       },
                   .login =
                       [&](WebLogin&& login) {
                           source.addLogin(login);
                           askGoOn();
                       },
                   .row =
                       [&](CategoryRow&& row) {
                           // These views point into row's strings, so row must stay unchanged
                           // until append returns.
                           std::vector<QStringView> texts(row.values.begin(), row.values.end());
                           texts.insert(texts.end(), row.sides.begin(), row.sides.end());
                           // Pads a short row with null views and cuts a long one: with 10 columns
                           // and 1 side table, 9 texts become 11.
                           texts.resize(std::size_t(source.rows.fieldCount()));
                           source.rows.append(texts, row.line, 0, row.problem, row.unreadableTwoFactor);
                           askGoOn();
                       }});
}

} // namespace transfer
