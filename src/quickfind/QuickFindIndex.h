#pragma once
// A column Quick Find searches or shows: every column that is not secret is searched by itself
// (searchedColumns, from the descriptor); the detail a result line shows is detailColumn in
// QuickFindIndex.cpp. A record's own fields and files (their names, the clear fields' values)
// follow its columns in its texts: read once (db::ExtraRows) for all the categories a reading
// takes, then opened by each category's thread. A change to what the index keeps is timed with
// bench/bench_quickfind.cpp (a keystroke's p99 under 16 ms, the build under 1 s, extra memory
// under 150 MB for a million records) and covered in tests/quickfind/tst_quickfindindex.cpp.
// How it stays fast: each category's folded texts sit in blocks of about a megabyte, a record's
// name and detail kept as typed when plain ASCII (a result line then reads no row; the others are
// read by db::rowsById); per record its start, a 64-bit letter set (a record lacking a typed
// letter is passed over unread; one-letter words are decided by it alone) and rowids only where
// they do not count up by one. A word is sought sixteen bytes at a time through a block or per
// record; ranks are worked out only where the 200 shown come from; the last eight queries are
// kept (their matches a bit a record), so the same words again, or a query narrowing one, look
// at little; whatever reads a category again drops them.

#include "core/CategoryDescriptor.h"
#include "db/Database.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace db {
class ExtraRows;
}

namespace quickfind {

// A text as the search compares it: letter case and accents ignored ("José" reads "jose"),
// compatibility forms taken apart ("ﬁ" reads "fi").
QString foldText(const QString& text);

// One record a query found: where it is, and what a result line shows of it.
struct Hit {
    core::DataCategory category = core::DataCategory::IdentitasPribadi;
    qint64 rowid = 0;
    QString name;   // the category's sort key
    QString detail; // the most telling second column (the user name of a web account)
};

struct Results {
    std::vector<Hit> hits; // grouped by category in the main window's order, best first in each
    qsizetype more = 0;    // the records that matched beyond those in `hits`
};

// Every text column a person sees of every category, never a secret, and each record's own
// fields' names, its clear fields' values and its files' names (never a secret field's value,
// never a file's bytes), folded once and kept in memory, so a query of a few words is answered
// without reading the database. It reads on a connection of its own, so it may be built and asked on a worker's thread (one at a time).
// Left to itself, it asks SQLite before each query whether anything wrote to the file since it
// read it, and reads it again if so: a save, a delete or an import anywhere shows at the next
// query. Told by its owner instead, it answers from what it holds, and its owner reads what
// changed apart (readApart, on any thread, while it answers) and hands it in (takeIn).
class QuickFindIndex {
public:
    static constexpr int kShown = 200;
    enum class Currency { ChecksItself, Told };
    class Fresh;

    // `connection` is the logged-in user's database, opened for the index alone.
    explicit QuickFindIndex(db::Database connection, Currency currency = Currency::ChecksItself);
    ~QuickFindIndex();
    QuickFindIndex(const QuickFindIndex&) = delete;
    QuickFindIndex& operator=(const QuickFindIndex&) = delete;

    // Reads every category again. Throws a db::Error.
    void build();
    // These categories of the database at `path` read as they stand now, on a connection of its
    // own, apart from any index. Throws a db::Error.
    static Fresh readApart(const QString& path, std::shared_ptr<const crypto::RecordKey> key,
                           std::span<const core::DataCategory> categories);
    // Holds what `fresh` read in place of what it held of those categories (the old wiped).
    void takeIn(Fresh fresh);
    // The records holding every word of `query` (split at blanks, any order, each anywhere in
    // the record's texts); none for a query without words. Throws a db::Error.
    Results find(const QString& query);
    // Wipes and drops the texts it holds and lets go of its connection; find() then fails.
    void clear();

    qsizetype recordCount() const;
    // The bytes its texts and tables take.
    std::size_t heldBytes() const;

    // The columns a category is searched by, its name first, then its detail, then the rest.
    static QStringList searchedColumns(const core::CategoryDescriptor& category);

private:
    // One category, compactly: the texts of each record one after another (folded, but its name
    // and detail as typed when they are plain ASCII, so a result line needs no row read), each
    // column ended by a line break, in blocks of about a megabyte that each hold whole records
    // (so the texts grow without ever being copied, and a block is a piece of work for a thread).
    struct Block {
        std::string text;
        std::vector<quint32> starts;  // where each record begins in `text`, and its end
        std::vector<quint64> letters; // by record: which letters and digits (and, shared, other bytes) it holds
        std::vector<qint64> rowids;   // by record; none when they run on one by one from `firstRowid`
        qint64 firstRowid = 0;
        quint32 records() const { return quint32(starts.size() - 1); }
        qint64 rowid(quint32 local) const { return rowids.empty() ? firstRowid + local : rowids[local]; }
        std::string_view record(quint32 local) const
        {
            return std::string_view(text.data() + starts[local], starts[local + 1] - starts[local]);
        }
    };
    struct Texts {
        std::vector<Block> blocks;
        void wipe();
    };
    void buildIfStale();
    static void readCategory(const db::Database& reader, const db::ExtraRows& extras, std::size_t category,
                             Texts& texts);
    // Reads each of `categories` of the database at `path` into `into(i)` for the i-th, each on a
    // thread and a connection of its own, the records' fields and files (read once for all, on
    // `reader`) beside them. Throws the first db::Error any met.
    static void readEach(const db::Database& reader, const std::vector<std::size_t>& categories,
                         const std::function<Texts&(std::size_t)>& into);

    // A recent query: its words, every record it matched by category, and what it answered. The
    // same words asked again (a letter taken back) are answered from it; a query that narrows it
    // (a letter typed at the end of a word) looks at its matches alone. They hold block numbers
    // and answers: whatever reads a category again drops them all.
    struct Recent {
        std::vector<std::string> words;
        // A bit a record, a set a block.
        std::array<std::vector<std::vector<quint64>>, core::kCategoryCount> matches;
        qsizetype total = 0;
        Results results;
    };

    db::Database connection_;
    Currency currency_;
    std::array<Texts, core::kCategoryCount> categories_;
    qint64 version_ = -1;
    std::vector<Recent> recent_; // the latest first
};

// Categories read apart from an index, wiped when they go unless an index took them in.
class QuickFindIndex::Fresh {
public:
    Fresh() = default;
    Fresh(Fresh&&) = default;
    Fresh& operator=(Fresh&& other) noexcept
    {
        wipe();
        read_ = std::move(other.read_);
        return *this;
    }
    ~Fresh() { wipe(); }
    void wipe();

private:
    friend class QuickFindIndex;
    std::vector<std::pair<std::size_t, Texts>> read_;
};

} // namespace quickfind
