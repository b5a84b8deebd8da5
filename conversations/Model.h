#pragma once

#include <QList>
#include <QObject>

#include <memory>

class TOMessageListModel;

// The observed holder of the conversation rows shown by the list, in display order.
// Changes that the observer must see go through the proxy operations, each of which
// announces dataSourceArrayChanged(); mutableDataSourceArray() changes the rows silently.
class Model final : public QObject {
    Q_OBJECT
public:
    using Rows = QList<std::shared_ptr<TOMessageListModel>>;

    explicit Model(QObject* parent = nullptr) : QObject(parent) {}

    [[nodiscard]] const Rows& dataSourceArray() const { return m_dataSourceArray; }
    // The rows, changed without an announcement.
    [[nodiscard]] Rows& mutableDataSourceArray() { return m_dataSourceArray; }

    // Proxy operations.
    void insertObject(const std::shared_ptr<TOMessageListModel>& row, int index);
    void removeObjectAtIndex(int index);
    void removeAllObjects();
    void replaceAll(const Rows& rows);

Q_SIGNALS:
    void dataSourceArrayChanged();

private:
    Rows m_dataSourceArray;
};
