#pragma once

#include "platform/ui/images/ImageView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/text/Label.h"

#include <QPointer>

// The title, detail text and arrow row: a left title, a right detail text and a disclosure
// arrow at the right end. Callers fill the labels and hide what the row does not need.
class TOGroupTableViewCell : public TableViewCell {
    Q_OBJECT
public:
    explicit TOGroupTableViewCell(const QString& reuseIdentifier = QStringLiteral("Group"), QWidget* parent = nullptr);

    [[nodiscard]] Label* nameLable() const { return m_nameLable; }
    [[nodiscard]] ImageView* arrowImage() const { return m_arrowImage; }
    [[nodiscard]] Label* groupName() const { return m_groupName; }

    void layoutSubviews() override;

private:
    QPointer<Label> m_nameLable;
    QPointer<ImageView> m_arrowImage;
    QPointer<Label> m_groupName;
};
