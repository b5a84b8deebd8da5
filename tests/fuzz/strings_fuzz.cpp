// libFuzzer target: ".strings" tables in UTF-8 and UTF-16 (either byte order, with or without
// a byte-order mark).
#include "app/StringsFile.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>

namespace {

void parse(const QByteArray& bytes)
{
    QString error;
    const StringsFile::Table table = StringsFile::parse(bytes, &error);
    if (!error.isEmpty() && !table.isEmpty())
        std::abort();  // a malformed table is empty
    (void)StringsFile::decode(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    parse(bytes);
    // The same text as a UTF-16 file of each byte order, so the mutations reach the
    // UTF-16 path too.
    const QString text = QString::fromUtf8(bytes);
    QByteArray little("\xff\xfe", 2);
    QByteArray big("\xfe\xff", 2);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        little.append(char(u & 0xff)).append(char(u >> 8));
        big.append(char(u >> 8)).append(char(u & 0xff));
    }
    parse(little);
    parse(big);
    parse(little.sliced(2));  // no byte-order mark: found by the zero bytes
    return 0;
}
