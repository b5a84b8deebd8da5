#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>

#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

// An announcement row: a title, the text without a line limit, and an arrow. No highlight.
class TOAnnouncementTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit TOAnnouncementTableViewCell(const QString& reuseIdentifier = QStringLiteral("Announcement"),
                                         QWidget* parent = nullptr);

    [[nodiscard]] Label* announcementLable() const { return m_announcementLable; }
    [[nodiscard]] Label* contentLable() const { return m_contentLable; }
    [[nodiscard]] ImageView* arrowImage() const { return m_arrowImage; }

    void layoutSubviews() override;

private:
    QPointer<Label> m_announcementLable;
    QPointer<Label> m_contentLable;
    QPointer<ImageView> m_arrowImage;
};
