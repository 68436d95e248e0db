/*
 * Writes and reads encrypted account files: a clear header, then one payload made of a manifest
 * and a database, sealed in 64 KiB chunks with libsodium's secretstream. Writing builds the
 * header, draws the payload through PlainSource and pushes chunk after chunk into a file that
 * takes its name at the commit. Reading runs through Stream, which must parse the header, then be
 * opened under a key, then be pulled chunk by chunk into PlainSink. Both sides mix the password
 * key with a salt of the file to get the file's own key, and both feed the header's bytes into the
 * first chunk, so a changed header makes that chunk fail.
 */
#include "backup/BackupFile.h"

#include "core/Language.h"
#include "db/Locations.h"
#include "platform/SafeFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <sodium.h>
#include <utility>

namespace backup {
namespace {

constexpr char kMagic[8] = {'K', 'T', 'N', 'B', 'A', 'C', 'K', '\x1a'};
// Version 1 had no origin; version 2 adds it after the payload size. Both are read.
constexpr quint16 kVersion = 2;
constexpr qsizetype kSaltBytes = crypto_pwhash_SALTBYTES;
constexpr qsizetype kFileSaltBytes = 32;
constexpr qsizetype kCheckBytes = 16;
constexpr qsizetype kStreamHeaderBytes = crypto_secretstream_xchacha20poly1305_HEADERBYTES;
// These ten bytes are laid out alike in both versions, so a reader can take them first and learn
// from the version how much header follows.
constexpr qsizetype kVersionEnd = 8 + 2;  // magic, version
constexpr qsizetype kOriginBytes = 8 + 1; // sequence, kind
// magic, version, name length, opslimit, memlimit, payload size, (origin,) salt, file salt,
// check, stream header; the user name follows.
constexpr qsizetype fixedHeaderBytes(quint16 version)
{
    // With libsodium's sizes this comes to 120 bytes for version 1 and 129 for version 2, the
    // difference being the nine bytes of the origin. It must equal what writeBackup puts before
    // the name and what parseHeader takes.
    return kVersionEnd + 2 + 4 + 8 + 8 + (version >= 2 ? kOriginBytes : 0) + kSaltBytes + kFileSaltBytes + kCheckBytes +
           kStreamHeaderBytes;
}
// The chunk size is part of the format although the header does not state it: the reader cuts the
// payload at the same places, so another value would make existing files unreadable.
constexpr qsizetype kChunk = 64 * 1024;
constexpr qsizetype kAbytes = crypto_secretstream_xchacha20poly1305_ABYTES;
// 4 TiB. The bound also keeps the size sums made from a header's payload size far from
// overflowing.
constexpr quint64 kMaxPayload = quint64(1) << 42;

// Two contexts give two unrelated values from the same key and salt, so the check that stands in
// the clear header says nothing of the file key. Changing either text shuts out the files already
// written.
const char kFileKeyContext[] = "ktn backup file key v1";
const char kCheckContext[] = "ktn backup password check v1";

// BLAKE2b of the context and the file's salt, keyed with the password key.
void keyedHash(unsigned char* out, std::size_t outLength, const char* context, std::size_t contextLength,
               const QByteArray& fileSalt, const unsigned char* key)
{
    crypto_generichash_state st;
    crypto_generichash_init(&st, key, BackupKey::kSize, outLength);
    crypto_generichash_update(&st, reinterpret_cast<const unsigned char*>(context), contextLength);
    crypto_generichash_update(&st, reinterpret_cast<const unsigned char*>(fileSalt.constData()), fileSalt.size());
    crypto_generichash_final(&st, out, outLength);
}

// The value stored in the header by which a reader tells a wrong password before it opens a chunk.
// It depends on the file's salt, so two files under one password show different checks.
QByteArray checkValue(const QByteArray& fileSalt, const unsigned char* key)
{
    QByteArray check(kCheckBytes, '\0');
    keyedHash(reinterpret_cast<unsigned char*>(check.data()), kCheckBytes, kCheckContext, sizeof kCheckContext - 1,
              fileSalt, key);
    return check;
}

// Rounds up: 65536 bytes make one chunk and 65537 make two. At least one chunk is counted, since
// the stream needs one to carry its final tag.
quint64 chunkCount(quint64 payloadSize)
{
    return std::max<quint64>(1, (payloadSize + kChunk - 1) / kChunk);
}

// Every chunk grows by the 17 bytes secretstream adds, so a payload of 65537 bytes takes 65537 + 2
// * 17 = 65571 bytes in the file.
quint64 encryptedSize(quint64 payloadSize)
{
    return payloadSize + chunkCount(payloadSize) * kAbytes;
}

// Numbers are stored little-endian whatever the machine, and the width is that of T, so callers
// cast to the exact type the format gives the field.
template <class T> void put(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

// Reads one number and moves `at` past it. There is no bounds check here: the caller must already
// hold enough bytes, and must take the fields in the order they were put.
template <class T> T take(const char*& at)
{
    const T value = qFromLittleEndian<T>(at);
    at += sizeof(T);
    return value;
}

// Returns false in every case, so that a writer can store the reason and leave in one statement; a
// null `failure` drops the reason.
bool failed(ui::KeptPhrase* failure, const QString& reason)
{
    if (failure)
        *failure = reason;
    return false;
}

// The clear bytes of the stream: the manifest's length and the manifest, then the database.
class PlainSource {
public:
    PlainSource(const QByteArray& manifest, QIODevice& database) : database_(database)
    {
        put(prefix_, quint32(manifest.size()));
        prefix_ += manifest;
    }
    ~PlainSource() { sodium_memzero(prefix_.data(), std::size_t(prefix_.size())); }
    // Fills `out` with exactly `length` bytes; false when the database ends early or fails.
    bool fill(unsigned char* out, qsizetype length)
    {
        // The prefix is used up first and the rest of the request comes from the database. With a
        // manifest of 100 bytes the prefix is 104, so a first chunk of 65536 takes 104 bytes from
        // it and 65432 from the database; once the prefix is spent this is 0.
        const qsizetype fromPrefix = std::min(length, prefix_.size() - prefixAt_);
        std::memcpy(out, prefix_.constData() + prefixAt_, std::size_t(fromPrefix));
        prefixAt_ += fromPrefix;
        for (qsizetype at = fromPrefix; at < length;) {
            // A device may hand over less than was asked, so the loop goes on until the request is
            // filled. Zero bytes count as a failure too, because the payload size was promised in
            // the header.
            const qint64 got = database_.read(reinterpret_cast<char*>(out) + at, length - at);
            if (got <= 0)
                return false;
            at += got;
        }
        return true;
    }

private:
    QByteArray prefix_;
    qsizetype prefixAt_ = 0;
    QIODevice& database_;
};

} // namespace

ui::Phrase refusalPhrase(Refusal refusal, FileKind kind)
{
    // Each refusal as a backup and as a sync file: the person knows the two by those names.
    struct Said {
        Refusal refusal;
        ui::Phrase backup;
        ui::Phrase sync;
    };
    // A new Refusal needs a row here, or the search below ends without a match and the person is
    // shown an empty text.
    static constexpr Said kSaid[] = {
        {Refusal::None, {"", ""}, {"", ""}},
        {Refusal::Unreadable,
         {"Berkas cadangan tidak dapat dibaca.", "The backup file cannot be read."},
         {"Berkas sinkronisasi tidak dapat dibaca.", "The sync file cannot be read."}},
        {Refusal::Empty,
         {"Berkas cadangan kosong.", "The backup file is empty."},
         {"Berkas sinkronisasi kosong.", "The sync file is empty."}},
        {Refusal::OtherKind,
         {"Berkas ini bukan berkas cadangan program ini.", "This file is not a backup file of this program."},
         {"Berkas ini bukan berkas sinkronisasi program ini.", "This file is not a sync file of this program."}},
        {Refusal::NewerFormat,
         {"Berkas cadangan ini dibuat oleh versi program yang lebih baru.",
          "This backup file was made by a newer version of the program."},
         {"Berkas sinkronisasi ini dibuat oleh versi program yang lebih baru.",
          "This sync file was made by a newer version of the program."}},
        {Refusal::BadHeader,
         {"Kepala berkas cadangan rusak atau telah diubah.",
          "The header of the backup file is damaged or was altered."},
         {"Kepala berkas sinkronisasi rusak atau telah diubah.",
          "The header of the sync file is damaged or was altered."}},
        {Refusal::Cut,
         {"Berkas cadangan terpotong: isinya tidak lengkap.",
          "The backup file is cut short: its content is incomplete."},
         {"Berkas sinkronisasi terpotong: isinya tidak lengkap.",
          "The sync file is cut short: its content is incomplete."}},
        {Refusal::WrongPassword,
         {"Password salah: password ini tidak membuka berkas cadangan.",
          "Wrong password: this password does not open the backup file."},
         {"Password salah: password ini tidak membuka berkas sinkronisasi.",
          "Wrong password: this password does not open the sync file."}},
        {Refusal::Altered,
         {"Berkas cadangan rusak atau telah diubah.", "The backup file is damaged or was altered."},
         {"Berkas sinkronisasi rusak atau telah diubah.", "The sync file is damaged or was altered."}},
        {Refusal::BadContent,
         {"Isi berkas cadangan bukan cadangan akun yang sah.",
          "The content of the backup file is not a valid account backup."},
         {"Isi berkas sinkronisasi bukan data akun yang sah.",
          "The content of the sync file is not a valid account's records."}},
    };
    for (const Said& said : kSaid)
        if (said.refusal == refusal)
            return kind == FileKind::Sync ? said.sync : said.backup;
    return {"", ""};
}

QString refusalText(Refusal refusal, int language)
{
    return refusalPhrase(refusal).in(language);
}

// Runs the password through the key derivation with the given salt and cost. When the library
// cannot start or the derivation fails, the key comes back invalid with no salt or cost set, so
// callers must ask isValid().
BackupKey BackupKey::derive(const QString& password, const QByteArray& salt, crypto::Cost cost)
{
    BackupKey k;
    if (!crypto::initialise())
        return k;
    k.key_ = crypto::RecordKey::deriveWithSalt(password, salt, cost);
    if (k.isValid()) {
        k.salt_ = salt;
        k.cost_ = cost;
    }
    return k;
}

// Takes the salt and the cost out of the stored password hash, since a file's header must state
// them for the password to open it later. A hash that yields no such values gives an invalid key.
BackupKey BackupKey::fromRecordKey(const crypto::RecordKey& key, const QString& storedPasswordHash)
{
    BackupKey k;
    const QByteArray salt = crypto::recordKeySalt(storedPasswordHash);
    const std::optional<crypto::Cost> cost = crypto::costOfHash(storedPasswordHash);
    // The upper limits are the ones parseHeader enforces: a file written with a higher cost would
    // be refused when read back.
    if (!key.isValid() || salt.size() != kSaltBytes || !cost || cost->opslimit > kMaxOpsLimit ||
        cost->memlimit > kMaxMemLimit)
        return k;
    k.key_ = key.copy();
    if (k.isValid()) {
        k.salt_ = salt;
        k.cost_ = *cost;
    }
    return k;
}

// The same for a caller that already has the salt and cost, such as those of a file's header. The
// key is taken on trust to belong to them; nothing here can compare the two.
BackupKey BackupKey::fromRecordKey(const crypto::RecordKey& key, const QByteArray& salt, crypto::Cost cost)
{
    BackupKey k;
    if (!key.isValid() || salt.size() != kSaltBytes || cost.opslimit > kMaxOpsLimit || cost.memlimit > kMaxMemLimit)
        return k;
    k.key_ = key.copy();
    if (k.isValid()) {
        k.salt_ = salt;
        k.cost_ = cost;
    }
    return k;
}

// Keeps the record key in key_ and adds a subkey of it, set apart for sync files, in stream_. When
// the record key is refused, neither the subkey nor the flag is set and the invalid key is
// returned.
BackupKey BackupKey::forSync(const crypto::RecordKey& key, const QString& storedPasswordHash)
{
    BackupKey k = fromRecordKey(key, storedPasswordHash);
    if (k.key_.isValid()) {
        k.stream_ = crypto::subkeyOf(k.key_, crypto::Subkey::SyncFile);
        k.syncStream_ = true;
    }
    return k;
}

BackupKey BackupKey::forSync(const crypto::RecordKey& key, const QByteArray& salt, crypto::Cost cost)
{
    BackupKey k = fromRecordKey(key, salt, cost);
    if (k.key_.isValid()) {
        k.stream_ = crypto::subkeyOf(k.key_, crypto::Subkey::SyncFile);
        k.syncStream_ = true;
    }
    return k;
}

// Wraps writeBackup for callers that want plain text: the kept phrase is turned into the interface
// language of this moment. `error` is left untouched on success.
bool writeBackupFile(const QString& path, const BackupKey& key, const QString& userName, const QByteArray& manifest,
                     QIODevice& database, QString* error, const Origin& origin, const Progress& progress)
{
    ui::KeptPhrase failure;
    const bool written = writeBackup(path, key, userName, manifest, database, &failure, origin, progress);
    if (!written && error)
        *error = failure.in(core::UiLanguage());
    return written;
}

bool writeBackup(const QString& path, const BackupKey& key, const QString& userName, const QByteArray& manifest,
                 QIODevice& database, ui::KeptPhrase* error, const Origin& origin, const Progress& progress)
{
    if (!key.isValid())
        return failed(error, QStringLiteral("No key to encrypt the backup with."));
    const QByteArray name = userName.toUtf8();
    if (name.isEmpty() || name.size() > kMaxNameBytes || manifest.size() > kMaxManifestBytes)
        return failed(error, QStringLiteral("The account cannot be written into a backup file."));
    if (!database.isOpen() || !database.seek(0))
        return failed(error, QStringLiteral("The database snapshot cannot be read."));
    // The size is fixed before the first byte is written, because the header states it. The
    // database must not shrink afterwards, or fill() fails; bytes added later are not read.
    const quint64 payloadSize = 4 + quint64(manifest.size()) + quint64(database.size());

    // A fresh random salt gives each file its own key, even when the same account is backed up
    // twice under one password.
    QByteArray fileSalt(kFileSaltBytes, '\0');
    randombytes_buf(fileSalt.data(), std::size_t(fileSalt.size()));
    crypto::GuardedBytes fileKey(crypto_secretstream_xchacha20poly1305_KEYBYTES);
    if (fileKey.isEmpty())
        return failed(error, QStringLiteral("Not enough memory for the backup key."));
    keyedHash(fileKey.data(), fileKey.size(), kFileKeyContext, sizeof kFileKeyContext - 1, fileSalt, key.data());
    crypto_secretstream_xchacha20poly1305_state state;
    unsigned char streamHeader[kStreamHeaderBytes];
    // Fills streamHeader with the random start of the stream, which is stored in the clear because
    // a reader cannot begin to decrypt without it.
    crypto_secretstream_xchacha20poly1305_init_push(&state, streamHeader, fileKey.data());

    // The order and widths from here on are the format itself and must match parseHeader field by
    // field. The finished bytes are also authenticated with the first chunk, so nothing may be
    // added to `header` after it is written.
    QByteArray header(kMagic, sizeof kMagic);
    put(header, kVersion);
    put(header, quint16(name.size()));
    put(header, quint32(key.cost().opslimit));
    put(header, quint64(key.cost().memlimit));
    put(header, payloadSize);
    put(header, origin.sequence);
    put(header, quint8(origin.kind));
    header += key.salt();
    header += fileSalt;
    header += checkValue(fileSalt, key.data());
    header.append(reinterpret_cast<const char*>(streamHeader), kStreamHeaderBytes);
    header += name;

    // Leaving without a commit drops the unfinished file; the one that was there stays as it was.
    // A backup named by the program (from the clock, with a counter) never replaces a file: two
    // written in the same second must not take one name.
    using AtTheName = platform::safefiles::WholeFileWriter::AtTheName;
    platform::safefiles::WholeFileWriter file(path,
                                              origin.kind == BackupKind::ByHand ? AtTheName::Replace : AtTheName::Keep);
    // Keeps the writer's failure in both languages, so the choice of language is left to whoever
    // shows it.
    const auto writeFailed = [&file, error] {
        if (error)
            *error = ui::InBoth{file.failure().text(0), file.failure().text(1)};
        return false;
    };
    if (!file.open() || !file.write(header))
        return writeFailed();
    PlainSource source(manifest, database);
    crypto::GuardedBytes plain(kChunk);
    QByteArray cipher(kChunk + kAbytes, '\0');
    if (plain.isEmpty())
        return failed(error, QStringLiteral("Not enough memory to write the backup."));
    quint64 left = payloadSize;
    bool first = true;
    // The payload holds at least the four bytes of the manifest's length, so the body runs at
    // least once and a final chunk is written even for an empty manifest and database.
    do {
        // Asked before each chunk, with the bytes already done. For a payload of 100000 it hears 0
        // and then 65536, but not 100000. A cancel returns false with an empty error, which is how
        // a caller tells it from a failure.
        if (progress && !progress(qint64(payloadSize - left), qint64(payloadSize))) {
            if (error)
                *error = {};
            return false;
        }
        const qsizetype length = qsizetype(std::min<quint64>(left, kChunk));
        if (!source.fill(plain.data(), length))
            return failed(error, QStringLiteral("The database snapshot cannot be read."));
        left -= quint64(length);
        // The last chunk is marked as final, so that a reader can tell a complete stream from one
        // that ends early at a chunk's edge.
        const unsigned char tag = left == 0 ? crypto_secretstream_xchacha20poly1305_TAG_FINAL : 0;
        unsigned long long written = 0;
        // The header goes in as additional data of the first chunk: it stays readable without a
        // key, yet cannot change unnoticed. Later chunks are bound to their predecessors by the
        // stream's state.
        crypto_secretstream_xchacha20poly1305_push(
            &state, reinterpret_cast<unsigned char*>(cipher.data()), &written, plain.data(), std::size_t(length),
            first ? reinterpret_cast<const unsigned char*>(header.constData()) : nullptr,
            first ? std::size_t(header.size()) : 0, tag);
        first = false;
        if (!file.write(cipher.constData(), qint64(written)))
            return writeFailed();
    } while (left > 0);
    sodium_memzero(&state, sizeof state);
    // The file appears under its name at this point; a commit that fails is reported like a failed
    // write.
    return file.commit() || writeFailed();
}

namespace {

// The header's bytes as read, and its fields.
struct ReadHeader {
    Header fields;
    // Kept exactly as read, since the first chunk is authenticated over these bytes; rebuilding
    // them from the fields could differ.
    QByteArray bytes;
    QByteArray salt, fileSalt, check, streamHeader;
};

// Reads and checks the whole header without a key. The answers say whether the form and the sizes
// are right, not who wrote the file. `out` may be partly filled when the header is refused.
Refusal parseHeader(QFile& file, ReadHeader* out)
{
    const qint64 fileSize = file.size();
    if (fileSize == 0)
        return Refusal::Empty;
    QByteArray fixed = file.read(kVersionEnd);
    // A short file gives fewer bytes than the magic, so the comparison is held to what was read.
    // Below ten bytes the file is of another kind, even if its start fits.
    const qsizetype magicSeen = std::min<qsizetype>(fixed.size(), sizeof kMagic);
    if (std::memcmp(fixed.constData(), kMagic, std::size_t(magicSeen)) != 0 || fixed.size() < kVersionEnd)
        return Refusal::OtherKind;
    const char* at = fixed.constData() + sizeof kMagic;
    Header& h = out->fields;
    h.version = take<quint16>(at);
    // Decided before more is read, as the layout of a later version is unknown here. Version 0 is
    // a bad header and version 3 a newer format.
    if (h.version < 1 || h.version > kVersion)
        return h.version > kVersion ? Refusal::NewerFormat : Refusal::BadHeader;
    const qsizetype fixedBytes = fixedHeaderBytes(h.version);
    fixed += file.read(fixedBytes - kVersionEnd);
    if (fixed.size() < fixedBytes)
        return Refusal::Cut;
    at = fixed.constData() + kVersionEnd;
    const quint16 nameBytes = take<quint16>(at);
    h.opslimit = take<quint32>(at);
    const quint64 memlimit = take<quint64>(at);
    h.payloadSize = take<quint64>(at);
    // These numbers come from the file and are not authenticated yet. Their limits bound the time
    // and memory a key derivation may take, and the lower bound of 4 leaves room for the
    // manifest's length, which PlainSink relies on when it subtracts 4.
    if (nameBytes == 0 || nameBytes > kMaxNameBytes || h.opslimit < crypto_pwhash_OPSLIMIT_MIN ||
        h.opslimit > kMaxOpsLimit || memlimit < crypto_pwhash_MEMLIMIT_MIN || memlimit > kMaxMemLimit ||
        h.payloadSize < 4 || h.payloadSize > kMaxPayload)
        return Refusal::BadHeader;
    h.memlimit = std::size_t(memlimit);
    if (h.version >= 2) {
        const quint64 sequence = take<quint64>(at);
        const quint8 kind = take<quint8>(at);
        // BeforeRestore serves as the highest kind known; a kind numbered above it must widen this
        // test, or its files are refused.
        if (kind > quint8(BackupKind::BeforeRestore))
            return Refusal::BadHeader;
        h.origin = Origin{BackupKind(kind), sequence};
    }
    const auto field = [&at](qsizetype length) {
        QByteArray bytes(at, length);
        at += length;
        return bytes;
    };
    out->salt = field(kSaltBytes);
    // Handed out with the public fields because a key function needs it, along with the cost, to
    // derive the key.
    h.salt = out->salt;
    out->fileSalt = field(kFileSaltBytes);
    out->check = field(kCheckBytes);
    out->streamHeader = field(kStreamHeaderBytes);
    const QByteArray name = file.read(nameBytes);
    if (name.size() < nameBytes)
        return Refusal::Cut;
    // Stateless makes a character cut off at the end count as an error. hasError() is asked after
    // the assignment, which is what runs the conversion.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    h.userName = utf8(name);
    if (utf8.hasError() || !db::isValidUserName(h.userName))
        return Refusal::BadHeader;
    h.size = fixedBytes + nameBytes;
    out->bytes = fixed + name;
    // The length of the file follows exactly from its header. A version 2 file with a name of 4
    // bytes and a payload of 100000 has 133 + 100000 + 2 * 17 = 100167 bytes; less is a cut file,
    // more an altered one.
    const quint64 expected = quint64(h.size) + encryptedSize(h.payloadSize);
    if (quint64(fileSize) < expected)
        return Refusal::Cut;
    if (quint64(fileSize) > expected)
        return Refusal::Altered;
    return Refusal::None;
}

bool openForReading(QFile& file)
{
    // A FIFO or a device would block the read or never end; only a regular file is read.
    const QFileInfo info(file.fileName());
    return info.isFile() && file.open(QIODevice::ReadOnly);
}

// The stream's clear bytes, handed on: the manifest's length, the manifest, then the database.
class PlainSink {
public:
    PlainSink(QByteArray* manifest, QIODevice& database) : manifest_(manifest), database_(database) {}
    ~PlainSink() { sodium_memzero(prefix_.data(), std::size_t(prefix_.size())); }
    Refusal take(const unsigned char* bytes, qsizetype length, quint64 payloadSize)
    {
        qsizetype at = 0;
        // A negative length means that the four length bytes are not complete yet. They are
        // gathered in prefix_, which is then emptied and reused for the manifest, so the caller
        // may cut the stream anywhere.
        if (manifestLength_ < 0) {
            const qsizetype need = 4 - prefix_.size();
            const qsizetype n = std::min(need, length);
            prefix_.append(reinterpret_cast<const char*>(bytes), n);
            at += n;
            if (prefix_.size() < 4)
                return Refusal::None;
            const quint32 declared = qFromLittleEndian<quint32>(prefix_.constData());
            // The declared length must fit both the limit and the payload after its own four
            // bytes, so a wrong number is refused before anything is gathered by it.
            if (declared > quint32(kMaxManifestBytes) || declared > payloadSize - 4)
                return Refusal::BadContent;
            manifestLength_ = qsizetype(declared);
            prefix_.clear();
        }
        const qsizetype toManifest = std::min(manifestLength_ - prefix_.size(), length - at);
        prefix_.append(reinterpret_cast<const char*>(bytes) + at, toManifest);
        at += toManifest;
        // What is left after the manifest belongs to the database. A partial write counts as a
        // failure, which is told as Unreadable.
        if (at < length && database_.write(reinterpret_cast<const char*>(bytes) + at, length - at) != length - at)
            return Refusal::Unreadable;
        return Refusal::None;
    }
    // Hands the manifest over once the stream has ended, and refuses a stream that stopped before
    // its manifest was whole.
    Refusal finish()
    {
        if (manifestLength_ < 0 || prefix_.size() != manifestLength_)
            return Refusal::BadContent;
        // A reader that only checks the file asks for no manifest.
        if (manifest_)
            *manifest_ = prefix_;
        return Refusal::None;
    }

private:
    QByteArray* manifest_;
    QIODevice& database_;
    QByteArray prefix_; // the length, then the manifest as it comes
    qsizetype manifestLength_ = -1;
};

// A file's stream: its header read and checked, then opened under a key and read a chunk at a time.
class Stream {
public:
    explicit Stream(const QString& path) : file_(path) {}
    ~Stream() { sodium_memzero(&state_, sizeof state_); }

    // Opens the file and reads and checks its header.
    Refusal readHeader()
    {
        if (!crypto::initialise() || !openForReading(file_))
            return Refusal::Unreadable;
        return parseHeader(file_, &h_);
    }

    // Opens the stream under `key`: WrongPassword when the header's password check says the key
    // is not the file's.
    Refusal openUnder(const BackupKey& key)
    {
        if (!key.isValid())
            return Refusal::WrongPassword;
        // Compared in constant time. This is what separates a wrong password from a damaged file,
        // which shows later when a chunk fails to open.
        if (sodium_memcmp(checkValue(h_.fileSalt, key.data()).constData(), h_.check.constData(), kCheckBytes) != 0)
            return Refusal::WrongPassword;
        crypto::GuardedBytes fileKey(crypto_secretstream_xchacha20poly1305_KEYBYTES);
        // plain_ is allocated with the object, where a lack of memory could not be reported, so it
        // is looked at here before a chunk is pulled into it.
        if (fileKey.isEmpty() || plain_.isEmpty())
            return Refusal::Unreadable;
        keyedHash(fileKey.data(), fileKey.size(), kFileKeyContext, sizeof kFileKeyContext - 1, h_.fileSalt, key.data());
        if (crypto_secretstream_xchacha20poly1305_init_pull(
                &state_, reinterpret_cast<const unsigned char*>(h_.streamHeader.constData()), fileKey.data()) != 0)
            return Refusal::Altered;
        return Refusal::None;
    }

    // The next chunk opened into plain(), `left` of the payload still to come before it and after
    // it; its length in `length`. The first is authenticated with the header's bytes.
    Refusal pull(quint64& left, qsizetype* length)
    {
        *length = qsizetype(std::min<quint64>(left, kChunk));
        const QByteArray cipher = file_.read(*length + kAbytes);
        if (cipher.size() != *length + kAbytes)
            return Refusal::Cut; // the file shrank while it was read
        unsigned long long opened = 0;
        unsigned char tag = 0;
        // Fails when the chunk, its place in the stream or, for the first one, the header differs
        // from what was written.
        if (crypto_secretstream_xchacha20poly1305_pull(
                &state_, plain_.data(), &opened, &tag, reinterpret_cast<const unsigned char*>(cipher.constData()),
                std::size_t(cipher.size()),
                first_ ? reinterpret_cast<const unsigned char*>(h_.bytes.constData()) : nullptr,
                first_ ? std::size_t(h_.bytes.size()) : 0) != 0)
            return Refusal::Altered;
        first_ = false;
        left -= quint64(*length);
        const bool final = tag == crypto_secretstream_xchacha20poly1305_TAG_FINAL;
        // The final tag must come exactly when the payload is used up. A final chunk too early, or
        // a last one without the tag, means the stream is not the one the header describes.
        if (final != (left == 0) || opened != quint64(*length))
            return Refusal::Altered;
        return Refusal::None;
    }

    const Header& header() const { return h_.fields; }
    const unsigned char* plain() const { return plain_.data(); }
    bool atEnd() const { return file_.atEnd(); }

private:
    QFile file_;
    ReadHeader h_;
    crypto_secretstream_xchacha20poly1305_state state_{};
    crypto::GuardedBytes plain_{kChunk};
    bool first_ = true;
};

} // namespace

// Needs no key, so what it returns is the header's own claim. `header` is filled only when nothing
// was refused and may be null for a mere check.
Refusal readHeader(const QString& path, Header* header)
{
    QFile file(path);
    if (!openForReading(file))
        return Refusal::Unreadable;
    ReadHeader read;
    const Refusal refusal = parseHeader(file, &read);
    if (refusal == Refusal::None && header)
        *header = read.fields;
    return refusal;
}

// The key cannot be derived beforehand: the salt and cost stand in the file, so the derivation
// runs from the callback once the header has passed its checks.
Refusal readBackupFile(const QString& path, const QString& password, QByteArray* manifest, QIODevice& database,
                       crypto::RecordKey* passwordKey)
{
    return readBackupFile(
        path,
        [&password](const Header& header) {
            return BackupKey::derive(password, header.salt, {header.opslimit, header.memlimit});
        },
        manifest, database, passwordKey);
}

// Chunks go to `database` as soon as they are authenticated, so after a refusal it may hold the
// beginning of one: the caller must discard it unless the answer is None. `manifest` and
// `passwordKey` are set at the end, on success.
Refusal readBackupFile(const QString& path, const KeyFor& keyFor, QByteArray* manifest, QIODevice& database,
                       crypto::RecordKey* passwordKey)
{
    Stream stream(path);
    if (const Refusal refusal = stream.readHeader(); refusal != Refusal::None)
        return refusal;
    // The header handed to `keyFor` has the right form but is not proved genuine until the first
    // chunk opens.
    const BackupKey key = keyFor(stream.header());
    if (const Refusal refusal = stream.openUnder(key); refusal != Refusal::None)
        return refusal;
    PlainSink sink(manifest, database);
    const quint64 payloadSize = stream.header().payloadSize;
    quint64 left = payloadSize;
    do {
        qsizetype length = 0;
        if (const Refusal refusal = stream.pull(left, &length); refusal != Refusal::None)
            return refusal;
        if (const Refusal refusal = sink.take(stream.plain(), length, payloadSize); refusal != Refusal::None)
            return refusal;
    } while (left > 0);
    // The size was right when the header was read; bytes left over now mean that the file grew
    // meanwhile.
    if (!stream.atEnd())
        return Refusal::Altered;
    const Refusal finished = sink.finish();
    if (finished == Refusal::None && passwordKey)
        *passwordKey = key.passwordKey().copy();
    return finished;
}

// Proves that the header was written by a holder of the key, at the cost of opening one chunk
// instead of the whole file. Damage further on goes unnoticed, so None does not mean that the
// backup can be restored.
Refusal readHeaderWrittenWith(const QString& path, const BackupKey& key, Header* header)
{
    Stream stream(path);
    if (const Refusal refusal = stream.readHeader(); refusal != Refusal::None)
        return refusal;
    // The key is the Argon2id of one salt and cost: a file that names others was written with
    // another password.
    const Header& h = stream.header();
    if (h.salt != key.salt() || h.opslimit != key.cost().opslimit || h.memlimit != key.cost().memlimit)
        return Refusal::WrongPassword;
    if (const Refusal refusal = stream.openUnder(key); refusal != Refusal::None)
        return refusal;
    quint64 left = h.payloadSize;
    qsizetype length = 0;
    // The first chunk is authenticated together with the header, so opening it vouches for the
    // user name, the origin and the other fields, which the password check alone does not cover.
    if (const Refusal refusal = stream.pull(left, &length); refusal != Refusal::None)
        return refusal;
    if (header)
        *header = h;
    return Refusal::None;
}

} // namespace backup
