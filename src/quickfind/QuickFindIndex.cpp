#include "quickfind/QuickFindIndex.h"

#include "db/RowScan.h"

#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <numeric>
#include <optional>
#include <string_view>

namespace quickfind {

namespace {

using core::DataCategory;

// The column a result line shows beside the name: what tells two records of the same name apart.
const char* detailColumn(DataCategory category)
{
    switch (category) {
    case DataCategory::IdentitasPribadi: return "Nama_Panggilan";
    case DataCategory::BukuAlamat: return "Nomor_Telepon_Pribadi";
    case DataCategory::UlangTahun: return "TTL";
    case DataCategory::Agenda: return "Tanggal";
    case DataCategory::RegistrasiSoftware: return "Username";
    case DataCategory::JejaringSosial:
    case DataCategory::ElectronicMail:
    case DataCategory::ForumInternet:
    case DataCategory::FTP:
    case DataCategory::Blogging: return "Nama_Pengguna";
    }
    return "";
}

bool isCombiningMark(QChar c)
{
    const QChar::Category kind = c.category();
    return kind == QChar::Mark_NonSpacing || kind == QChar::Mark_SpacingCombining || kind == QChar::Mark_Enclosing;
}

// Appends the folded form of one stored text; most texts are plain ASCII, folded here directly.
void appendFolded(std::string& out, QByteArrayView utf8)
{
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return uchar(c) < 0x80; });
    if (ascii) {
        for (const char c : utf8)
            out.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
        return;
    }
    const QByteArray folded = foldText(QString::fromUtf8(utf8)).toUtf8();
    out.append(folded.constData(), std::size_t(folded.size()));
}

// How well a record matches, the lower the better: a word that begins the name, one that begins
// a word of the name, one inside the name, and one only elsewhere.
int rankOf(std::string_view record, const std::vector<std::string>& words)
{
    const std::string_view name = record.substr(0, record.find('\n'));
    int best = 3;
    for (const std::string& word : words) {
        for (std::size_t at = name.find(word); at != std::string_view::npos; at = name.find(word, at + 1)) {
            if (at == 0)
                return 0;
            const uchar before = uchar(name[at - 1]);
            best = std::min(best, before < 0x80 && !std::isalnum(before) ? 1 : 2);
        }
    }
    return best;
}

constexpr int kRanks = 4;
constexpr std::size_t kBlockBytes = std::size_t(1) << 20;

// One piece of a category scanned on its own thread: the records it looks at (a range, or the
// matches of the query before), every match in stored order, the first of each rank and how
// many there were of each.
struct Chunk {
    std::size_t category = 0;
    quint32 begin = 0; // a block's number, or where in `candidates` the piece begins
    quint32 end = 0;
    const std::vector<quint32>* candidates = nullptr; // [begin, end) indexes this, when set
    std::vector<quint32> matches;
    std::array<std::vector<quint32>, kRanks> first;
    std::array<qsizetype, kRanks> counts{};
};

// True when every record that holds all of `now` also holds all of `before`: each earlier word
// lies inside one of the words typed now (a word grown, or a word added).
bool narrows(const std::vector<std::string>& before, const std::vector<std::string>& now)
{
    return !before.empty() && std::all_of(before.begin(), before.end(), [&](const std::string& old) {
        return std::any_of(now.begin(), now.end(),
                           [&](const std::string& word) { return word.find(old) != std::string::npos; });
    });
}

} // namespace

QString foldText(const QString& text)
{
    const QString apart = text.normalized(QString::NormalizationForm_KD);
    QString kept;
    kept.reserve(apart.size());
    for (const QChar c : apart)
        if (!isCombiningMark(c))
            kept.append(c);
    return kept.toCaseFolded();
}

QStringList QuickFindIndex::searchedColumns(const core::CategoryDescriptor& category)
{
    const QString name = QString::fromLatin1(category.sortKey);
    const QString detail = QString::fromLatin1(detailColumn(category.category));
    QStringList columns{name, detail};
    for (const core::TableColumn& c : category.columns) {
        const QString column = QString::fromLatin1(c.column);
        if (c.kind != core::ColumnKind::Secret && column != name && column != detail)
            columns << column;
    }
    return columns;
}

QuickFindIndex::QuickFindIndex(db::Database connection) : connection_(std::move(connection)) {}

QuickFindIndex::~QuickFindIndex()
{
    clear();
}

std::string_view QuickFindIndex::Texts::record(quint32 r) const
{
    const auto after = std::upper_bound(blocks.begin(), blocks.end(), r,
                                        [](quint32 record, const Block& b) { return record < b.firstRecord; });
    const Block& block = *(after - 1);
    const quint32 local = r - block.firstRecord;
    return std::string_view(block.text.data() + block.starts[local], block.starts[local + 1] - block.starts[local]);
}

void QuickFindIndex::Texts::wipe()
{
    for (Block& block : blocks)
        std::fill(block.text.begin(), block.text.end(), '\0');
    blocks = {};
    rowids = {};
}

void QuickFindIndex::clear()
{
    for (Texts& texts : categories_)
        texts.wipe();
    last_ = {};
    connection_.close();
    version_ = -1;
}

void QuickFindIndex::build()
{
    // The version is read first: a write that lands during the reading changes it again, and the
    // next query reads once more.
    const qint64 version = db::dataVersion(connection_);
    last_ = {};
    // Each category on a thread and a connection of its own.
    std::vector<std::size_t> order(categories_.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::vector<std::optional<db::Error>> errors(categories_.size());
    QtConcurrent::blockingMap(order, [&](std::size_t c) {
        try {
            db::Database reader;
            reader.open(connection_.path(), db::Database::OpenMode::ReadWrite, connection_.sharedRecordKey());
            readCategory(reader, c);
        } catch (const db::Error& e) {
            errors[c] = e;
        }
    });
    for (const std::optional<db::Error>& error : errors)
        if (error)
            throw *error;
    version_ = version;
}

void QuickFindIndex::readAgain(std::span<const core::DataCategory> categories)
{
    if (version_ < 0) {
        build();
        return;
    }
    const qint64 version = db::dataVersion(connection_);
    version_ = -1; // a failure half-way leaves the whole to be read at the next query
    last_ = {};
    for (const core::DataCategory category : categories)
        readCategory(connection_, std::size_t(category));
    version_ = version;
}

void QuickFindIndex::readCategory(const db::Database& reader, std::size_t c)
{
    const core::CategoryDescriptor& category = core::kCategories[c];
    Texts& texts = categories_[c];
    texts.wipe();
    std::string folded;
    db::scanRows(reader, QString::fromLatin1(category.table), searchedColumns(category),
                 [&](qint64 rowid, std::span<const QByteArrayView> values) {
                     folded.clear();
                     for (const QByteArrayView value : values) {
                         appendFolded(folded, value);
                         folded.push_back('\n');
                     }
                     if (texts.blocks.empty() ||
                         texts.blocks.back().text.size() + folded.size() > texts.blocks.back().text.capacity()) {
                         Block& block = texts.blocks.emplace_back();
                         block.text.reserve(std::max(kBlockBytes, folded.size()));
                         block.starts.push_back(0);
                         block.firstRecord = quint32(texts.rowids.size());
                     }
                     Block& block = texts.blocks.back();
                     block.text.append(folded);
                     block.starts.push_back(quint32(block.text.size()));
                     texts.rowids.push_back(rowid);
                 });
    for (Block& block : texts.blocks)
        block.starts.shrink_to_fit();
    if (!texts.blocks.empty())
        texts.blocks.back().text.shrink_to_fit();
    texts.rowids.shrink_to_fit();
}

void QuickFindIndex::buildIfStale()
{
    if (!connection_.isOpen())
        throw db::Error(QStringLiteral("The search has let go of the records."), db::Error::kGenericFailure,
                        db::Error::Kind::Locked);
    if (version_ < 0 || db::dataVersion(connection_) != version_)
        build();
}

Results QuickFindIndex::find(const QString& query)
{
    Results results;
    std::vector<std::string> words;
    for (const QString& word : foldText(query).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        words.push_back(word.toStdString());
    if (words.empty())
        return results;
    // The longest word first: it rules out the most records soonest.
    std::sort(words.begin(), words.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    buildIfStale();

    // A query that only narrows the one before looks at that one's matches alone.
    const bool narrowing = narrows(last_.words, words);
    std::vector<Chunk> chunks;
    for (std::size_t c = 0; c < categories_.size(); ++c) {
        if (narrowing) {
            for (const std::vector<quint32>& candidates : last_.matches[c])
                if (!candidates.empty())
                    chunks.push_back(Chunk{c, 0, quint32(candidates.size()), &candidates, {}, {}, {}});
        } else {
            for (quint32 b = 0; b < categories_[c].blocks.size(); ++b)
                chunks.push_back(Chunk{c, b, b + 1, nullptr, {}, {}, {}});
        }
    }
    QtConcurrent::blockingMap(chunks, [&](Chunk& chunk) {
        const Texts& texts = categories_[chunk.category];
        const auto take = [&](quint32 r, std::string_view record, std::size_t fromWord) {
            for (std::size_t w = fromWord; w < words.size(); ++w)
                if (record.find(words[w]) == std::string_view::npos)
                    return;
            const int rank = rankOf(record, words);
            if (chunk.first[rank].size() < std::size_t(kShown))
                chunk.first[rank].push_back(r);
            ++chunk.counts[rank];
            chunk.matches.push_back(r);
        };
        if (chunk.candidates) {
            for (quint32 i = chunk.begin; i < chunk.end; ++i)
                take((*chunk.candidates)[i], texts.record((*chunk.candidates)[i]), 0);
            return;
        }
        // The longest word sought through the whole block at once; each record it lands in is
        // checked for the others.
        const Block& block = texts.blocks[chunk.begin];
        const std::string& first = words.front();
        const char* base = block.text.data();
        std::size_t at = 0;
        const std::size_t stop = block.text.size();
        while (at < stop) {
            const void* found = memmem(base + at, stop - at, first.data(), first.size());
            if (!found)
                break;
            const auto offset = quint32(static_cast<const char*>(found) - base);
            const auto local =
                quint32(std::upper_bound(block.starts.begin(), block.starts.end(), offset) - block.starts.begin() - 1);
            take(block.firstRecord + local,
                 std::string_view(base + block.starts[local], block.starts[local + 1] - block.starts[local]), 1);
            at = block.starts[local + 1];
        }
    });

    // Category by category, best rank first, stored order within a rank.
    last_.words = words;
    decltype(last_.matches) matches;
    qsizetype total = 0;
    std::size_t next = 0;
    for (std::size_t c = 0; c < categories_.size(); ++c) {
        std::vector<qint64> rowids;
        const std::size_t firstChunk = next;
        while (next < chunks.size() && chunks[next].category == c)
            ++next;
        for (std::size_t k = firstChunk; k < next; ++k)
            matches[c].push_back(std::move(chunks[k].matches));
        for (int rank = 0; rank < kRanks; ++rank) {
            for (std::size_t k = firstChunk; k < next; ++k) {
                total += chunks[k].counts[rank];
                for (const quint32 r : chunks[k].first[rank])
                    if (results.hits.size() + rowids.size() < std::size_t(kShown))
                        rowids.push_back(categories_[c].rowids[r]);
            }
        }
        if (rowids.empty())
            continue;
        const core::CategoryDescriptor& category = core::kCategories[c];
        const QStringList columns = searchedColumns(category).mid(0, 2);
        const std::vector<QStringList> shown =
            db::rowsById(connection_, QString::fromLatin1(category.table), columns, rowids);
        for (std::size_t i = 0; i < rowids.size(); ++i)
            results.hits.push_back(Hit{category.category, rowids[i], shown[i].value(0), shown[i].value(1)});
    }
    last_.matches = std::move(matches);
    results.more = total - qsizetype(results.hits.size());
    return results;
}

qsizetype QuickFindIndex::recordCount() const
{
    qsizetype count = 0;
    for (const Texts& texts : categories_)
        count += qsizetype(texts.rowids.size());
    return count;
}

std::size_t QuickFindIndex::heldBytes() const
{
    std::size_t bytes = 0;
    for (const Texts& texts : categories_) {
        bytes += texts.rowids.capacity() * sizeof(qint64);
        for (const Block& block : texts.blocks)
            bytes += block.text.capacity() + block.starts.capacity() * sizeof(quint32);
    }
    return bytes;
}

} // namespace quickfind
