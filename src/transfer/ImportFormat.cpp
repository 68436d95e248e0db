/*
 * Tells which import format a file has from its first part, then hands the file to that format to
 * be read. Detection decodes the start of the file, wraps it in a FileStart and asks the formats
 * in turn whether they recognise it. Reading is a separate step that takes the format as an
 * argument, so a caller can pass another one than was detected. Files that are empty or match no
 * format end in an ImportError.
 */
#include "transfer/ImportFormat.h"

#include "db/RecordExtrasJson.h"

#include <QStringList>
#include <array>
#include <stdexcept>
#include <string>

namespace transfer {

namespace {

constexpr ui::Phrase kEmpty{"Berkas ini kosong.", "The file is empty."};
constexpr ui::Phrase kUnknown{"Format berkas ini tidak dikenali. Baris pertamanya:\n%1\n\nFormat yang diterima: %2.",
                              "The format of this file is not known. Its first line:\n%1\n\nFormats taken: %2."};
constexpr ui::Phrase kLine{"Baris %1: %2", "Line %1: %2"};

// How much of a file is looked at to tell its format.
constexpr qint64 kDetectBytes = 64 * 1024;

// Every format's name, as one list in each language.
ui::Phrase allFormats()
{
    // Static because the returned phrase only points into these strings; they must outlive the
    // call.
    static const std::array<std::string, 2> joined = [] {
        std::array<std::string, 2> lists;
        for (int language = 0; language < 2; ++language) {
            QStringList names;
            for (const ImportFormat* f : importFormats())
                names << f->name().in(language);
            lists[std::size_t(language)] = names.join(QStringLiteral("; ")).toStdString();
        }
        return lists;
    }();
    return {joined[0].c_str(), joined[1].c_str()};
}

// Stops a CSV reading once its header told the format.
struct HeaderFound {
    CsvHeader header;
};

} // namespace

void ImportSource::addLogin(const WebLogin& login)
{
    // Kept in a local because the array below holds only views of its text.
    const QString fields = login.fields.isEmpty() ? QString() : db::customFieldsJson(login.fields);
    const QStringView texts[kLoginFields] = {login.title, login.url,   login.username,  login.password,
                                             login.notes, login.group, login.twoFactor, fields};
    logins.append(texts, login.line, login.notImported, login.problem, login.unreadableTwoFactor, login.remark);
}

FileStart::FileStart(QByteArray text) : text_(std::move(text)) {}

QByteArrayView FileStart::firstLine() const
{
    const qsizetype end = text_.indexOf('\n');
    return end < 0 ? QByteArrayView(text_) : QByteArrayView(text_).first(end);
}

const std::optional<CsvHeader>& FileStart::csvHeader() const
{
    // The empty header is stored before parsing, so a first line that fails as CSV yields an empty
    // header and is not parsed again on the next call.
    if (!csvHeader_) {
        csvHeader_.emplace();
        try {
            MemorySource header(firstLine());
            // Throwing out of the callback ends the reading as soon as the header is known.
            readCsv(header, {.header = [](const CsvHeader& h) { throw HeaderFound{h}; }, .login = {}, .row = {}});
        } catch (const HeaderFound& found) {
            *csvHeader_ = found.header;
        } catch (const ImportError&) {
        }
    }
    return *csvHeader_;
}

ui::Phrase ImportFormat::rowPlace() const
{
    return kLine;
}

const ImportFormat& importFormat(QByteArrayView key)
{
    for (const ImportFormat* format : importFormats())
        if (key == format->key())
            return *format;
    throw std::invalid_argument("no import format has the key " + key.toByteArray().toStdString());
}

const ImportFormat& detectImportFormat(const QString& path)
{
    ImportFile file(path);
    TextDecoder decoder;
    QByteArray text;
    // The limit counts decoded bytes and is tested before each piece, so the text can run past it
    // by the last piece. The decoder is finished only at the real end of the file, since a cut at
    // the limit may fall inside a character.
    while (text.size() < kDetectBytes) {
        const QByteArray piece = file.next();
        if (piece.isEmpty()) {
            decoder.finish(text);
            break;
        }
        decoder.decode(piece, text);
    }
    const QByteArray trimmed = text.trimmed();
    if (trimmed.isEmpty())
        throw ImportError({kEmpty, {}});
    const FileStart start(trimmed);
    // The first format that recognises the start wins, so the order of importFormats() matters.
    for (const ImportFormat* format : importFormats())
        if (format->recognises(start))
            return *format;
    throw ImportError({kUnknown, {QString::fromUtf8(start.firstLine()).left(300).trimmed(), allFormats()}});
}

ImportSource readImportFile(const QString& path, const ImportFormat& format, const GoOn& goOn)
{
    ImportSource source;
    source.format = &format;
    format.read(path, source, goOn);
    return source;
}

} // namespace transfer
