#include "conversations/Model.h"

#include <algorithm>

void Model::insertObject(const std::shared_ptr<TOMessageListModel>& row, int index)
{
    m_dataSourceArray.insert(std::clamp(index, 0, int(m_dataSourceArray.size())), row);
    Q_EMIT dataSourceArrayChanged();
}

void Model::removeObjectAtIndex(int index)
{
    if (index < 0 || index >= m_dataSourceArray.size())
        return;
    m_dataSourceArray.removeAt(index);
    Q_EMIT dataSourceArrayChanged();
}

void Model::removeAllObjects()
{
    m_dataSourceArray.clear();
    Q_EMIT dataSourceArrayChanged();
}

void Model::replaceAll(const Rows& rows)
{
    m_dataSourceArray = rows;
    Q_EMIT dataSourceArrayChanged();
}
