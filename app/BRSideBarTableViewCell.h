#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>
#include <QStringList>

#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

// One row of the drawer menu: picture, title and an unread badge.
class BRSideBarTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit BRSideBarTableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                                    const QString& reuseIdentifier = QStringLiteral("BRSideBarTableViewCell"),
                                    QWidget* parent = nullptr);

    // The row's entry: title, image name, screen class name.
    void setData(const QStringList& data);
    [[nodiscard]] QStringList data() const { return m_data; }
    // A non-empty text shows the badge label with it; an empty one hides the label.
    void setBadgeValue(const QString& badge);

    [[nodiscard]] ImageView* itemImageView() const { return m_itemImageView; }
    [[nodiscard]] Label* itemTitleLabel() const { return m_itemTitleLabel; }
    [[nodiscard]] Label* badgeValueLabel() const { return m_badgeValueLabel; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutBadge();

    QPointer<ImageView> m_itemImageView;
    QPointer<Label> m_itemTitleLabel;
    QPointer<Label> m_badgeValueLabel;
    QStringList m_data;
};
