/*
 * Turns a QVariant into bytes headed by a magic and a format number, and reads it back only when
 * both match. The file functions wrap the byte functions, so both pass the same checks. Writer and
 * reader pin one QDataStream version so that the encoding agrees.
 */
#include "platform/foundation/KeyedArchiver.h"

#include <QDataStream>
#include <QFile>
#include <QIODevice>
#include <QSaveFile>

namespace KeyedArchiver {
namespace {

constexpr quint32 kMagic = 0x54564b41;  // "TVKA"
constexpr quint32 kFormat = 1;

}  // namespace

QByteArray archivedData(const QVariant& object)
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << kMagic << kFormat << object;
    return data;
}

QVariant unarchiveObjectWithData(const QByteArray& data)
{
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, format = 0;
    in >> magic;
    if (in.status() != QDataStream::Ok || magic != kMagic)
        return {};
    in >> format;
    if (format != kFormat)
        return {};
    QVariant object;
    in >> object;
    if (in.status() != QDataStream::Ok)
        return {};
    return object;
}

bool archiveRootObject(const QVariant& object, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(archivedData(object));
    // Reports an earlier failed write too; the old file at path is then left as it was.
    return file.commit();
}

QVariant unarchiveObjectWithFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return unarchiveObjectWithData(file.readAll());
}

}  // namespace KeyedArchiver
