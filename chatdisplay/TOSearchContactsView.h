#pragma once

#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/kernel/View.h"

#include <QImage>
#include <QPointer>

// A search bar for a navigation bar: white text, white placeholder and white cursor on a
// clear background, styled through the bar's own settings.
class TOSearchContactsView final : public View {
    Q_OBJECT
public:
    explicit TOSearchContactsView(const QRectF& frame = QRectF(0, 0, 375, 35), QWidget* parent = nullptr);

    [[nodiscard]] SearchBar* searchBar() const { return m_searchBar; }
    void creatSearchBar();
    // An image 1 point wide and height high filled with colour.
    [[nodiscard]] static QImage GetImageWithColor(const QColor& color, double height);

protected:
    void layoutSubviews() override;

private:
    QPointer<SearchBar> m_searchBar;
};
