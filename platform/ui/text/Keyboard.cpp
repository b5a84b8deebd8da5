/*
 * Draws an on-screen keyboard and sends its key presses to whichever text input is first
 * responder. layoutKeys() fills m_keys for the current page, and painting, hit testing and
 * tapKey() all work from that list, so a change of page or shift must be followed by a new layout.
 * present() and dismiss() slide the widget in and out and post notifications before and after the
 * move. m_shown holds the wanted state, and the animation callbacks check it to see whether they
 * are out of date. A custom input view can take the place of the keys.
 */
#include "platform/ui/text/Keyboard.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/UiIntegration.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kBarHeight = 42;  // the suggestion strip above the keys
constexpr double kKeyHeight = 42;
// Key height plus a gap of 12, which keyAt() splits between the rows above and below.
constexpr double kRowPitch = 54;
constexpr double kSide = 3;
constexpr double kGap = 6;
constexpr int kDurationMs = 250;

const QColor kBackground(209, 212, 217);
const QColor kKeyColor(255, 255, 255);
const QColor kSpecialColor(172, 179, 188);
const QColor kPressedColor(190, 195, 202);

}  // namespace

Keyboard::Keyboard(QWidget* screen) : QWidget(screen)
{
    setObjectName(QStringLiteral("keyboard"));
    setFocusPolicy(Qt::NoFocus);
    // Starts just below the bottom edge of the screen, where the first slide begins.
    Geometry::setFrame(this, QRectF(0, Screen::kHeight, Screen::kWidth, kHeight));
    hide();
    layoutKeys();
}

QRectF Keyboard::shownFrame() const
{
    return QRectF(0, Screen::kHeight - m_height, Screen::kWidth, m_height);
}

// Looked up on each call and not cached, so a key goes to the input that has focus at that moment.
// Null when there is no first responder or it takes no keys.
KeyInput* Keyboard::input() const
{
    auto* responder = dynamic_cast<FirstResponder*>(Responder::current());
    return responder ? responder->keyInput() : nullptr;
}

void Keyboard::post(const QString& name, const QRectF& begin, const QRectF& end)
{
    QVariantMap info;
    info.insert(QStringLiteral("UIKeyboardFrameBeginUserInfoKey"), begin);
    info.insert(QStringLiteral("UIKeyboardFrameEndUserInfoKey"), end);
    // The bounds carry only the final size, with the origin at zero.
    info.insert(QStringLiteral("UIKeyboardBoundsUserInfoKey"), QRectF(QPointF(0, 0), end.size()));
    info.insert(QStringLiteral("UIKeyboardAnimationDurationUserInfoKey"), kAnimationDuration);
    info.insert(QStringLiteral("UIKeyboardAnimationCurveUserInfoKey"), 7);
    NotificationCenter::defaultCenter().post(name, QVariant(), info);
}

void Keyboard::releaseInputView()
{
    // Detaches the view only if it is still a child here, as its owner may have moved it. The view
    // is not deleted: without a parent it is again its input's to delete.
    if (m_inputView && m_inputView->parentWidget() == this) {
        m_inputView->hide();
        m_inputView->setParent(nullptr);
    }
    m_inputView = nullptr;
}

void Keyboard::present(QWidget* inputView)
{
    // Presenting the same view again keeps it in place.
    if (m_inputView != inputView)
        releaseInputView();
    if (inputView) {
        m_inputView = inputView;
        // A view with no height yet gets 216, and the keyboard takes on the view's height.
        const double h = inputView->height() > 0 ? inputView->height() : 216.0;
        m_height = h;
        inputView->setParent(this);
        Geometry::setFrame(inputView, QRectF(0, 0, Screen::kWidth, h));
        inputView->show();
    } else {
        m_height = kHeight;
        KeyInput* keys = input();
        // The page follows the input's keyboard type, with Default standing in when there is no
        // input.
        const auto type = keys ? keys->keyboardType() : KeyInput::KeyboardType::Default;
        switch (type) {
        case KeyInput::KeyboardType::NumberPad:
        case KeyInput::KeyboardType::PhonePad:
        case KeyInput::KeyboardType::DecimalPad:
            m_page = Page::NumberPad;
            break;
        case KeyInput::KeyboardType::NumbersAndPunctuation:
            m_page = Page::Numbers;
            break;
        default:
            // Only the number pad is left automatically, as it has no key to switch pages. A
            // keyboard last used on Numbers or Symbols stays there.
            if (m_page == Page::NumberPad)
                m_page = Page::Letters;
            break;
        }
        m_shift = false;
        layoutKeys();
    }
    // A keyboard already shown starts from its present frame, which may be halfway through a
    // slide. This and shownFrame() both need m_height set above.
    const QRectF begin = m_shown ? Geometry::frame(this) : QRectF(0, Screen::kHeight, Screen::kWidth, m_height);
    const QRectF end = shownFrame();
    m_shown = true;
    // A keyboard still sliding out is visible, so it is not thrown back to the bottom edge first.
    if (!isVisible()) {
        Geometry::setFrame(this, begin);
        show();
    }
    if (auto* screen = dynamic_cast<Screen*>(parentWidget()))
        screen->restack();
    update();
    post(QStringLiteral("UIKeyboardWillShowNotification"), begin, end);
    // The callbacks may run after the keyboard is gone, so they hold it weakly.
    QPointer<Keyboard> self(this);
    Animation::animate(kDurationMs, [self, end] {
        if (self)
            Geometry::setFrame(self, end);
    }, [self, begin, end](bool) {
        // If dismiss() was called during the slide, the "did show" notification is dropped.
        if (self && self->m_shown)
            self->post(QStringLiteral("UIKeyboardDidShowNotification"), begin, end);
    }, 0, Animation::Curve::EaseOut);
}

void Keyboard::dismiss()
{
    if (!m_shown)
        return;
    // Cleared before the slide, so a second dismiss() returns at once and a pending present()
    // callback sees that it is out of date.
    m_shown = false;
    const QRectF begin = Geometry::frame(this);
    const QRectF end(0, Screen::kHeight, Screen::kWidth, m_height);
    post(QStringLiteral("UIKeyboardWillHideNotification"), begin, end);
    QPointer<Keyboard> self(this);
    Animation::animate(kDurationMs, [self, end] {
        if (self)
            Geometry::setFrame(self, end);
    }, [self, begin, end](bool) {
        // If present() ran during the slide, hiding now would remove a keyboard that is wanted
        // again.
        if (!self || self->m_shown)
            return;
        self->hide();
        // The input view is let go only after the slide, so it stays on screen while the keyboard
        // moves out.
        self->releaseInputView();
        self->post(QStringLiteral("UIKeyboardDidHideNotification"), begin, end);
    }, 0, Animation::Curve::EaseOut);
}

QString Keyboard::returnKeyTitle() const
{
    KeyInput* keys = input();
    const auto type = keys ? keys->returnKeyType() : KeyInput::ReturnKeyType::Default;
    switch (type) {
    case KeyInput::ReturnKeyType::Go: return UiIntegration::tr(QStringLiteral("Go"));
    case KeyInput::ReturnKeyType::Google:
    case KeyInput::ReturnKeyType::Yahoo:
    case KeyInput::ReturnKeyType::Search: return UiIntegration::tr(QStringLiteral("Search"));
    case KeyInput::ReturnKeyType::Join: return UiIntegration::tr(QStringLiteral("Join"));
    case KeyInput::ReturnKeyType::Next: return UiIntegration::tr(QStringLiteral("Next"));
    case KeyInput::ReturnKeyType::Route: return UiIntegration::tr(QStringLiteral("Route"));
    case KeyInput::ReturnKeyType::Send: return UiIntegration::tr(QStringLiteral("Send"));
    case KeyInput::ReturnKeyType::Done: return UiIntegration::tr(QStringLiteral("Done"));
    case KeyInput::ReturnKeyType::EmergencyCall: return UiIntegration::tr(QStringLiteral("Emergency Call"));
    case KeyInput::ReturnKeyType::Default: break;
    }
    // Reached for the Default type, and so also when there is no input.
    return UiIntegration::tr(QStringLiteral("return"));
}

void Keyboard::layoutKeys()
{
    m_keys.clear();
    const double w = Screen::kWidth;
    const auto row = [this, w](const QStringList& names, double y, double inset) {
        // Ten keys, nine gaps and both margins fill the width: at 320, (320 - 6 - 54) / 10 = 26.
        const double unit = (w - 2 * kSide - 9 * kGap) / 10.0;
        double x = kSide + inset;
        for (const QString& name : names) {
            m_keys.append({name, name, QRectF(x, y, unit, kKeyHeight), false});
            x += unit + kGap;
        }
    };
    const double unit = (w - 2 * kSide - 9 * kGap) / 10.0;
    const double y0 = kBarHeight + 8;
    if (m_page == Page::NumberPad) {
        const double cw = (w - 2 * kSide - 2 * kGap) / 3.0;
        // Four rows with three gaps between them, below the strip and with 4 left under the last.
        // A keyboard height of 216 would give (216 - 42 - 8 - 18 - 4) / 4 = 36.
        const double ch = (kHeight - kBarHeight - 8 - 3 * kGap - 4) / 4.0;
        // The key left of 0: a decimal pad's ".", a phone pad's "+", none on a number pad.
        KeyInput* keys = input();
        const auto type = keys ? keys->keyboardType() : KeyInput::KeyboardType::NumberPad;
        const QString extra = type == KeyInput::KeyboardType::DecimalPad ? QStringLiteral(".")
                              : type == KeyInput::KeyboardType::PhonePad ? QStringLiteral("+")
                                                                         : QString();
        const QStringList names = {"1", "2", "3", "4", "5", "6", "7", "8", "9", extra, "0", "delete"};
        for (int i = 0; i < names.size(); ++i) {
            // An unused slot is skipped but still counted, so 0 stays in the middle column: index
            // 10 gives row 3, column 1.
            if (names[i].isEmpty())
                continue;
            const int r = i / 3;
            const int c = i % 3;
            const QRectF rect(kSide + c * (cw + kGap), y0 + r * (ch + kGap), cw, ch);
            const bool special = names[i] == QLatin1String("delete") || names[i] == extra;
            m_keys.append({names[i], names[i] == QLatin1String("delete") ? QStringLiteral("⌫") : names[i], rect,
                           special});
        }
        return;
    }
    if (m_page == Page::Letters) {
        // Shift changes the key names themselves, not just their labels, so press() can insert the
        // name as it stands.
        const auto upper = [this](const QStringList& list) {
            QStringList out;
            for (const QString& s : list)
                out << (m_shift ? s.toUpper() : s);
            return out;
        };
        row(upper({"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"}), y0, 0);
        // The insets centre the shorter rows. At a width of 320, nine keys take 9 * 26 + 8 * 6 =
        // 282 of the 314 available, which leaves 16 on each side.
        row(upper({"a", "s", "d", "f", "g", "h", "j", "k", "l"}), y0 + kRowPitch, (unit + kGap) / 2);
        row(upper({"z", "x", "c", "v", "b", "n", "m"}), y0 + 2 * kRowPitch, (unit + kGap) * 1.5);
        const double sideW = unit * 1.3;
        m_keys.append({QStringLiteral("shift"), QStringLiteral("⇧"), QRectF(kSide, y0 + 2 * kRowPitch, sideW, kKeyHeight),
                       true});
    } else {
        const QStringList first = m_page == Page::Numbers
                                      ? QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}
                                      : QStringList{"[", "]", "{", "}", "#", "%", "^", "*", "+", "="};
        const QStringList second = m_page == Page::Numbers
                                       ? QStringList{"-", "/", ":", ";", "(", ")", "¥", "&", "@", "\""}
                                       : QStringList{"_", "\\", "|", "~", "<", ">", "$", "€", "£", "·"};
        row(first, y0, 0);
        row(second, y0 + kRowPitch, 0);
        const double pw = unit * 1.4;
        double x = kSide + unit * 1.3 + kGap * 2;
        for (const QString& s : QStringList{".", ",", "?", "!", "'"}) {
            m_keys.append({s, s, QRectF(x, y0 + 2 * kRowPitch, pw, kKeyHeight), false});
            x += pw + kGap;
        }
        const QString toggle = m_page == Page::Numbers ? QStringLiteral("#+=") : QStringLiteral("123");
        m_keys.append({toggle, toggle, QRectF(kSide, y0 + 2 * kRowPitch, unit * 1.3, kKeyHeight), true});
    }
    const double sideW = unit * 1.3;
    m_keys.append({QStringLiteral("delete"), QStringLiteral("⌫"),
                   QRectF(w - kSide - sideW, y0 + 2 * kRowPitch, sideW, kKeyHeight), true});
    const double y3 = y0 + 3 * kRowPitch;
    const double modeW = unit * 2.5;
    const double returnW = unit * 2.5;
    const QString mode = m_page == Page::Letters ? QStringLiteral("123") : QStringLiteral("ABC");
    m_keys.append({mode, mode, QRectF(kSide, y3, modeW, kKeyHeight), true});
    // Space takes what the two outer keys leave: at a width of 320, 320 - 6 - 65 - 65 - 12 = 172.
    m_keys.append({QStringLiteral("space"), UiIntegration::tr(QStringLiteral("space")),
                   QRectF(kSide + modeW + kGap, y3, w - 2 * kSide - modeW - returnW - 2 * kGap, kKeyHeight), false});
    // The label is empty because the title depends on the current input; paintEvent() asks for it
    // at each repaint.
    m_keys.append({QStringLiteral("return"), QString(), QRectF(w - kSide - returnW, y3, returnW, kKeyHeight), true});
}

QRectF Keyboard::keyRect(const QString& key) const
{
    // m_keys keeps the last layout while an input view covers it, so those keys must not be
    // reported.
    if (m_inputView)
        return {};
    for (const Key& k : m_keys)
        if (k.name == key)
            return k.rect;
    return {};
}

const Keyboard::Key* Keyboard::keyAt(const QPointF& point) const
{
    // Each key also answers for the gaps around it, so a touch between two keys is not lost.
    // Number pad rows are only 6 apart, so their zones overlap and the earlier key, in the upper
    // row, wins.
    for (const Key& k : m_keys)
        if (k.rect.adjusted(-kGap / 2, -6, kGap / 2, 6).contains(point))
            return &k;
    return nullptr;
}

// Presses a key by name as a touch would. Names are matched exactly on the current page, so "a" is
// not found while shift is on but "A" is.
bool Keyboard::tapKey(const QString& key)
{
    if (m_inputView || !m_shown)
        return false;
    for (const Key& k : m_keys) {
        if (k.name == key) {
            // Passes a copy, since press() rebuilds m_keys and a reference into the list would be
            // left dangling.
            press(Key(k));
            return true;
        }
    }
    return false;
}

void Keyboard::press(const Key& key)
{
    KeyInput* keys = input();
    const QString& name = key.name;
    if (name == QLatin1String("shift")) {
        m_shift = !m_shift;
    } else if (name == QLatin1String("123")) {
        m_page = Page::Numbers;
    } else if (name == QLatin1String("ABC")) {
        m_page = Page::Letters;
    } else if (name == QLatin1String("#+=")) {
        m_page = Page::Symbols;
    } else if (!keys) {
        return;
    } else if (name == QLatin1String("delete")) {
        keys->deleteBackward();
    } else if (name == QLatin1String("return")) {
        // The key does nothing while the input wants text first and has none, the same condition
        // that paintEvent() greys it for.
        if (!(keys->enablesReturnKeyAutomatically() && !keys->hasText()))
            keys->insertText(QStringLiteral("\n"));
    } else if (name == QLatin1String("space")) {
        keys->insertText(QStringLiteral(" "));
    } else {
        keys->insertText(name);
        // Shift lasts for one letter; the layout below then returns to lower case.
        if (m_shift && m_page == Page::Letters)
            m_shift = false;
    }
    // Number pad keys do not change with a press, while the other pages may have a new page or
    // shift state to show.
    if (m_page != Page::NumberPad)
        layoutKeys();
    update();
}

void Keyboard::mousePressEvent(QMouseEvent* event)
{
    const Key* key = keyAt(event->position());
    // The name is kept, not the pointer, because m_keys may be rebuilt before the release.
    m_pressed = key ? key->name : QString();
    update();
    event->accept();
}

void Keyboard::mouseReleaseEvent(QMouseEvent* event)
{
    const Key* key = keyAt(event->position());
    const QString pressed = m_pressed;
    m_pressed.clear();
    // A key counts only when press and release fall on the same one, so sliding off cancels it.
    if (key && key->name == pressed)
        press(Key(*key));
    update();
    event->accept();
}

void Keyboard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), kBackground);
    // The input view covers the keyboard's whole area, so only the background is painted.
    if (m_inputView)
        return;
    // Suggestion strip.
    p.fillRect(QRectF(0, 0, width(), kBarHeight), QColor(210, 213, 219));
    p.setPen(QColor(188, 190, 194));
    // The half point puts the line on pixel centres, which keeps it sharp under antialiasing.
    p.drawLine(QPointF(0, kBarHeight - 0.5), QPointF(width(), kBarHeight - 0.5));
    KeyInput* keys = input();
    const bool returnEnabled = !(keys && keys->enablesReturnKeyAutomatically() && !keys->hasText());
    // Return turns blue only when the input names a specific return type and the key is enabled.
    const bool blueReturn = keys && keys->returnKeyType() != KeyInput::ReturnKeyType::Default;
    for (const Key& key : m_keys) {
        QColor fill = key.special ? kSpecialColor : kKeyColor;
        QColor ink = Qt::black;
        QString label = key.label;
        if (key.name == QLatin1String("return")) {
            label = returnKeyTitle();
            if (blueReturn && returnEnabled) {
                fill = QColor(0, 122, 255);
                ink = Qt::white;
            } else if (!returnEnabled) {
                ink = QColor(140, 140, 140);
            }
        }
        if (key.name == QLatin1String("shift") && m_shift)
            fill = kKeyColor;
        // Tested last, so a pressed key shows as pressed even when it is return or an active
        // shift. With nothing pressed the name is empty and no key matches.
        if (key.name == m_pressed)
            fill = kPressedColor;
        QPainterPath shadow;
        shadow.addRoundedRect(key.rect.translated(0, 1), 5, 5);
        p.fillPath(shadow, QColor(136, 138, 142));
        QPainterPath path;
        path.addRoundedRect(key.rect, 5, 5);
        p.fillPath(path, fill);
        p.setPen(ink);
        const bool small = key.special || key.name == QLatin1String("space");
        p.setFont(small ? Fonts::systemFont(15) : Fonts::systemFont(key.label.size() == 1 ? 22 : 16));
        p.drawText(key.rect, Qt::AlignCenter, label);
    }
}
