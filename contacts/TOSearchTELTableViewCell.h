/*
 * Declares a table row whose two child views live as long as the row's content view and are placed
 * anew on each layout pass.
 */
#pragma once

#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include "platform/ui/lists/TableViewCell.h"

#include <QPointer>

class ImageView;
class Label;

// The search-by-phone row of the add-contact menu: a magnifier and "搜索手机号".
class TOSearchTELTableViewCell final : public TableViewCell {
    Q_OBJECT
public:
    explicit TOSearchTELTableViewCell(const QString& reuseIdentifier = QStringLiteral("search"),
                                      QWidget* parent = nullptr);

    [[nodiscard]] ImageView* searchImage() const { return m_searchImage; }
    [[nodiscard]] Label* searchLable() const { return m_searchLable; }

    void layoutSubviews() override;

private:
    // Guarded pointers, because the content view is the Qt parent: they turn null if a view is
    // destroyed first.
    QPointer<ImageView> m_searchImage;
    QPointer<Label> m_searchLable;
};
