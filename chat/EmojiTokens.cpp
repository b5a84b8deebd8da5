/*
 * Finds emoji tokens with one regular expression and reports their positions, leaving the text
 * itself untouched.
 */
#include "chat/EmojiTokens.h"

#include <QRegularExpression>

namespace EmojiTokens {

QList<Token> tokensIn(const QString& text)
{
    // Static, so the pattern is compiled on the first call only.
    static const QRegularExpression expression(
        QStringLiteral("\\[\\:(\\w+)\\]"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    QList<Token> tokens;
    auto matches = expression.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const qsizetype start = match.capturedStart();
        const qsizetype length = match.capturedLength();
        if (start < 0 || length <= 0)
            continue;
        // In "a[:hi]b" the token has start 1 and length 5, brackets included.
        tokens.append({start, length});
    }
    return tokens;
}

}  // namespace EmojiTokens
