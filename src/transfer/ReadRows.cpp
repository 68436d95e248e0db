#include "transfer/ReadRows.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace transfer {

namespace {
// Characters of a block: large enough that a million rows take a few dozen blocks, small enough
// that the unused end of the last one does not matter.
constexpr qsizetype kBlockSize = 4 * 1024 * 1024;
constexpr std::size_t kHugePage = 2 * 1024 * 1024;
} // namespace

void* allocateLarge(std::size_t bytes)
{
    if (bytes < kHugePage)
        return ::operator new(bytes);
    // Straight from the system, aligned to a huge page: given back to it whole when freed. From
    // the allocator a freed block of this size raises the size it maps by itself, and the next
    // blocks then stay in a thread's arena after they are freed: a plan made on the worker would
    // keep its memory after the window let it go.
    const std::size_t whole = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* mapped = ::mmap(nullptr, whole + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    auto* start = static_cast<char*>(mapped);
    auto* aligned =
        reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(start) + kHugePage - 1) / kHugePage * kHugePage);
    if (aligned > start)
        ::munmap(start, std::size_t(aligned - start));
    if (const std::size_t after = std::size_t(start + whole + kHugePage - (aligned + whole)); after > 0)
        ::munmap(aligned + whole, after);
    ::madvise(aligned, whole, MADV_HUGEPAGE); // only a hint: without huge pages it is memory all the same
    return aligned;
}

void freeLarge(void* memory, std::size_t bytes)
{
    if (bytes < kHugePage)
        ::operator delete(memory);
    else
        ::munmap(memory, (bytes + kHugePage - 1) / kHugePage * kHugePage);
}

void TextRows::FreeBlock::operator()(Block* block) const
{
    freeLarge(block->text, std::size_t(block->size) * sizeof(char16_t));
    delete block;
}

void TextRows::append(std::span<const QStringView> texts)
{
    Q_ASSERT(int(texts.size()) == fields_);
    char16_t all = 0;
    for (QStringView text : texts)
        for (QChar c : text)
            all |= c.unicode();
    const bool latin1 = all < 0x100;
    // A mark for the row's kind, then each field: its length in two units, its characters.
    qsizetype needed = 1;
    for (QStringView text : texts)
        needed += 2 + (latin1 ? (text.size() + 1) / 2 : text.size());
    if (blocks_.empty() || blocks_.back()->size - lastUsed_ < needed) {
        // A row longer than a block (fields of up to a megabyte each) gets a block of its own.
        const qsizetype size = std::max(kBlockSize, needed);
        auto* text = static_cast<char16_t*>(allocateLarge(std::size_t(size) * sizeof(char16_t)));
        std::unique_ptr<Block, FreeBlock> block(new Block{text, size});
        blocks_.push_back(std::move(block));
        lastUsed_ = 0;
    }
    char16_t* out = blocks_.back()->text + lastUsed_;
    starts_.push_back(quint64(blocks_.size() - 1) << 32 | quint64(lastUsed_));
    *out++ = latin1 ? 1 : 0;
    for (QStringView text : texts) {
        const auto size = quint32(text.size());
        *out++ = char16_t(size & 0xFFFF);
        *out++ = char16_t(size >> 16);
        if (latin1) {
            auto* bytes = reinterpret_cast<char*>(out);
            for (qsizetype i = 0; i < text.size(); ++i)
                bytes[i] = char(text[i].unicode());
            out += (text.size() + 1) / 2;
        } else if (!text.isEmpty()) {
            // An empty view may point nowhere, and memcpy takes no null pointer even for no bytes.
            std::memcpy(out, text.utf16(), std::size_t(text.size()) * sizeof(char16_t));
            out += text.size();
        }
    }
    lastUsed_ += needed;
}

void TextRows::texts(int row, std::span<QString> out) const
{
    const quint64 start = starts_[std::size_t(row)];
    const char16_t* at = blocks_[std::size_t(start >> 32)]->text + (start & 0xFFFFFFFF);
    const bool latin1 = *at++ == 1;
    for (QString& text : out) {
        const qsizetype size = qsizetype(at[0]) | qsizetype(at[1]) << 16;
        at += 2;
        text.resize(0);
        if (latin1) {
            text.append(QLatin1StringView(reinterpret_cast<const char*>(at), size));
            at += (size + 1) / 2;
        } else {
            text.append(reinterpret_cast<const QChar*>(at), size);
            at += size;
        }
    }
}

QString TextRows::text(int row, int field) const
{
    std::vector<QString> texts(std::size_t(field) + 1);
    this->texts(row, texts);
    return texts.back();
}

void ReadRows::append(std::span<const QStringView> texts, qint64 line, int notImported,
                      const std::optional<ImportMessage>& problem, bool unreadableTwoFactor,
                      const std::optional<ImportMessage>& remark)
{
    texts_.append(texts);
    Item item;
    item.line = line;
    item.notImported = notImported;
    item.unreadableTwoFactor = unreadableTwoFactor;
    if (problem || remark) {
        item.problem = int(problems_.size());
        item.remarked = !problem;
        problems_.push_back(problem ? *problem : *remark);
    }
    items_.push_back(item);
}

const ImportMessage* ReadRows::problem(int item) const
{
    const Item& i = items_[std::size_t(item)];
    return i.problem < 0 || i.remarked ? nullptr : &problems_[std::size_t(i.problem)];
}

const ImportMessage* ReadRows::remark(int item) const
{
    const Item& i = items_[std::size_t(item)];
    return i.problem < 0 || !i.remarked ? nullptr : &problems_[std::size_t(i.problem)];
}

} // namespace transfer
