#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

class Button;
class SearchBar;
class TextField;

// Answers and news of a search bar's owner. Every method has a default.
class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar* searchBar) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar* searchBar) {}
    virtual bool searchBarShouldEndEditing(SearchBar* searchBar) { return true; }
    virtual void searchBarTextDidEndEditing(SearchBar* searchBar) {}
    virtual void searchBarTextDidChange(SearchBar* searchBar, const QString& searchText) {}
    virtual void searchBarSearchButtonClicked(SearchBar* searchBar) {}
    virtual void searchBarCancelButtonClicked(SearchBar* searchBar) {}
};

// The search bar: a rounded field with a magnifier and a placeholder ("搜索") on a grey
// bar 44 points high, and an optional cancel button ("取消") on the right. Text typed
// by the user is reported as it changes; the return key reports the search button.
class SearchBar : public QWidget {
    Q_OBJECT
public:
    static constexpr double kHeight = 44.0;

    explicit SearchBar(QWidget* parent = nullptr);
    ~SearchBar() override;

    [[nodiscard]] SearchBarDelegate* delegate() const { return m_delegate; }
    void setDelegate(SearchBarDelegate* delegate) { m_delegate = delegate; }

    [[nodiscard]] QString text() const;
    // Sets the text from code (no delegate call).
    void setText(const QString& text);
    [[nodiscard]] QString placeholder() const;
    void setPlaceholder(const QString& placeholder);

    [[nodiscard]] bool showsCancelButton() const { return m_showsCancel; }
    void setShowsCancelButton(bool shows, bool animated = false);
    [[nodiscard]] Button* cancelButton() const { return m_cancel; }
    [[nodiscard]] TextField* searchField() const { return m_field; }

    [[nodiscard]] QColor barTintColor() const { return m_barTint; }
    void setBarTintColor(const QColor& color);
    // Replaces the bar's background; a null image leaves the bar transparent.
    void setBackgroundImage(const QImage& image);
    void setSearchFieldBackgroundColor(const QColor& color);
    [[nodiscard]] QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor& color);

    bool becomeFirstResponder();
    bool resignFirstResponder();
    [[nodiscard]] bool isFirstResponder() const;

    // Keeps the width; the height becomes 44.
    void sizeToFit();
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class FieldDelegate;
    void layoutContent();

    SearchBarDelegate* m_delegate = nullptr;
    TextField* m_field = nullptr;
    Button* m_cancel = nullptr;
    FieldDelegate* m_fieldDelegate = nullptr;
    bool m_showsCancel = false;
    bool m_settingText = false;
    QColor m_barTint = QColor(0xc9, 0xc9, 0xce);
    QColor m_fieldColor = Qt::white;
    QColor m_tint = QColor(0x00, 0x7a, 0xff);
    QImage m_backgroundImage;
    bool m_hasBackgroundImage = false;
};
