/*
 * Builds styled texts in two steps: base gives the whole text one colour and font, then a second
 * set of attributes is laid over a range found by searching for marks in the text. Ranges are a
 * start and a length in QString units. Where the marks are missing or out of order, the last two
 * functions return the plain base text.
 */
#include "app/AttributedStringExtension.h"

#include "platform/ui/text/Fonts.h"

namespace AttributedStringExtension {

namespace {

AttributedString base(const QString& text, const QColor& color, double size)
{
    TextAttributes attributes;
    attributes.foregroundColor = color;
    attributes.font = Fonts::systemFont(size);
    return AttributedString(text, attributes);
}

const QColor kFaintBlack = QColor::fromRgbF(0, 0, 0, 0.6f);

}  // namespace

AttributedString returnAttributedStrToChangeTextColorWithText(const QString& text)
{
    AttributedString result = base(text, kFaintBlack, 16);
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    // Without a line break the whole text counts as the first line; "ab\ncd" gives 2, leaving the
    // break itself out.
    const int firstLine = int(lineEnd < 0 ? text.size() : lineEnd);
    TextAttributes first;
    first.foregroundColor = QColor(Qt::black);
    first.font = Fonts::systemFont(16);
    result.addAttributes(first, 0, firstLine);
    return result;
}

AttributedString changeTextColorWithText(const QString& text)
{
    AttributedString result = base(text, kFaintBlack, 16);
    const QString phrase = QStringLiteral("今日你已经完成签到");
    const qsizetype at = text.indexOf(phrase);
    const qsizetype times = text.indexOf(QStringLiteral("次"));
    if (at < 0 || times < 0)
        return result;
    const qsizetype start = at + phrase.size();
    // A "次" before the phrase's end leaves no range between them.
    if (times <= start)
        return result;
    TextAttributes count;
    count.foregroundColor = QColor::fromRgbF(1.0f, 0.2f, 0.2f, 1.0f);
    QFont times40 = Fonts::font(QStringLiteral("TimesNewRomanPS-BoldItalicMT"), 40);
    times40.setBold(true);
    times40.setItalic(true);
    count.font = times40;
    // For the phrase followed by "12次", the phrase is 9 long, so start is 9, times is 11 and the 2
    // digits are styled.
    result.addAttributes(count, int(start), int(times - start));
    return result;
}

AttributedString returnAttributedStrToChangeTextFontWithText(const QString& text)
{
    AttributedString result = base(text, Qt::black, 20);
    const qsizetype open = text.indexOf(QStringLiteral("（"));
    const qsizetype close = text.indexOf(QStringLiteral("）"));
    if (open < 0 || close < 0 || close < open)
        return result;
    TextAttributes small;
    small.foregroundColor = QColor(Qt::black);
    small.font = Fonts::systemFont(14);
    // The added 1 takes in the closing bracket: in "a（bc）" open is 1 and close is 4, so 4
    // characters shrink.
    result.addAttributes(small, int(open), int(close - open + 1));
    return result;
}

}  // namespace AttributedStringExtension
