/*
 * Boils a user name down to what a reader sees, so that two names that look the same can be
 * matched, and spots names holding characters that show as nothing. lookAlikeForms cleans the name
 * through visibleText and passes its case variants through skeletonOf; looksAlike then asks
 * whether two such lists share an entry. drawsNothing judges one code point and serves both the
 * cleaning and holdsInvisibleText. The ICU checkers are function statics, opened at first use and
 * kept for later calls.
 */
#include "login/NameLooks.h"

#include <unicode/uchar.h>
#include <unicode/uspoof.h>
#include <unicode/utypes.h>

#include <algorithm>
#include <iterator>
#include <memory>

namespace login {
namespace {

// Letters and symbols drawn as nothing although Unicode gives them no property that says so.
constexpr char32_t kDrawnAsNothing[] = {
    0x2800,  // braille pattern blank
    0x16FE4, // Khitan small script filler
};

struct SpoofCheckerClose {
    void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};
using SpoofChecker = std::unique_ptr<USpoofChecker, SpoofCheckerClose>;

SpoofChecker openChecker(int32_t checks)
{
    // ICU calls do nothing when handed a failed status, so the one test at the end covers both the
    // opening and the setting of the checks. A null result means no checker, which callers must
    // test for.
    UErrorCode status = U_ZERO_ERROR;
    SpoofChecker checker(uspoof_open(&status));
    if (U_SUCCESS(status))
        uspoof_setChecks(checker.get(), checks, &status);
    if (U_FAILURE(status))
        checker.reset();
    return checker;
}

QString skeletonOf(const QString& text)
{
    static const SpoofChecker checker = openChecker(USPOOF_CONFUSABLE);
    if (!checker)
        return text;
    const auto source = reinterpret_cast<const UChar*>(text.utf16());
    UErrorCode status = U_ZERO_ERROR;
    // This call only measures: with no buffer ICU reports an overflow and returns the length
    // needed, so that one failure is expected here.
    const int32_t length = uspoof_getSkeleton(checker.get(), 0, source, int32_t(text.size()), nullptr, 0, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return text;
    QString skeleton(length, Qt::Uninitialized);
    // The overflow must be cleared first, or the second call would return at once with the buffer
    // unfilled.
    status = U_ZERO_ERROR;
    uspoof_getSkeleton(checker.get(), 0, source, int32_t(text.size()), reinterpret_cast<UChar*>(skeleton.data()),
                       length, &status);
    return U_SUCCESS(status) ? skeleton : text;
}

bool isBlank(char32_t c)
{
    return c == U' ' || QChar::category(c) == QChar::Separator_Space;
}

// What a reader sees of the name: nothing for what draws nothing, one space for a run of blanks.
QString visibleText(const QString& name)
{
    QList<uint> kept;
    bool blankBefore = false;
    for (const uint c : name.toUcs4()) {
        if (isBlank(c)) {
            // The space is only noted here and written when a visible character follows, so blanks
            // at either end vanish: "  a  b " becomes "a b". This test must come before
            // drawsNothing, which counts a no-break space as nothing and would join the words
            // around it.
            blankBefore = !kept.isEmpty();
            continue;
        }
        if (drawsNothing(c))
            continue;
        if (blankBefore)
            kept << uint(U' ');
        blankBefore = false;
        kept << c;
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(kept.constData()), kept.size());
}

} // namespace

bool drawsNothing(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: return true;
    case QChar::Separator_Space: return c != U' '; // the no-break, wide and ideographic spaces
    default: break;
    }
    if (u_hasBinaryProperty(UChar32(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || u_charType(UChar32(c)) == U_UNASSIGNED)
        return true;
    return std::find(std::begin(kDrawnAsNothing), std::end(kDrawnAsNothing), c) != std::end(kDrawnAsNothing);
}

bool holdsInvisibleText(const QString& name)
{
    const QList<uint> codePoints = name.toUcs4(); // marks beyond the first plane count too
    if (std::any_of(codePoints.cbegin(), codePoints.cend(), [](uint c) { return drawsNothing(char32_t(c)); }))
        return true;
    static const SpoofChecker checker = openChecker(USPOOF_INVISIBLE);
    if (!checker)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t found = uspoof_check2(checker.get(), reinterpret_cast<const UChar*>(name.utf16()),
                                        int32_t(name.size()), nullptr, &status);
    return U_SUCCESS(status) && (found & USPOOF_INVISIBLE) != 0;
}

QStringList lookAlikeForms(const QString& name)
{
    const QString seen = visibleText(name);
    QStringList forms;
    for (const QString& variant : {seen, seen.toLower(), seen.toUpper()}) {
        const QString form = skeletonOf(variant);
        if (!forms.contains(form))
            forms << form;
    }
    return forms;
}

bool looksAlike(const QStringList& forms, const QString& other)
{
    const QStringList otherForms = lookAlikeForms(other);
    return std::any_of(forms.cbegin(), forms.cend(), [&otherForms](const QString& f) { return otherForms.contains(f); });
}

} // namespace login
