#pragma once

#include "platform/ui/images/ImageView.h"

#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>


// The place row: a text and, at the right edge, the selection mark selectedView.
class TOAddressDetailCellTableViewCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit TOAddressDetailCellTableViewCell(const QString& reuseIdentifier = QStringLiteral("cellID"));

    [[nodiscard]] ImageView* selectedView() const { return m_selectedView; }
    // Takes the selection mark away for good.
    void removeSelectedView();

    void layoutSubviews() override;

private:
    QPointer<ImageView> m_selectedView;
};
