/*
 * Words the refusals for a record's extra fields and attached files, and reads a file that is to
 * be attached. The limits themselves are judged by db::fieldProblem() and db::attachmentProblem();
 * the code here turns their answers into sentences in the interface language, an empty one meaning
 * no objection. A file goes through two steps: checkFileToAdd() notes its name and size, and
 * readFileToAdd() later reads exactly that size or refuses.
 */
#include "editors/base/ExtraDataRules.h"

#include "platform/Phrase.h"
#include "platform/SafeFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace editors {
namespace {

using platform::Phrase;

constexpr Phrase kNameEmpty{"Nama isian tidak boleh kosong.", "A field's name cannot be empty."};
constexpr Phrase kNameTooLong{"Nama isian \"%1\" lebih dari %2 karakter.",
                              "The field name \"%1\" is longer than %2 characters."};
constexpr Phrase kValueTooLong{"Nilai isian \"%1\" lebih dari %2 karakter.",
                               "The value of the field \"%1\" is longer than %2 characters."};
constexpr Phrase kNameTaken{"Data ini sudah punya isian bernama \"%1\".",
                            "This record already has a field named \"%1\"."};

constexpr Phrase kNotRegular{"\"%1\" bukan file biasa (folder, perangkat atau FIFO), jadi tidak ditambahkan.",
                             "\"%1\" is not a regular file (a folder, a device or a FIFO), so it was not added."};
constexpr Phrase kUnreadable{"\"%1\" tidak bisa dibaca: %2.", "\"%1\" cannot be read: %2."};
constexpr Phrase kChanged{"\"%1\" berubah selagi dibaca, jadi tidak ditambahkan.",
                          "\"%1\" changed while it was read, so it was not added."};
constexpr Phrase kFileNameEmpty{"File tanpa nama tidak bisa ditambahkan.", "A file without a name cannot be added."};
constexpr Phrase kFileNameTooLong{"Nama file \"%1\" lebih dari %2 karakter.",
                                  "The file name \"%1\" is longer than %2 characters."};
// The sizes in this text and the next are filled in by sizeText(), with their units, where the
// name and value limits are bare counts.
constexpr Phrase kFileTooLarge{"\"%1\" berukuran %2; satu file paling besar %3.",
                               "\"%1\" is %2; one file may be at most %3."};
constexpr Phrase kRecordTooLarge{"Dengan \"%1\" (%2) file data ini melebihi %3 seluruhnya.",
                                 "With \"%1\" (%2) this record's files would come to more than %3 in all."};
constexpr Phrase kTooMany{"Data ini sudah menyimpan %1 file, sebanyak yang boleh.",
                          "This record already keeps %1 files, as many as it may."};

// The words come in the system's language and encoding, so they may differ from the interface
// language around them. They are copied at once because strerror() may reuse its buffer.
QString systemWords(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

} // namespace

// Below 1024 the count is exact; above it, one decimal in the language's own notation. 1536 bytes
// give "1.5 KiB" in English and "1,5 KiB" in Indonesian, and 5242880 give "5.0 MiB" in English.
QString sizeText(qint64 bytes, int language)
{
    const QLocale locale(language == 1 ? QLocale::English : QLocale::Indonesian);
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    const bool mebibytes = bytes >= 1024 * 1024;
    const double shown = double(bytes) / (mebibytes ? 1024.0 * 1024.0 : 1024.0);
    return locale.toString(shown, 'f', 1) + (mebibytes ? QStringLiteral(" MiB") : QStringLiteral(" KiB"));
}

QString nameRefusal(const QList<db::CustomField>& fields, qsizetype index, const QString& name, int language)
{
    // Works on a copy, so the caller's list keeps its old name whatever the answer. An index
    // outside the list stands for a field not yet added: with three fields, -1 appends a blank one
    // and judges it at index 3, against the other names.
    QList<db::CustomField> tried = fields;
    if (index < 0 || index >= tried.size()) {
        tried.append(db::CustomField{});
        index = tried.size() - 1;
    }
    tried[index].name = name;
    tried[index].value.clear(); // a new name is judged alone
    return fieldRefusal(tried, index, language);
}

QString fieldRefusal(const QList<db::CustomField>& fields, qsizetype index, int language)
{
    // Unlike nameRefusal(), this needs an index inside the list.
    const db::CustomField& field = fields.at(index);
    // Trimmed and cut for the message only, so that an overlong name does not swell the box; the
    // check below sees the name in full.
    const QString name = field.name.trimmed().left(db::kMaxFieldNameLength);
    switch (db::fieldProblem(fields, index)) {
    case db::FieldProblem::None: return {};
    case db::FieldProblem::NameEmpty: return kNameEmpty.in(language);
    case db::FieldProblem::NameTooLong:
        // Both markers are filled in one call, so a "%2" inside the user's own name is left as it
        // is.
        return kNameTooLong.in(language).arg(name, QString::number(db::kMaxFieldNameLength));
    case db::FieldProblem::ValueTooLong:
        return kValueTooLong.in(language).arg(name, QString::number(db::kMaxFieldValueLength));
    case db::FieldProblem::NameTaken: return kNameTaken.in(language).arg(name);
    }
    return {};
}

// Opens nothing: it looks at the file's type and size only, so an oversized file is refused before
// a byte is read. The totals can count only what is in `list`, so when several files are added in
// turn, the accepted ones must be in it before the next is checked.
FileToAdd checkFileToAdd(const QList<db::Attachment>& list, const QString& path, int language)
{
    FileToAdd file;
    file.path = path;
    file.name = QFileInfo(path).fileName();
    struct stat st {};
    // stat, not lstat: a link is taken for what it names.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        file.refusal = kUnreadable.in(language).arg(file.name, systemWords(errno));
        return file;
    }
    if (!S_ISREG(st.st_mode)) {
        file.refusal = kNotRegular.in(language).arg(file.name);
        return file;
    }
    // Kept for readFileToAdd() too, which takes it as the size to expect.
    file.size = qint64(st.st_size);
    switch (db::attachmentProblem(list, file.name, file.size)) {
    case db::AttachmentProblem::None: break;
    case db::AttachmentProblem::NameEmpty: file.refusal = kFileNameEmpty.in(language); break;
    case db::AttachmentProblem::NameTooLong:
        // The name is shown cut to the field-name length with an ellipsis, while the limit quoted
        // is the one for file names.
        file.refusal = kFileNameTooLong.in(language)
                           .arg(file.name.left(db::kMaxFieldNameLength) + QStringLiteral("…"))
                           .arg(db::kMaxAttachmentNameLength);
        break;
    case db::AttachmentProblem::FileTooLarge:
        file.refusal = kFileTooLarge.in(language).arg(file.name, sizeText(file.size, language),
                                                      sizeText(db::kMaxAttachmentBytes, language));
        break;
    case db::AttachmentProblem::RecordTooLarge:
        file.refusal = kRecordTooLarge.in(language).arg(file.name, sizeText(file.size, language),
                                                        sizeText(db::kMaxAttachmentBytesPerRecord, language));
        break;
    case db::AttachmentProblem::TooMany: file.refusal = kTooMany.in(language).arg(db::kMaxAttachmentsPerRecord); break;
    }
    return file;
}

// Expects a file that checkFileToAdd() passed, since the buffer is allocated from the size noted
// there. `report` is called before each piece, and returning false from it stops the read; the
// result then has neither bytes nor a refusal.
ReadFile readFileToAdd(const FileToAdd& file, const std::function<bool(qint64 done, qint64 total)>& report,
                       int language)
{
    ReadFile read;
    // The name may have become something else since it was checked: opened without waiting (a
    // FIFO put there would hold the read forever) and looked at again through the open file.
    platform::safefiles::Fd fd(::open(QFile::encodeName(file.path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.isOpen()) {
        read.refusal = kUnreadable.in(language).arg(file.name, systemWords(errno));
        return read;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        read.refusal = kNotRegular.in(language).arg(file.name);
        return read;
    }
    if (qint64(st.st_size) != file.size) {
        read.refusal = kChanged.in(language).arg(file.name);
        return read;
    }
    // Left unfilled because the bytes are handed over only when `done` has reached the full size.
    QByteArray bytes(file.size, Qt::Uninitialized);
    constexpr qint64 kPiece = 256 * 1024;
    qint64 done = 0;
    // A 600 KiB file read in full pieces takes 256, 256 and 88 KiB, with reports at 0, 256 and 512
    // KiB and a last one at 600. A read may return less than asked, so progress follows `got`.
    while (done < file.size) {
        if (!report(done, file.size))
            return read; // cancelled
        const ssize_t got = ::read(fd.get(), bytes.data() + done, std::size_t(std::min(kPiece, file.size - done)));
        // A signal interrupted the read before it took anything, so the same piece is tried again,
        // after another report.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            read.refusal = kUnreadable.in(language).arg(file.name, systemWords(errno));
            return read;
        }
        if (got == 0) // shorter than it was
            break;
        done += got;
    }
    char more = 0;
    // The extra one-byte read must find the end of the file; a byte there means the file grew
    // after its size was compared. An empty file skips the loop and passes here as well.
    if (done != file.size || ::read(fd.get(), &more, 1) != 0) {
        read.refusal = kChanged.in(language).arg(file.name);
        return read;
    }
    // Its answer is ignored, since everything has been read by now. For an empty file this is the
    // only report, with a total of 0, so the callback must not divide by it.
    report(done, file.size);
    read.bytes = std::move(bytes);
    return read;
}

} // namespace editors
