#pragma once

#include <QString>
#include <QVariant>

// Objects kept as keyed-archive files "<name>.dat" in the Documents folder "dataFile".
// A name must be a single path component; any other is refused.
class ZZDataManager final {
public:
    ZZDataManager() = delete;

    static void saveData(const QVariant& object, const QString& fileName);
    // The stored object, or an invalid value when there is no readable file.
    [[nodiscard]] static QVariant loadDataWithPath(const QString& fileName);
    static bool removeDataWithPath(const QString& fileName);
};
