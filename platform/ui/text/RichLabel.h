#pragma once

#include "platform/ui/text/Label.h"

#include <QFlags>
#include <QList>

#include <functional>
#include <optional>

class ClockTimer;

// A label with tappable runs: web addresses and phone numbers found in the text (when
// their detection is on), runs with a link attribute in attributed text, and ranges
// added with addLink(). Links are drawn in the link colour; a pressed link gets a grey
// background (and the active text colour, when one is set); a tap on it reports it, a long press (0.5 s) reports it to the long-press
// handler instead. Taps elsewhere go to the tap handler.
class RichLabel : public Label {
    Q_OBJECT
public:
    enum class LinkType { URL, PhoneNumber, Custom };
    enum class DetectorFlag { None = 0, Links = 1, PhoneNumbers = 2, All = 3 };
    Q_DECLARE_FLAGS(Detectors, DetectorFlag)

    struct Link {
        LinkType type = LinkType::Custom;
        int start = 0;
        int length = 0;
        QString value;  // the address, the digits of the number, or the custom value
        friend bool operator==(const Link&, const Link&) = default;
    };
    using LinkHandler = std::function<void(const Link& link)>;

    explicit RichLabel(QWidget* parent = nullptr);
    ~RichLabel() override;

    [[nodiscard]] Detectors detectors() const { return m_detectors; }
    void setDetectors(Detectors detectors);

    void addLink(int start, int length, const QString& value);
    void addLinkToURL(const QString& url, int start, int length);
    void addLinkToPhoneNumber(const QString& number, int start, int length);
    void removeAllLinks();
    // Person runs: for each name in order, its first occurrence in the current text that no
    // earlier name took becomes a custom run whose value is the name's position in the list
    // (no run for an empty or absent name). Returns the runs made, in list order.
    QList<Link> addRunsForNames(const QStringList& names);
    // Every link of the current text, in text order.
    [[nodiscard]] QList<Link> links() const;
    [[nodiscard]] std::optional<Link> linkAtPoint(const QPointF& point) const;
    // Where a link is drawn (widget coordinates), to tap it in tests.
    [[nodiscard]] QList<QRectF> rectsForLink(const Link& link) const;

    [[nodiscard]] QColor linkColor() const { return m_linkColor; }
    void setLinkColor(const QColor& color);
    void setLinkUnderlined(bool underlined);
    void setActiveLinkBackgroundColor(const QColor& color);
    [[nodiscard]] std::optional<QColor> activeLinkTextColor() const { return m_activeText; }
    void setActiveLinkTextColor(const QColor& color);
    // The link being pressed, if any.
    [[nodiscard]] std::optional<Link> activeLink() const { return m_active; }

    void setOnLinkTapped(LinkHandler handler) { m_onLinkTapped = std::move(handler); }
    void setOnLinkLongPressed(LinkHandler handler) { m_onLinkLongPressed = std::move(handler); }
    void setOnTap(std::function<void()> handler) { m_onTap = std::move(handler); }

    // The links that detection finds in text (web addresses, then phone numbers).
    [[nodiscard]] static QList<Link> detectLinks(const QString& text, Detectors detectors);

protected:
    [[nodiscard]] AttributedString textForLayout() const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setActive(std::optional<Link> link);

    Detectors m_detectors = DetectorFlag::All;
    QList<Link> m_custom;
    QColor m_linkColor = QColor(0x00, 0x7a, 0xff);
    bool m_underlined = false;
    QColor m_activeBackground = QColor(0, 0, 0, 40);
    std::optional<QColor> m_activeText;
    std::optional<Link> m_active;
    bool m_pressed = false;
    bool m_longPressed = false;
    ClockTimer* m_longPressTimer = nullptr;
    LinkHandler m_onLinkTapped;
    LinkHandler m_onLinkLongPressed;
    std::function<void()> m_onTap;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(RichLabel::Detectors)
