#pragma once

#include <QVariant>
#include <QVariantList>

// Guarded list access. Installs nothing: the app's lists keep their unguarded access, and
// nothing calls these.
namespace ArraySwizzling {

// The load step; replaces nothing.
inline void load() {}

// The element at index, or an invalid value when index is out of range.
[[nodiscard]] inline QVariant zmy_objectAtIndex(const QVariantList& list, qsizetype index)
{
    return index >= 0 && index < list.size() ? list.at(index) : QVariant();
}

// Appends a valid value; an invalid one is dropped.
inline void zmy_addObject(QVariantList& list, const QVariant& value)
{
    if (value.isValid())
        list.append(value);
}

// Inserts a valid value at an index from 0 to the size; anything else changes nothing.
inline void zmy_insertObject(QVariantList& list, const QVariant& value, qsizetype index)
{
    if (value.isValid() && index >= 0 && index <= list.size())
        list.insert(index, value);
}

// Removes the element at index when it is in range.
inline void zmy_removeObjectAtIndex(QVariantList& list, qsizetype index)
{
    if (index >= 0 && index < list.size())
        list.removeAt(index);
}

}  // namespace ArraySwizzling
