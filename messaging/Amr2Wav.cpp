/*
 * Keeps two paths and leaves the decoding to AmrConverter::decodeAmrFile; the paths only decide
 * whether startTransfer goes ahead, since the files it works on are named inside that method.
 */
#include "messaging/Amr2Wav.h"

#include "messaging/AmrConverter.h"
#include "platform/foundation/Sandbox.h"

std::unique_ptr<Amr2Wav> Amr2Wav::initWithSourceAndDest(const QString& source, const QString& dest)
{
    return std::unique_ptr<Amr2Wav>(new Amr2Wav(source, dest));
}

Amr2Wav::Amr2Wav(const QString& source, const QString& dest)
    : m_sourcePath(source)
    , m_destPath(dest)
{
}

bool Amr2Wav::startTransfer()
{
    if (m_sourcePath.isEmpty() || m_destPath.isEmpty())
        return false;
    const QString documents = Sandbox::documentsPath();
    return AmrConverter::decodeAmrFile(documents + QStringLiteral("/test.amr"), documents + QStringLiteral("/test.wav"));
}
