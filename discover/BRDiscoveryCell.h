#pragma once

#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>

class ImageView;
class Label;
class TableView;

// A Discover row: on a clear cell a white panel (all but the lowest 2 points) with a 40 × 40
// icon and a 16-point title; a disclosure indicator, no selection highlight.
class BRDiscoveryCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit BRDiscoveryCell(const QString& reuseIdentifier = QStringLiteral("BRDiscoveryCell"), QWidget* parent = nullptr);

    // A free cell of tableView under "BRDiscoveryCell", or a new one.
    [[nodiscard]] static BRDiscoveryCell* cellWithTableView(TableView* tableView);

    // The image of that name as the icon.
    void setIcon(const QString& imageName);
    void setTitle(const QString& title);

    [[nodiscard]] QWidget* panel() const { return m_panel; }
    [[nodiscard]] ImageView* iconView() const { return m_iconView; }
    [[nodiscard]] Label* titleLabel() const { return m_titleLabel; }

    void layoutSubviews() override;

private:
    QPointer<QWidget> m_panel;
    QPointer<ImageView> m_iconView;
    QPointer<Label> m_titleLabel;
};
