/*
 * Ties one encoder to one object's lifetime: the factory makes the encoder first and builds the
 * object only around a non-null one, so startTransfer dereferences it unchecked, and the
 * destructor gives it back through destroyAmrnbCodec.
 */
#include "messaging/Other2Amr.h"

#include "messaging/AmrConverter.h"
#include "messaging/amrnbcodec.h"
#include "platform/foundation/Sandbox.h"

std::unique_ptr<Other2Amr> Other2Amr::initWithSourceAndDest(const QString& source, const QString& dest)
{
    AmrnbEncoder* encoder = createAmrnbCodec("amrnb");
    if (!encoder)
        return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<Other2Amr>(new Other2Amr(source, dest, encoder));
}

Other2Amr::Other2Amr(const QString& source, const QString& dest, AmrnbEncoder* encoder)
    : m_sourcePath(source)
    , m_destPath(dest)
    , m_amrEncoder(encoder)
{
}

Other2Amr::~Other2Amr()
{
    m_sourcePath.clear();
    m_destPath.clear();
    destroyAmrnbCodec(m_amrEncoder);
}

bool Other2Amr::startTransfer()
{
    if (m_sourcePath.isEmpty() || m_destPath.isEmpty())
        return false;
    return AmrConverter::encodeAmrFile(*m_amrEncoder, m_sourcePath, Sandbox::documentsPath() + QStringLiteral("/test.amr"));
}
