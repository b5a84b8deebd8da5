/*
 * Tests text for an e-mail address or a mobile number, using the header's patterns.
 */
#include "app/Tools.h"

#include "app/IcuRegex.h"

bool Tools::checkEmailWithEmail(const QString& text)
{
    return IcuRegex::matches(QString::fromUtf16(kEmailPattern), text);
}

bool Tools::checkPhoneNumWithPhoneNum(const QString& text)
{
    return IcuRegex::contains(QString::fromUtf16(kPhonePattern), text);
}
