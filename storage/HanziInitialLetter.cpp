#include "storage/HanziInitialLetter.h"

#include <QString>

namespace {

constexpr char16_t kFirst = 0x4E00;
constexpr char16_t kLast = 0x9FA5;

// Built once from ICU's readings: building ICU's transliterator at run time took longer
// than a whole contacts tab load.
constexpr char kInitials[] =
#include "storage/HanziInitialTable.inc"
    ;
static_assert(sizeof(kInitials) == kLast - kFirst + 2, "one entry per ideograph");

}  // namespace

char16_t hanziInitialLetter(char16_t codeUnit)
{
    if (codeUnit < kFirst || codeUnit > kLast)
        return codeUnit;
    return char16_t(kInitials[codeUnit - kFirst]);
}

QString indexKeyForName(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("#");
    const char16_t letter = hanziInitialLetter(name.at(0).unicode());
    if (letter >= u'a' && letter <= u'z')
        return QString(QChar(char16_t(letter - u'a' + u'A')));
    if (letter >= u'A' && letter <= u'Z')
        return QString(QChar(letter));
    return QStringLiteral("#");
}
