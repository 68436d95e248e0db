#include "quickfind/QuickFindIndex.h"

#include "db/RowScan.h"

#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <cctype>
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
constexpr quint32 kChunk = 16384;

// One piece of a category scanned on its own thread: the first matches of each rank, in stored
// order, and how many there were.
struct Chunk {
    std::size_t category = 0;
    quint32 begin = 0;
    quint32 end = 0;
    std::array<std::vector<quint32>, kRanks> first;
    std::array<qsizetype, kRanks> counts{};
};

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

void QuickFindIndex::Texts::wipe()
{
    std::fill(text.begin(), text.end(), '\0');
    text = std::string();
    starts = {};
    rowids = {};
}

void QuickFindIndex::clear()
{
    for (Texts& texts : categories_)
        texts.wipe();
    connection_.close();
    version_ = -1;
}

void QuickFindIndex::build()
{
    // The version is read first: a write that lands during the reading changes it again, and the
    // next query reads once more.
    const qint64 version = db::dataVersion(connection_);
    for (const core::CategoryDescriptor& category : core::kCategories) {
        Texts& texts = categories_[std::size_t(category.category)];
        texts.wipe();
        const QString table = QString::fromLatin1(category.table);
        db::scanRows(connection_, table, searchedColumns(category),
                     [&](qint64 rowid, std::span<const QByteArrayView> values) {
                         texts.starts.push_back(quint32(texts.text.size()));
                         texts.rowids.push_back(rowid);
                         for (const QByteArrayView value : values) {
                             appendFolded(texts.text, value);
                             texts.text.push_back('\n');
                         }
                     });
        texts.starts.push_back(quint32(texts.text.size()));
        texts.text.shrink_to_fit();
        texts.starts.shrink_to_fit();
        texts.rowids.shrink_to_fit();
    }
    version_ = version;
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

    std::vector<Chunk> chunks;
    for (std::size_t c = 0; c < categories_.size(); ++c) {
        const quint32 records = quint32(categories_[c].rowids.size());
        for (quint32 begin = 0; begin < records; begin += kChunk)
            chunks.push_back(Chunk{c, begin, std::min(records, begin + kChunk), {}, {}});
    }
    QtConcurrent::blockingMap(chunks, [&](Chunk& chunk) {
        const Texts& texts = categories_[chunk.category];
        for (quint32 r = chunk.begin; r < chunk.end; ++r) {
            const std::string_view record(texts.text.data() + texts.starts[r], texts.starts[r + 1] - texts.starts[r]);
            const bool all = std::all_of(words.begin(), words.end(), [&](const std::string& w) {
                return record.find(w) != std::string_view::npos;
            });
            if (!all)
                continue;
            const int rank = rankOf(record, words);
            if (chunk.first[rank].size() < std::size_t(kShown))
                chunk.first[rank].push_back(r);
            ++chunk.counts[rank];
        }
    });

    // Category by category, best rank first, stored order within a rank.
    qsizetype total = 0;
    std::size_t next = 0;
    for (std::size_t c = 0; c < categories_.size(); ++c) {
        std::vector<qint64> rowids;
        for (int rank = 0; rank < kRanks; ++rank) {
            for (std::size_t k = next; k < chunks.size() && chunks[k].category == c; ++k) {
                total += chunks[k].counts[rank];
                for (const quint32 r : chunks[k].first[rank])
                    if (results.hits.size() + rowids.size() < std::size_t(kShown))
                        rowids.push_back(categories_[c].rowids[r]);
            }
        }
        while (next < chunks.size() && chunks[next].category == c)
            ++next;
        if (rowids.empty())
            continue;
        const core::CategoryDescriptor& category = core::kCategories[c];
        const QStringList columns = searchedColumns(category).mid(0, 2);
        const std::vector<QStringList> shown =
            db::rowsById(connection_, QString::fromLatin1(category.table), columns, rowids);
        for (std::size_t i = 0; i < rowids.size(); ++i)
            results.hits.push_back(Hit{category.category, rowids[i], shown[i].value(0), shown[i].value(1)});
    }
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
    for (const Texts& texts : categories_)
        bytes += texts.text.capacity() + texts.starts.capacity() * sizeof(quint32) +
                 texts.rowids.capacity() * sizeof(qint64);
    return bytes;
}

} // namespace quickfind
