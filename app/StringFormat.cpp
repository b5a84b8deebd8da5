#include "app/StringFormat.h"

#include "app/IcuRegex.h"
#include "app/StringKEncode.h"

#include <QRegularExpression>

namespace StringFormat {

QString iPhoneStandardFormat(const QString& text)
{
    return StringKEncode::iPhoneStandardFormat(text);
}

bool verificationIsValidWithPhoneNumberStr(const QString& text)
{
    return IcuRegex::matches(QString::fromUtf16(kPhoneNumberPattern), text);
}

bool verificationIsValidWithChineseStr(const QString& text)
{
    return IcuRegex::matches(QString::fromUtf16(kChinesePattern), text);
}

bool verificationIsValidWithIDCardStr(const QString& text)
{
    return IcuRegex::matches(QString::fromUtf16(kIDCardPattern), text);
}

bool verificationIsValidWithEmailStr(const QString& text)
{
    return IcuRegex::matches(QString::fromUtf16(kEmailPattern), text);
}

bool verificationIsValidWithPWDStr(const QString& text)
{
    return IcuRegex::matches(QString::fromUtf16(kPasswordPattern), text);
}

bool verificationIsValidWithStr(const QString& text)
{
    return text.size() > 0;
}

bool verificationIsValidWithZeroStr(const QString& text)
{
    // The longest leading number, as a text's double value reads it; 0 when there is none.
    static const QRegularExpression leading(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = leading.match(text);
    if (!match.hasMatch())
        return false;
    return match.captured(0).trimmed().toDouble() != 0;
}

}  // namespace StringFormat
