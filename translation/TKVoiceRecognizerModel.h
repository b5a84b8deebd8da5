#pragma once

#include <QString>

// One recognised text with the kit code of its language.
struct TKVoiceRecognizerModel {
    QString text;
    QString languageCode;
};
