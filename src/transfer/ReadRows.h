#pragma once

#include "transfer/ImportText.h"

#include <QString>
#include <QStringView>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// The rows a file held, kept compactly: a million rows of a browser's export take a few large
// blocks of characters and one small record each, never a string per value.
namespace transfer {

// Memory for the large tables of an import. A piece of 2 MiB or more is asked for in huge pages
// where the system offers them: a million rows then cost a few hundred page faults rather than
// a hundred thousand, and on a virtual machine a first-touched page is dear.
void* allocateLarge(std::size_t bytes);
void freeLarge(void* memory, std::size_t bytes);

template <class T> struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <class U> LargeAllocator(const LargeAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(allocateLarge(n * sizeof(T))); }
    void deallocate(T* memory, std::size_t n) { freeLarge(memory, n * sizeof(T)); }
    friend bool operator==(const LargeAllocator&, const LargeAllocator&) { return true; }
};
template <class T> using LargeVector = std::vector<T, LargeAllocator<T>>;

// The texts of many rows with the same number of fields: each row's fields one after another in
// large blocks (each field after its length), a row known by where it begins. A row whose every
// character is Latin-1 (a browser's export, mostly) is kept a byte a character.
class TextRows {
public:
    explicit TextRows(int fields = 0) : fields_(fields) {}

    int fieldCount() const { return fields_; }
    int size() const { return int(starts_.size()); }
    // Adds a row; `texts` holds fieldCount() texts.
    void append(std::span<const QStringView> texts);
    QString text(int row, int field) const;
    // The row's first `out.size()` texts, found in one pass, into the strings given (whose
    // buffers are used again when they are large enough).
    void texts(int row, std::span<QString> out) const;

private:
    struct Block {
        char16_t* text = nullptr;
        qsizetype size = 0;
    };
    struct FreeBlock {
        void operator()(Block* block) const;
    };
    int fields_;
    std::vector<std::unique_ptr<Block, FreeBlock>> blocks_;
    qsizetype lastUsed_ = 0;      // characters of the last block that hold rows
    LargeVector<quint64> starts_; // a row's block (high half) and its place in the block (low half)
};

// The items of a file as read: each one's texts (a login's six, or a category's columns), the line
// it begins on, how much it held that has no place here, and its problem, which few items have.
class ReadRows {
public:
    explicit ReadRows(int fields = 0) : texts_(fields) {}

    int fieldCount() const { return texts_.fieldCount(); }
    int size() const { return texts_.size(); }
    // A problem refuses the item; a remark (only when there is no problem) is said beside it.
    void append(std::span<const QStringView> texts, qint64 line, int notImported,
                const std::optional<ImportMessage>& problem, bool unreadableTwoFactor = false,
                const std::optional<ImportMessage>& remark = {});

    QString text(int item, int field) const { return texts_.text(item, field); }
    void texts(int item, std::span<QString> out) const { texts_.texts(item, out); }
    qint64 line(int item) const { return items_[std::size_t(item)].line; }
    int notImported(int item) const { return items_[std::size_t(item)].notImported; }
    // Whether the item held a two-factor secret that could not be read.
    bool unreadableTwoFactor(int item) const { return items_[std::size_t(item)].unreadableTwoFactor; }
    // The item's problem, or its remark; none for most.
    const ImportMessage* problem(int item) const;
    const ImportMessage* remark(int item) const;

private:
    struct Item {
        qint64 line = 0;
        int notImported : 30 = 0; // a row holds far fewer; the flags share its word
        bool unreadableTwoFactor : 1 = false;
        bool remarked : 1 = false; // what problems_ holds for it is a remark
        int problem = -1;          // in problems_
    };
    TextRows texts_;
    LargeVector<Item> items_;
    std::vector<ImportMessage> problems_;
};

} // namespace transfer
