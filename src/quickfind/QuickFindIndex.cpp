#include "quickfind/QuickFindIndex.h"

#include "crypto/Wipe.h"
#include "db/ExtraScan.h"
#include "db/RowScan.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <bit>
#include <cctype>
#include <cstring>
#include <numeric>
#include <optional>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

bool isAscii(QByteArrayView utf8)
{
    return std::all_of(utf8.begin(), utf8.end(), [](char c) { return uchar(c) < 0x80; });
}

constexpr char lowered(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Appends the folded form of one stored text; most texts are plain ASCII, folded here directly.
void appendFolded(std::string& out, QByteArrayView utf8)
{
    if (isAscii(utf8)) {
        for (const char c : utf8)
            out.push_back(lowered(c));
        return;
    }
    // The passing copies of a record's text are wiped, as the index's own are.
    QString text = QString::fromUtf8(utf8);
    QString foldedText = foldText(text);
    QByteArray folded = foldedText.toUtf8();
    out.append(folded.constData(), std::size_t(folded.size()));
    crypto::wipe(text);
    crypto::wipe(foldedText);
    crypto::wipeBytes(folded.data(), std::size_t(folded.size()));
}

// Appends `piece` to `out`, which grows (if it must) through a copy of its own, the old one wiped:
// a string left to grow by itself leaves its earlier copies unwiped.
void appendWiped(std::string& out, std::string_view piece)
{
    if (out.size() + piece.size() > out.capacity()) {
        std::string larger;
        larger.reserve(std::max(out.capacity() * 2, out.size() + piece.size()));
        larger.append(out);
        crypto::wipeBytes(out.data(), out.capacity());
        out.swap(larger);
    }
    out.append(piece);
}

// The texts a category's records keep beside their columns, folded: the names of their fields,
// the clear ones' values and the names of their files (never a secret value, never a file's
// bytes), each ended by a line break, found by the record's rowid.
class ExtraTexts {
public:
    ExtraTexts(const db::ExtraRows& extras, const QString& table)
    {
        extras.visitFields(table, [&](db::FieldSeen& field) {
            add(field.rowid, field.name);
            add(field.rowid, field.value);
        });
        extras.visitFileNames(table, [&](qint64 rowid, QString& name) { add(rowid, name); });
        // A record's fields come before its files, each in its order.
        std::stable_sort(lines_.begin(), lines_.end(), [](const Line& a, const Line& b) { return a.rowid < b.rowid; });
    }
    ~ExtraTexts() { crypto::wipeBytes(text_.data(), text_.capacity()); }
    ExtraTexts(const ExtraTexts&) = delete;
    ExtraTexts& operator=(const ExtraTexts&) = delete;

    // Appends the texts of the record at `rowid` to `out` (grown as appendWiped grows it).
    void appendTo(std::string& out, qint64 rowid) const
    {
        for (auto at = std::lower_bound(lines_.begin(), lines_.end(), rowid,
                                        [](const Line& line, qint64 r) { return line.rowid < r; });
             at != lines_.end() && at->rowid == rowid; ++at)
            appendWiped(out, std::string_view(text_).substr(at->start, at->end - at->start));
    }

private:
    struct Line {
        qint64 rowid;
        std::size_t start;
        std::size_t end;
    };
    void add(qint64 rowid, const QString& text)
    {
        if (text.isEmpty())
            return;
        QByteArray utf8 = text.toUtf8();
        // Folded on its own, then kept: the folded form may be longer than the text.
        std::string folded;
        folded.reserve(std::size_t(utf8.size()) * 4 + 1);
        appendFolded(folded, utf8);
        folded.push_back('\n');
        const std::size_t start = text_.size();
        appendWiped(text_, folded);
        lines_.push_back({rowid, start, text_.size()});
        crypto::wipeBytes(folded.data(), folded.capacity());
        crypto::wipeBytes(utf8.data(), std::size_t(utf8.size()));
    }
    std::string text_;
    std::vector<Line> lines_;
};

// A block's text brought to its size through a copy of its own, the longer one wiped before it
// goes (shrink_to_fit would let it go as it is).
void fitWiped(std::string& text)
{
    if (text.capacity() == text.size())
        return;
    std::string fitted(text.data(), text.size());
    crypto::wipeBytes(text.data(), text.size());
    text.swap(fitted);
}

constexpr int kRanks = 4;
constexpr std::size_t kBlockBytes = std::size_t(1) << 20;

// The bit a byte of a record's text sets in its letter set: each letter (of either case) and
// digit one of its own, every other byte one of the rest, shared. A record lacking a bit of a
// word cannot hold the word; a word of one letter or digit is held exactly when its bit is set.
constexpr std::array<quint64, 256> kLetterBits = [] {
    std::array<quint64, 256> bits{};
    for (int b = 0; b < 256; ++b) {
        const int l = lowered(char(b));
        const int bit = l >= 'a' && l <= 'z' ? l - 'a' : l >= '0' && l <= '9' ? 26 + (l - '0') : 36 + b % 27;
        bits[std::size_t(b)] = quint64(1) << bit;
    }
    bits['\n'] = 0;
    return bits;
}();
// Set in a record's letter set when its name or detail is not kept as typed (not plain ASCII, or
// a line break in it): a result line reads those two from the database.
constexpr quint64 kShownElsewhere = quint64(1) << 63;

quint64 lettersOf(std::string_view text)
{
    quint64 letters = 0;
    for (const char c : text)
        letters |= kLetterBits[uchar(c)];
    return letters;
}

// Where `word` (folded, not empty) first occurs in the `size` bytes at `text`, or null, a capital
// ASCII letter of the text read as its small one (a record's name and detail are kept as typed).
// Sixteen places are tried at once for the word's first and last byte; only where both fit is
// the rest compared.
const char* findIn(const char* text, std::size_t size, std::string_view word)
{
    const std::size_t length = word.size();
    if (length > size)
        return nullptr;
    const auto fits = [&](const char* at) {
        for (std::size_t k = 0; k < length; ++k)
            if (lowered(at[k]) != word[k])
                return false;
        return true;
    };
    std::size_t i = 0;
#if defined(__SSE2__)
    // A letter compared with its small bit (0x20) set on both sides: it then fits either case.
    const auto letterBit = [](char c) { return char(c >= 'a' && c <= 'z' ? 0x20 : 0); };
    const __m128i firstCase = _mm_set1_epi8(letterBit(word.front()));
    const __m128i lastCase = _mm_set1_epi8(letterBit(word.back()));
    const __m128i first = _mm_set1_epi8(word.front());
    const __m128i last = _mm_set1_epi8(word.back());
    for (; i + length - 1 + 16 <= size; i += 16) {
        const __m128i heads = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i)), firstCase);
        const __m128i tails =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + length - 1)), lastCase);
        auto places =
            unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(heads, first), _mm_cmpeq_epi8(tails, last))));
        for (; places != 0; places &= places - 1) {
            const char* at = text + i + std::size_t(std::countr_zero(places));
            if (fits(at))
                return at;
        }
    }
#endif
    for (; i + length <= size; ++i)
        if (fits(text + i))
            return text + i;
    return nullptr;
}

// How well a record matches, the lower the better: a word that begins the name, one that begins
// a word of the name, one inside the name, and one only elsewhere.
int rankOf(std::string_view record, const std::vector<std::string>& words)
{
    const std::string_view name = record.substr(0, record.find('\n'));
    int best = 3;
    for (const std::string& word : words) {
        const char* const end = name.data() + name.size();
        for (const char* at = findIn(name.data(), name.size(), word); at;
             at = findIn(at + 1, std::size_t(end - at - 1), word)) {
            if (at == name.data())
                return 0;
            const auto before = uchar(at[-1]);
            best = std::min(best, before < 0x80 && !std::isalnum(before) ? 1 : 2);
        }
    }
    return best;
}

bool isAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

using Bits = std::vector<quint64>;

// Calls `f` with each set bit of `bits`, lowest first, until it returns false.
template <typename F> void forEachBit(const Bits& bits, F&& f)
{
    for (std::size_t w = 0; w < bits.size(); ++w)
        for (quint64 word = bits[w]; word != 0; word &= word - 1)
            if (!f(quint32(w * 64 + std::size_t(std::countr_zero(word)))))
                return;
}

// One block of a category looked at on its own thread: the records it looks at (all, or the
// matches of the query before), the records that match, and, when ranked, the first of each rank.
struct Chunk {
    std::size_t category = 0;
    quint32 block = 0;
    const Bits* candidates = nullptr; // every record of the block when null
    Bits matches;
    qsizetype count = 0;
    std::array<std::vector<quint32>, kRanks> first; // block-local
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

QuickFindIndex::QuickFindIndex(db::Database connection, Currency currency)
    : connection_(std::move(connection)), currency_(currency)
{
}

QuickFindIndex::~QuickFindIndex()
{
    clear();
}

void QuickFindIndex::Texts::wipe()
{
    for (Block& block : blocks)
        crypto::wipeBytes(block.text.data(), block.text.size());
    blocks = {};
}

void QuickFindIndex::clear()
{
    for (Texts& texts : categories_)
        texts.wipe();
    recent_ = {};
    connection_.close();
    version_ = -1;
}

void QuickFindIndex::build()
{
    // The version is read first: a write that lands during the reading changes it again, and the
    // next query reads once more.
    const qint64 version = db::dataVersion(connection_);
    recent_ = {};
    std::vector<std::size_t> all(categories_.size());
    std::iota(all.begin(), all.end(), std::size_t(0));
    readEach(connection_, all, [this](std::size_t c) -> Texts& { return categories_[c]; });
    version_ = version;
}

void QuickFindIndex::readEach(const db::Database& reader, const std::vector<std::size_t>& categories,
                              const std::function<Texts&(std::size_t)>& into)
{
    const db::ExtraRows extras = db::ExtraRows::read(reader, db::FieldValues::ClearOnes, true);
    const QString path = reader.path();
    const std::shared_ptr<const crypto::RecordKey> key = reader.sharedRecordKey();
    std::vector<std::size_t> order(categories.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::vector<std::optional<db::Error>> errors(categories.size());
    QtConcurrent::blockingMap(order, [&](std::size_t i) {
        // SQLite and the reading leave pieces of the rows on this thread's stack.
        crypto::runThenWipeStack([&] {
            try {
                db::Database reader;
                reader.open(path, db::Database::OpenMode::ReadWrite, key);
                db::keepFewPages(reader);
                readCategory(reader, extras, categories[i], into(i));
            } catch (const db::Error& e) {
                errors[i] = e;
            }
        });
    });
    for (const std::optional<db::Error>& error : errors)
        if (error)
            throw *error;
}

void QuickFindIndex::Fresh::wipe()
{
    for (auto& [category, texts] : read_)
        texts.wipe();
    read_.clear();
}

QuickFindIndex::Fresh QuickFindIndex::readApart(const QString& path, std::shared_ptr<const crypto::RecordKey> key,
                                                std::span<const core::DataCategory> categories)
{
    db::Database reader;
    reader.open(path, db::Database::OpenMode::ReadWrite, std::move(key));
    db::keepFewPages(reader);
    // Many at once (a write of the records' fields names every category) as the whole is read.
    Fresh fresh;
    std::vector<std::size_t> read;
    for (const core::DataCategory category : categories) {
        read.push_back(std::size_t(category));
        fresh.read_.emplace_back(std::size_t(category), Texts());
    }
    readEach(reader, read, [&fresh](std::size_t i) -> Texts& { return fresh.read_[i].second; });
    return fresh;
}

void QuickFindIndex::takeIn(Fresh fresh)
{
    // The recent answers hold block numbers of what goes.
    recent_ = {};
    for (auto& [category, texts] : fresh.read_) {
        categories_[category].wipe();
        categories_[category] = std::exchange(texts, Texts());
    }
    fresh.read_.clear();
}

void QuickFindIndex::readCategory(const db::Database& reader, const db::ExtraRows& extras, std::size_t c, Texts& texts)
{
    const core::CategoryDescriptor& category = core::kCategories[c];
    texts.wipe();
    // The record's texts: its name and detail as typed when they are plain ASCII (a result line
    // shows them from here), folded when not, the other columns folded. Room for the longest
    // record from the start, so it never moves and leaves a copy behind; wiped when done.
    std::string kept;
    kept.reserve(std::size_t(64) << 10);
    const auto wipeKept = qScopeGuard([&kept] {
        kept.resize(kept.capacity());
        crypto::wipeBytes(kept.data(), kept.size());
    });
    // A block's tables are made as long as they need be once it is full, and the next block's
    // made ready for as many records.
    const auto finish = [](Block& block) {
        block.firstRowid = block.rowids.front();
        bool runOn = true;
        for (std::size_t i = 1; i < block.rowids.size() && runOn; ++i)
            runOn = block.rowids[i] == block.firstRowid + qint64(i);
        if (runOn)
            block.rowids = {};
        block.rowids.shrink_to_fit();
        block.starts.shrink_to_fit();
        block.letters.shrink_to_fit();
    };
    const ExtraTexts extraTexts(extras, QString::fromLatin1(category.table));
    db::scanRows(reader, QString::fromLatin1(category.table), searchedColumns(category),
                 [&](qint64 rowid, std::span<const QByteArrayView> values) {
                     kept.clear();
                     quint64 shownElsewhere = 0;
                     for (std::size_t v = 0; v < values.size(); ++v) {
                         if (v < 2 && isAscii(values[v]) && !values[v].contains('\n'))
                             kept.append(values[v].data(), std::size_t(values[v].size()));
                         else {
                             appendFolded(kept, values[v]);
                             shownElsewhere |= v < 2 ? kShownElsewhere : 0;
                         }
                         kept.push_back('\n');
                     }
                     extraTexts.appendTo(kept, rowid);
                     if (texts.blocks.empty() ||
                         texts.blocks.back().text.size() + kept.size() > texts.blocks.back().text.capacity()) {
                         std::size_t expected = 0;
                         if (!texts.blocks.empty()) {
                             expected = texts.blocks.back().records() * 9 / 8;
                             finish(texts.blocks.back());
                         }
                         Block& block = texts.blocks.emplace_back();
                         block.text.reserve(std::max(kBlockBytes, kept.size()));
                         block.starts.reserve(expected + 1);
                         block.letters.reserve(expected);
                         block.rowids.reserve(expected);
                         block.starts.push_back(0);
                     }
                     Block& block = texts.blocks.back();
                     block.text.append(kept);
                     block.starts.push_back(quint32(block.text.size()));
                     block.letters.push_back(lettersOf(kept) | shownElsewhere);
                     block.rowids.push_back(rowid);
                 });
    if (!texts.blocks.empty()) {
        finish(texts.blocks.back());
        fitWiped(texts.blocks.back().text);
    }
}

void QuickFindIndex::buildIfStale()
{
    if (!connection_.isOpen())
        throw db::Error(QStringLiteral("The search has let go of the records."), db::Error::kGenericFailure,
                        db::Error::Kind::Locked);
    if (version_ < 0 || (currency_ == Currency::ChecksItself && db::dataVersion(connection_) != version_))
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
    std::sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    buildIfStale();
    if (const auto same =
            std::find_if(recent_.begin(), recent_.end(), [&](const Recent& r) { return r.words == words; });
        same != recent_.end()) {
        std::rotate(recent_.begin(), same, same + 1);
        return recent_.front().results;
    }

    // A query that only narrows a recent one looks at that one's matches alone (the fewest), for
    // the words that one did not have.
    const Recent* narrowed = nullptr;
    for (const Recent& r : recent_)
        if (narrows(r.words, words) && (!narrowed || r.total < narrowed->total))
            narrowed = &r;
    std::vector<std::string_view> sought;
    for (const std::string& word : words)
        if (!narrowed || std::find(narrowed->words.begin(), narrowed->words.end(), word) == narrowed->words.end())
            sought.push_back(word);

    // A record lacking a letter of the words is passed over unread; when every word is a single
    // letter or digit, the letters alone decide.
    quint64 needed = 0;
    bool lettersDecide = true;
    for (const std::string_view word : sought) {
        needed |= lettersOf(word);
        lettersDecide = lettersDecide && word.size() == 1 && isAlnum(word.front());
    }

    std::vector<Chunk> chunks;
    for (std::size_t c = 0; c < categories_.size(); ++c)
        for (quint32 b = 0; b < categories_[c].blocks.size(); ++b)
            chunks.push_back(Chunk{c, b, narrowed ? &narrowed->matches[c][b] : nullptr, {}, 0, {}});
    QtConcurrent::blockingMap(chunks, [&](Chunk& chunk) {
        const Block& block = categories_[chunk.category].blocks[chunk.block];
        chunk.matches.assign((block.records() + 63) / 64, 0);
        // `fromWord`: the sought words before it are known to be in the record.
        const auto take = [&](quint32 r, std::size_t fromWord) {
            if ((block.letters[r] & needed) != needed)
                return true;
            if (!lettersDecide) {
                const std::string_view record = block.record(r);
                for (std::size_t w = fromWord; w < sought.size(); ++w)
                    if (!findIn(record.data(), record.size(), sought[w]))
                        return true;
            }
            chunk.matches[r / 64] |= quint64(1) << (r % 64);
            ++chunk.count;
            return true;
        };
        // A few candidates are looked at one by one; many, as every record is.
        const quint32 records = block.records();
        const Bits* const candidates = chunk.candidates;
        if (candidates) {
            quint32 count = 0;
            for (const quint64 word : *candidates)
                count += quint32(std::popcount(word));
            if (count < records / 8) {
                forEachBit(*candidates, [&](quint32 r) { return take(r, 0); });
                return;
            }
        }
        const auto candidate = [&](quint32 r) { return !candidates || ((*candidates)[r / 64] >> (r % 64)) & 1; };
        quint32 passing = 0;
        if (!lettersDecide)
            for (quint32 r = 0; r < records; ++r)
                passing += (block.letters[r] & needed) == needed && candidate(r);
        if (lettersDecide || passing < records / 8) {
            for (quint32 r = 0; r < records; ++r)
                if (candidate(r))
                    take(r, 0);
            return;
        }
        // Most records hold the letters: the longest word sought through the whole block at
        // once, and each record it lands in checked for the others.
        const char* const text = block.text.data();
        const char* const end = text + block.text.size();
        // The record a find lands in is the one it looked from, or one soon after.
        quint32 r = 0;
        for (const char* at = text; const char* found = findIn(at, std::size_t(end - at), sought.front());) {
            while (block.starts[r + 1] <= quint32(found - text))
                ++r;
            if (candidate(r))
                take(r, 1);
            at = text + block.starts[++r];
        }
    });

    // Category by category, best rank first, stored order within a rank, until enough are shown;
    // beyond that the matches are only counted.
    qsizetype total = 0;
    for (const Chunk& chunk : chunks)
        total += chunk.count;
    std::size_t next = 0;
    for (std::size_t c = 0; c < categories_.size() && results.hits.size() < std::size_t(kShown); ++c) {
        const std::size_t firstChunk = next;
        while (next < chunks.size() && chunks[next].category == c)
            ++next;
        const std::size_t wanted = std::size_t(kShown) - results.hits.size();
        std::vector<Chunk*> ranked;
        for (std::size_t k = firstChunk; k < next; ++k)
            if (chunks[k].count > 0)
                ranked.push_back(&chunks[k]);
        if (ranked.empty())
            continue;
        QtConcurrent::blockingMap(ranked, [&](Chunk* chunk) {
            const Block& block = categories_[c].blocks[chunk->block];
            forEachBit(chunk->matches, [&](quint32 r) {
                const int rank = rankOf(block.record(r), words);
                if (chunk->first[rank].size() < wanted)
                    chunk->first[rank].push_back(r);
                return chunk->first[0].size() < wanted;
            });
        });
        const core::CategoryDescriptor& category = core::kCategories[c];
        const std::size_t firstHit = results.hits.size();
        std::vector<std::size_t> readHits; // the hits whose name and detail the database gives
        std::vector<qint64> readRowids;
        for (int rank = 0; rank < kRanks; ++rank)
            for (const Chunk* chunk : ranked)
                for (const quint32 r : chunk->first[rank]) {
                    if (results.hits.size() - firstHit == wanted)
                        break;
                    const Block& block = categories_[c].blocks[chunk->block];
                    Hit& hit = results.hits.emplace_back(Hit{category.category, block.rowid(r), {}, {}});
                    if (block.letters[r] & kShownElsewhere) {
                        readHits.push_back(results.hits.size() - 1);
                        readRowids.push_back(hit.rowid);
                        continue;
                    }
                    const std::string_view record = block.record(r);
                    const std::size_t nameEnd = record.find('\n');
                    const std::size_t detailEnd = record.find('\n', nameEnd + 1);
                    hit.name = QString::fromLatin1(record.substr(0, nameEnd));
                    hit.detail = QString::fromLatin1(record.substr(nameEnd + 1, detailEnd - nameEnd - 1));
                }
        if (readRowids.empty())
            continue;
        const std::vector<QStringList> shown = db::rowsById(connection_, QString::fromLatin1(category.table),
                                                            searchedColumns(category).mid(0, 2), readRowids);
        for (std::size_t i = 0; i < readHits.size(); ++i) {
            results.hits[readHits[i]].name = shown[i].value(0);
            results.hits[readHits[i]].detail = shown[i].value(1);
        }
    }

    results.more = total - qsizetype(results.hits.size());
    Recent now{words, {}, total, results};
    for (Chunk& chunk : chunks)
        now.matches[chunk.category].push_back(std::move(chunk.matches));
    constexpr std::size_t kRecent = 8;
    if (recent_.size() == kRecent)
        recent_.pop_back();
    recent_.insert(recent_.begin(), std::move(now));
    return results;
}

qsizetype QuickFindIndex::recordCount() const
{
    qsizetype count = 0;
    for (const Texts& texts : categories_)
        for (const Block& block : texts.blocks)
            count += block.records();
    return count;
}

std::size_t QuickFindIndex::heldBytes() const
{
    std::size_t bytes = 0;
    for (const Texts& texts : categories_) {
        for (const Block& block : texts.blocks)
            bytes += block.text.capacity() + block.starts.capacity() * sizeof(quint32) +
                     block.letters.capacity() * sizeof(quint64) + block.rowids.capacity() * sizeof(qint64);
    }
    return bytes;
}

} // namespace quickfind
