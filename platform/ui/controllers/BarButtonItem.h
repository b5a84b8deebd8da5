#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

// An item of a navigation bar: a text, an image or a custom view, with an action.
// An item owns its custom view (deletes it when it goes unless the view has a parent
// other than a bar by then).
class BarButtonItem : public QObject {
    Q_OBJECT
public:
    enum class Style { Plain, Done };
    using Action = std::function<void(BarButtonItem& item)>;

    explicit BarButtonItem(const QString& title, Style style = Style::Plain, Action action = {},
                           QObject* parent = nullptr);
    explicit BarButtonItem(const QImage& image, Style style = Style::Plain, Action action = {},
                           QObject* parent = nullptr);
    // Shows view as it is, at its own size; taps go to the view.
    explicit BarButtonItem(QWidget* customView, QObject* parent = nullptr);
    ~BarButtonItem() override;
    // A fixed gap between items (a negative width pulls the neighbours closer to the edge).
    static BarButtonItem* fixedSpace(double width, QObject* parent = nullptr);

    [[nodiscard]] QString title() const { return m_title; }
    void setTitle(const QString& title);
    [[nodiscard]] QImage image() const { return m_image; }
    void setImage(const QImage& image);
    [[nodiscard]] QWidget* customView() const { return m_customView; }
    void setCustomView(QWidget* view);
    [[nodiscard]] Style style() const { return m_style; }
    void setStyle(Style style);
    [[nodiscard]] bool isFixedSpace() const { return m_fixedSpace; }
    // Width of a fixed space, or a minimum width of a text or image item (0: fit).
    [[nodiscard]] double width() const { return m_width; }
    void setWidth(double width);
    [[nodiscard]] bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Text and image tint (invalid: the bar's tint colour).
    [[nodiscard]] QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor& color);
    // Title font (default: system 17, bold for Done).
    [[nodiscard]] QFont font() const;
    void setFont(const QFont& font);
    [[nodiscard]] int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    void setAction(Action action) { m_action = std::move(action); }
    // Runs the action as a tap on the item does.
    void trigger();

Q_SIGNALS:
    void changed();
    void triggered();

private:
    QString m_title;
    QImage m_image;
    QPointer<QWidget> m_customView;
    Style m_style = Style::Plain;
    Action m_action;
    QColor m_tintColor;
    std::optional<QFont> m_font;
    double m_width = 0;
    int m_tag = 0;
    bool m_enabled = true;
    bool m_fixedSpace = false;
};
