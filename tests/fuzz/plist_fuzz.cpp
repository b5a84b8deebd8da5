// libFuzzer target: XML property lists as the bundled data files are read.
#include "platform/foundation/PropertyList.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    QString error;
    const QVariant value = PropertyList::fromXml(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), &error);
    // Either a value or a reason, never both missing.
    if (!value.isValid() && error.isEmpty())
        std::abort();
    return 0;
}
