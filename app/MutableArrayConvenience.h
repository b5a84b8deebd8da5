#pragma once

#include <QList>
#include <QtGlobal>

namespace MutableArrayConvenience {

// Takes the element at from out and inserts it at to, or at to - 1 when from is the
// smaller: moving element 0 of A B C D to 3 gives B C A D. Both indexes must be inside.
template <typename T>
void moveObjectAtIndex(QList<T>& list, qsizetype from, qsizetype to)
{
    Q_ASSERT(from >= 0 && from < list.size());
    Q_ASSERT(to >= 0 && to < list.size());
    if (from < 0 || from >= list.size() || to < 0 || to >= list.size() || from == to)
        return;
    T element = list.takeAt(from);
    list.insert(from < to ? to - 1 : to, std::move(element));
}

}  // namespace MutableArrayConvenience
