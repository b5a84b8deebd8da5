// libFuzzer target: what the translation and speech services answer: the Baidu reply's JSON,
// the web translator's page (GB 18030, the text between "TRANSLATED_TEXT='" and "';") and the
// recogniser's three result forms.
#include "translation/ISRDataHelper.h"
#include "translation/TKBaiduTranslator.h"
#include "translation/TKGoogleTranslator.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    bool found = true;
    const QString baidu = TKBaiduTranslator::translationFromReply(bytes, &found);
    if (!found && !baidu.isEmpty())
        std::abort();  // a reply without a translation gives the empty text

    const QString page = TKGoogleTranslator::UTF8StringWithHZGB2312Data(bytes);
    const QStringList pieces =
        TKGoogleTranslator::componentsSeparatedFromString(QStringLiteral("TRANSLATED_TEXT='"), QStringLiteral("';"), page);
    for (const QString& piece : pieces)
        if (piece.size() > page.size())
            std::abort();
    if (!TKGoogleTranslator::componentsSeparatedFromString(QString(), QStringLiteral("';"), page).isEmpty())
        std::abort();

    const QString text = QString::fromUtf8(bytes);
    (void)ISRDataHelper::stringFromJson(text);
    (void)ISRDataHelper::stringFromABNFJson(text);
    (void)ISRDataHelper::stringFromAsr(text);
    return 0;
}
