#include "chat/TOEmojiFaceView.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Resources.h"

TOEmojiFaceView::TOEmojiFaceView(QWidget* parent) : View(parent) {}

const QVariantMap& TOEmojiFaceView::localEmojiDict()
{
    static const QVariantMap faces = [] {
        const QString path = Resources::path(QStringLiteral("Face.plist"));
        if (path.isEmpty())
            return QVariantMap();
        return PropertyList::readFile(path).toMap();
    }();
    return faces;
}
