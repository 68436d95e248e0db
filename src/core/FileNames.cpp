#include "core/FileNames.h"

#include "core/Language.h"

#include <algorithm>
#include <iterator>

namespace core {
namespace {

struct Range {
    char32_t first, last;
};

// Unicode's default-ignorable code points: drawn as nothing at all.
constexpr Range kInvisible[] = {
    {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C},   {0x115F, 0x1160},   {0x17B4, 0x17B5},   {0x180B, 0x180F},
    {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x206F},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

// The marks, embeddings, overrides and isolates that turn the direction of the text after them.
constexpr Range kDirection[] = {{0x061C, 0x061C}, {0x200E, 0x200F}, {0x202A, 0x202E}, {0x2066, 0x2069}};

bool within(const Range* first, const Range* last, char32_t c)
{
    return std::any_of(first, last, [c](const Range& r) { return c >= r.first && c <= r.last; });
}

// Shows as empty room or not at all: a blank of any width, an invisible character, the blank
// Braille pattern.
bool looksBlank(char32_t c)
{
    return QChar::isSpace(c) || c == 0x2800 || within(std::begin(kInvisible), std::end(kInvisible), c);
}

} // namespace

bool IsPlainFileName(const QString& name)
{
    bool seen = false; // a character that shows
    for (const uint code : name.toUcs4()) {
        const char32_t c = code;
        if (c == u'/' || c == u'\\')
            return false;
        const QChar::Category kind = QChar::category(c);
        if (kind == QChar::Other_Control || kind == QChar::Separator_Line || kind == QChar::Separator_Paragraph)
            return false;
        if (within(std::begin(kDirection), std::end(kDirection), c))
            return false;
        seen = seen || (c != u'.' && !looksBlank(c));
    }
    return seen;
}

QString PlainFileNameWarning()
{
    return say({"Nama File hanya berisi nama file: tanpa / atau \\, tanpa karakter kontrol atau "
                "pembalik arah teks, dan tidak hanya spasi, titik atau karakter tak terlihat!",
                "The File Name takes a file name only: no / or \\, no control or text-direction "
                "characters, and not only blanks, dots or invisible characters!"});
}

} // namespace core
