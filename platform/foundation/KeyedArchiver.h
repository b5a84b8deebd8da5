#pragma once

#include <QString>
#include <QVariant>

// Archives a value (maps, lists, text, numbers, bytes, dates) to a file and back.
// Writing is atomic; an unreadable or foreign file reads as an invalid QVariant.
namespace KeyedArchiver {

bool archiveRootObject(const QVariant& object, const QString& path);
[[nodiscard]] QVariant unarchiveObjectWithFile(const QString& path);
[[nodiscard]] QByteArray archivedData(const QVariant& object);
[[nodiscard]] QVariant unarchiveObjectWithData(const QByteArray& data);

}  // namespace KeyedArchiver
