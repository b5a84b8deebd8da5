#pragma once

#include "platform/ui/controls/SearchBar.h"
#include "platform/ui/kernel/View.h"

#include <QImage>
#include <QPointer>

// A search bar for a navigation bar, on a clear background. White text on the app's white
// bars could not be read, so the field is a light grey pill with dark text, a grey
// placeholder and a dark cursor.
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
