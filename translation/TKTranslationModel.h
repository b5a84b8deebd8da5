#pragma once

#include <QString>

// One translation: the text, the service codes it went between, and the result.
class TKTranslationModel final {
public:
    QString srcText;
    QString srcLanguageCode;
    QString dstText;
    QString dstLanguageCode;
};
