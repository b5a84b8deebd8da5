/*
 * Adds tappable links to a label: set by hand, carried by the text's attributes, or detected in
 * it. links() works the list out anew on each call, textForLayout() colours it into the text, and
 * linkAtPoint() finds the one under a finger. A press makes its link active, which changes its
 * look by a new layout; moving off, releasing or a cancelled touch ends that. The long-press timer
 * and the release share m_longPressed, so one press does not report both a long press and a tap.
 */
#include "platform/ui/text/RichLabel.h"

#include "platform/foundation/ClockTimer.h"
#include "platform/ui/kernel/TouchCancelEvent.h"

#include <QMouseEvent>
#include <QStringList>

#include <algorithm>
#include <QRegularExpression>

namespace {

constexpr int kLongPressMs = 500;

bool overlaps(const RichLabel::Link& a, int start, int length)
{
    // Ranges are half open, so neighbours do not overlap: 0 to 5 and 5 to 8 fail at 5 < 5.
    return a.start < start + length && start < a.start + a.length;
}

}  // namespace

RichLabel::RichLabel(QWidget* parent) : Label(parent)
{
    // Label lets touches through by default; links need them.
    setUserInteractionEnabled(true);
    setNumberOfLines(0);
    m_longPressTimer = new ClockTimer(this);
    m_longPressTimer->setSingleShot(true);
    m_longPressTimer->setInterval(kLongPressMs);
    connect(m_longPressTimer, &ClockTimer::timeout, this, [this] {
        if (!m_pressed || !m_active)
            return;
        // Set even when there is no handler, so the release after a long hold stays silent either
        // way.
        m_longPressed = true;
        // Copied, because the handler may change the links and with them m_active.
        const Link link = *m_active;
        if (m_onLinkLongPressed)
            m_onLinkLongPressed(link);
    });
}

RichLabel::~RichLabel() = default;

void RichLabel::setDetectors(Detectors detectors)
{
    m_detectors = detectors;
    invalidateText();
}

void RichLabel::addLink(int start, int length, const QString& value)
{
    // The range is not checked here. links() leaves it out while it does not fit the text, so a
    // link may be added before its text is set.
    m_custom << Link{LinkType::Custom, start, length, value};
    invalidateText();
}

void RichLabel::addLinkToURL(const QString& url, int start, int length)
{
    m_custom << Link{LinkType::URL, start, length, url};
    invalidateText();
}

void RichLabel::addLinkToPhoneNumber(const QString& number, int start, int length)
{
    m_custom << Link{LinkType::PhoneNumber, start, length, number};
    invalidateText();
}

QList<RichLabel::Link> RichLabel::addRunsForNames(const QStringList& names)
{
    const QString text = Label::textForLayout().string();
    QList<Link> made;
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        if (name.isEmpty())
            continue;
        // Each name takes its first place not used by another name of this call. For "Anna Ann"
        // with names "Anna" and "Ann", the second is found at 0, overlaps, and is searched again
        // from 1, which gives 5. Its value is "1", its index in names; skipped empty names still
        // count in that index.
        for (int from = 0;;) {
            const int at = int(text.indexOf(name, from));
            if (at < 0)
                break;
            const int length = int(name.size());
            const bool taken = std::any_of(made.begin(), made.end(), [&](const Link& l) {
                return at < l.start + l.length && l.start < at + length;
            });
            if (!taken) {
                made << Link{LinkType::Custom, at, length, QString::number(i)};
                break;
            }
            from = at + 1;
        }
    }
    m_custom << made;
    invalidateText();
    return made;
}

void RichLabel::removeAllLinks()
{
    m_custom.clear();
    setActive(std::nullopt);
    // setActive() does nothing when no link is active, so the text is invalidated here as well.
    invalidateText();
}

void RichLabel::setLinkColor(const QColor& color)
{
    m_linkColor = color;
    invalidateText();
}

void RichLabel::setLinkUnderlined(bool underlined)
{
    m_underlined = underlined;
    invalidateText();
}

void RichLabel::setActiveLinkBackgroundColor(const QColor& color)
{
    m_activeBackground = color;
    invalidateText();
}

void RichLabel::setActiveLinkTextColor(const QColor& color)
{
    m_activeText = color;
    invalidateText();
}

QList<RichLabel::Link> RichLabel::detectLinks(const QString& text, Detectors detectors)
{
    QList<Link> found;
    if (detectors.testFlag(DetectorFlag::Links)) {
        static const QRegularExpression url(
            QStringLiteral(R"((?:https?://|www\.)[A-Za-z0-9\-._~:/?#\[\]@!$&'()*+,;=%]+)"),
            QRegularExpression::CaseInsensitiveOption);
        auto it = url.globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            QString value = m.captured();
            // Sentence punctuation after an address is not part of it.
            while (!value.isEmpty() && QStringLiteral(".,;:!?)]'\"").contains(value.back()))
                value.chop(1);
            if (value.size() < 5)
                continue;
            QString address = value;
            if (address.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
                address.prepend(QLatin1String("http://"));
            found << Link{LinkType::URL, int(m.capturedStart()), int(value.size()), address};
        }
    }
    if (detectors.testFlag(DetectorFlag::PhoneNumbers)) {
        static const QRegularExpression phone(QStringLiteral(R"((?<![\w+])\+?\d[\d\- ]{5,18}\d(?!\w))"));
        auto it = phone.globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            QString digits = m.captured();
            digits.remove(QLatin1Char(' ')).remove(QLatin1Char('-'));
            // The plus sign is not counted. "+1 555-0100" has 8 digits and is kept; "1-2-3-4"
            // matches the pattern but has only 4.
            const int count = int(digits.size()) - (digits.startsWith(QLatin1Char('+')) ? 1 : 0);
            if (count < 7 || count > 15)
                continue;
            const Link link{LinkType::PhoneNumber, int(m.capturedStart()), int(m.capturedLength()), digits};
            // Digits inside a web address already found do not become a phone number.
            if (std::none_of(found.begin(), found.end(), [&](const Link& l) { return overlaps(l, link.start, link.length); }))
                found << link;
        }
    }
    return found;
}

QList<RichLabel::Link> RichLabel::links() const
{
    // The base version is called on purpose: the override in this class calls links(), and the two
    // would recurse without end.
    const AttributedString text = Label::textForLayout();
    const int length = text.length();
    QList<Link> all;
    for (const Link& l : m_custom)
        if (l.start >= 0 && l.length > 0 && l.start + l.length <= length)
            all << l;
    for (const auto& run : text.runs())
        if (run.attributes.link && !run.attributes.link->isEmpty())
            all << Link{LinkType::URL, run.start, run.length, *run.attributes.link};
    // Detection comes last and gives way to links set by hand or carried by the text.
    for (const Link& l : detectLinks(text.string(), m_detectors))
        if (std::none_of(all.begin(), all.end(), [&](const Link& a) { return overlaps(a, l.start, l.length); }))
            all << l;
    std::sort(all.begin(), all.end(), [](const Link& a, const Link& b) { return a.start < b.start; });
    return all;
}

AttributedString RichLabel::textForLayout() const
{
    AttributedString text = Label::textForLayout();
    for (const Link& l : links()) {
        TextAttributes a;
        a.foregroundColor = m_linkColor;
        if (m_underlined)
            a.underline = true;
        // Compared by value, since links() builds new objects every time.
        if (m_active && *m_active == l) {
            a.backgroundColor = m_activeBackground;
            if (m_activeText)
                a.foregroundColor = *m_activeText;
        }
        text.addAttributes(a, l.start, l.length);
    }
    return text;
}

std::optional<RichLabel::Link> RichLabel::linkAtPoint(const QPointF& point) const
{
    const int index = characterIndexAt(point);
    if (index < 0)
        return std::nullopt;
    for (const Link& l : links())
        if (index >= l.start && index < l.start + l.length)
            return l;
    return std::nullopt;
}

QList<QRectF> RichLabel::rectsForLink(const Link& link) const
{
    return rectsForRange(link.start, link.length);
}

void RichLabel::setActive(std::optional<Link> link)
{
    if (link == m_active)
        return;
    m_active = link;
    invalidateText();
}

void RichLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const auto link = linkAtPoint(event->position());
    if (!link && !m_onTap) {
        event->ignore();  // the view below (a cell, a bubble) gets the touch
        return;
    }
    event->accept();
    m_pressed = true;
    m_longPressed = false;
    // Without a link this clears the active one; the press then counts only for m_onTap.
    setActive(link);
    if (link)
        m_longPressTimer->start();
}

void RichLabel::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        event->ignore();
        return;
    }
    event->accept();
    // Leaving the link drops its pressed look.
    if (m_active) {
        const auto link = linkAtPoint(event->position());
        if (!(link && *link == *m_active)) {
            m_longPressTimer->stop();
            // Moving back onto the link does not make it active again, and its long press is off
            // for this touch.
            setActive(std::nullopt);
        }
    }
}

void RichLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        event->ignore();
        return;
    }
    event->accept();
    m_pressed = false;
    m_longPressTimer->stop();
    // Kept before it is cleared, to check below that the finger is still on the same link.
    const std::optional<Link> active = m_active;
    setActive(std::nullopt);
    if (m_longPressed)
        return;
    if (active) {
        const auto link = linkAtPoint(event->position());
        if (link && *link == *active && m_onLinkTapped)
            m_onLinkTapped(*link);
        return;
    }
    // Also reached when the finger slid off a link during the press: no link is active then, and a
    // release within the label is a plain tap.
    if (rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

bool RichLabel::event(QEvent* event)
{
    // A cancelled touch gets no release, so the press is undone here without calling a handler.
    // Other events, and a cancel without a press, go to Label.
    if (event->type() == TouchCancelEvent::eventType() && m_pressed) {
        m_pressed = false;
        m_longPressTimer->stop();
        setActive(std::nullopt);
        event->accept();
        return true;
    }
    return Label::event(event);
}
