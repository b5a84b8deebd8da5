#include "storage/HanziInitialLetter.h"

#include <QMutex>
#include <QString>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>

namespace {

constexpr char16_t kFirst = 0x4E00;
constexpr char16_t kLast = 0x9FA5;

// Characters with more than one reading: the reading the index uses.
constexpr std::pair<char16_t, char16_t> kChosenReadings[] = {
    {0x91CD, u'z'},  // 重 zhong
    {0x957F, u'z'},  // 长 zhang
    {0x5355, u'd'},  // 单 dan
    {0x66FE, u'c'},  // 曾 ceng
    {0x4E50, u'l'},  // 乐 le
    {0x884C, u'x'},  // 行 xing
};

class InitialTable {
public:
    char16_t initial(char16_t c)
    {
        QMutexLocker lock(&m_mutex);
        char16_t& entry = m_entries[c - kFirst];
        if (entry == 0)
            entry = lookUp(c);
        return entry;
    }

private:
    char16_t lookUp(char16_t c)
    {
        for (const auto& [character, letter] : kChosenReadings) {
            if (character == c)
                return letter;
        }
        if (!m_transliterator) {
            UErrorCode status = U_ZERO_ERROR;
            m_transliterator.reset(icu::Transliterator::createInstance(
                icu::UnicodeString::fromUTF8("Han-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
            if (U_FAILURE(status))
                m_transliterator.reset();
        }
        if (!m_transliterator)
            return c;
        icu::UnicodeString text(static_cast<UChar>(c));
        m_transliterator->transliterate(text);
        for (int i = 0; i < text.length(); ++i) {
            const char16_t u = text.charAt(i);
            if (u >= u'A' && u <= u'Z')
                return char16_t(u - u'A' + u'a');
            if (u >= u'a' && u <= u'z')
                return u;
            if (u != u' ')
                break;
        }
        // No Mandarin reading known (a handful of unit and borrowed characters).
        return c;
    }

    QMutex m_mutex;
    std::array<char16_t, kLast - kFirst + 1> m_entries{};
    std::unique_ptr<icu::Transliterator> m_transliterator;
};

InitialTable& table()
{
    static InitialTable* instance = new InitialTable;
    return *instance;
}

}  // namespace

char16_t hanziInitialLetter(char16_t codeUnit)
{
    if (codeUnit < kFirst || codeUnit > kLast)
        return codeUnit;
    return table().initial(codeUnit);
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
