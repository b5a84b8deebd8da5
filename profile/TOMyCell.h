#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <QVariantMap>

// A Me-tab row no screen uses: the image named by the record's "imageName", its "title" in
// black at (screen height / 2208 × 60) points, a disclosure arrow, and the integer of its "tag"
// as the cell's tag; no selection highlight.
class TOMyCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit TOMyCell(TableViewCellStyle style = TableViewCellStyle::Default, const QString& reuseIdentifier = {},
                      QWidget* parent = nullptr);

    void setDataDict(const QVariantMap& dataDict);
    [[nodiscard]] QVariantMap dataDict() const { return m_dataDict; }
    [[nodiscard]] static double titlePointSize();

private:
    QVariantMap m_dataDict;
};
