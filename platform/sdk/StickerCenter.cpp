/*
 * Holds one shared object that answers sticker lookups and moves a text input between the system
 * keyboard and a sticker keyboard. Lookups go to an installed catalogue function or else to a
 * built-in set of drawn faces, and the answer is posted to the main queue. Picks, send, GIF and
 * overlay taps travel from the widgets through callbacks to the current delegate. The widgets and
 * inputs are held by QPointer, so each is tested before use because it may have been destroyed
 * elsewhere. attachStickerKeyboard() sets the attached input and overlay, and
 * switchToSystemKeyboard() clears both.
 */
#include "platform/sdk/StickerCenter.h"

#include "platform/foundation/Dispatch.h"
#include "platform/sdk/StickerKeyboard.h"
#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/TextView.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <QDebug>
#include <QRegularExpression>

StickerCenter& StickerCenter::sharedCenter()
{
    static StickerCenter center;
    return center;
}

void StickerCenter::setAppId(const QString& appId, const QString& secret)
{
    // \z matches only at the very end of the string, whereas $ would also accept a trailing
    // newline, so 32 digits followed by a line break are rejected.
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}\\z"));
    if (!pattern.match(appId).hasMatch() || !pattern.match(secret).hasMatch()) {
        qWarning("stickers: the application id or secret is not 32 lower-case hexadecimal characters");
        // Both values are cleared even if just one is malformed, so a good pair from an earlier
        // call does not survive and isReady() turns false.
        m_appId.clear();
        m_secret.clear();
        return;
    }
    m_appId = appId;
    m_secret = secret;
}

// Only the set-up values return to their defaults; the delegate, the installed catalogue and the
// widgets are left as they are.
void StickerCenter::reset()
{
    m_appId.clear();
    m_secret.clear();
    m_language = LanguageChinese;
    m_region = RegionChina;
}

void StickerCenter::fetchStickers(const QStringList& codes, int kind, FetchCompletion completion, QObject* context)
{
    if (!completion)
        return;
    // The lookup runs at once on the caller's thread and only the answer is deferred. The built-in
    // catalogue ignores kind.
    const Stickers stickers = m_catalogue ? m_catalogue(codes, kind) : ownStickersForCodes(codes);
    // A null guard could mean either that no context was given or that it has been destroyed. This
    // flag tells them apart: without a context the completion runs regardless, with one it runs
    // only while the object lives.
    const bool guarded = context != nullptr;
    QPointer<QObject> guard(context);
    Dispatch::asyncMain([stickers, completion = std::move(completion), guard, guarded] {
        if (guarded && !guard)
            return;
        completion(stickers);
    });
}

// The centre's own catalogue, its keyboard, popover and overlay.

const StickerCenter::Stickers& StickerCenter::ownCatalogue()
{
    // The pictures are drawn once, on the first call, and later calls return a reference to the
    // same list.
    static const Stickers stickers = [] {
        struct Face {
            const char* code;
            const char* name;
            QColor colour;
            int mouth;  // 0 smile, 1 laugh, 2 frown, 3 flat, 4 open, 5 heart, 6 thumb, 7 wave
        };
        const Face faces[] = {{"tv-face-01", "开心", QColor(255, 204, 77), 0}, {"tv-face-02", "大笑", QColor(255, 180, 60), 1},
                              {"tv-face-03", "难过", QColor(120, 170, 230), 2}, {"tv-face-04", "生气", QColor(235, 90, 70), 3},
                              {"tv-face-05", "惊讶", QColor(180, 140, 230), 4}, {"tv-face-06", "爱你", QColor(255, 120, 160), 5},
                              {"tv-face-07", "点赞", QColor(110, 200, 120), 6}, {"tv-face-08", "再见", QColor(90, 200, 200), 7}};
        Stickers list;
        for (const Face& f : faces) {
            QImage image(240, 240, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            // The outline is centred on the circle's edge, so 3 of its 6 pixels fall outside; the
            // 20 pixel margin keeps it from being clipped.
            p.setPen(QPen(f.colour.darker(140), 6));
            p.setBrush(f.colour);
            p.drawEllipse(QRectF(20, 20, 200, 200));
            p.setBrush(QColor(60, 40, 30));
            p.setPen(Qt::NoPen);
            // Value 5 changes the eyes, not the mouth: it gets two hearts here and then falls to
            // the default smile below.
            if (f.mouth == 5) {
                p.setBrush(QColor(220, 30, 60));
                for (double x : {80.0, 160.0}) {
                    QPainterPath heart;
                    heart.moveTo(x, 110);
                    heart.cubicTo(x - 30, 85, x - 20, 60, x, 78);
                    heart.cubicTo(x + 20, 60, x + 30, 85, x, 110);
                    p.drawPath(heart);
                }
            } else {
                p.drawEllipse(QRectF(70, 75, 24, f.mouth == 4 ? 34 : 28));
                p.drawEllipse(QRectF(146, 75, 24, f.mouth == 4 ? 34 : 28));
            }
            // The eyes were filled with no pen, so a pen must be set again or the arcs and lines
            // below would draw nothing.
            p.setPen(QPen(QColor(60, 40, 30), 8, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            switch (f.mouth) {
            case 1:
                p.setBrush(QColor(150, 40, 40));
                // Angles are in sixteenths of a degree, counted counter-clockwise from three
                // o'clock. A span of -180 degrees from 0 therefore covers the lower half, and the
                // chord closes it with a straight upper edge.
                p.drawChord(QRectF(60, 110, 120, 80), 0, -180 * 16);
                break;
            case 2:
                // Running from 20 to 160 degrees takes the top of the ellipse, which bends
                // downwards at the ends; the smiles run from -20 to -160 and take the bottom.
                p.drawArc(QRectF(75, 150, 90, 50), 20 * 16, 140 * 16);
                break;
            case 3:
                p.drawLine(QPointF(85, 165), QPointF(155, 160));
                // The two brows mirror each other about x = 120, the middle of the face, and slope
                // down towards it.
                p.drawLine(QPointF(62, 62), QPointF(98, 74));
                p.drawLine(QPointF(178, 62), QPointF(142, 74));
                break;
            case 4:
                p.setBrush(QColor(150, 40, 40));
                p.drawEllipse(QRectF(100, 140, 40, 50));
                break;
            case 6:
                p.drawArc(QRectF(75, 120, 90, 55), -20 * 16, -140 * 16);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(255, 230, 170));
                p.drawRoundedRect(QRectF(160, 150, 50, 60), 12, 12);
                p.drawRoundedRect(QRectF(170, 110, 20, 50), 10, 10);
                break;
            case 7:
                p.drawArc(QRectF(75, 120, 90, 55), -20 * 16, -140 * 16);
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(255, 230, 170));
                p.drawEllipse(QRectF(170, 30, 55, 60));
                break;
            default:
                p.drawArc(QRectF(75, 120, 90, 55), -20 * 16, -140 * 16);
                break;
            }
            p.end();
            // Set after painting, so the coordinates above are raw pixels. The 240 pixel picture
            // then counts as 120 by 120 logical units.
            image.setDevicePixelRatio(2);
            list.append({QString::fromLatin1(f.code), image, QString::fromUtf8(f.name)});
        }
        return list;
    }();
    return stickers;
}

// The result follows the order of codes: a code given twice yields its sticker twice, and an
// unknown one adds nothing.
StickerCenter::Stickers StickerCenter::ownStickersForCodes(const QStringList& codes)
{
    Stickers found;
    for (const QString& code : codes)
        for (const Sticker& s : ownCatalogue())
            if (s.code == code)
                found.append(s);
    return found;
}

void StickerCenter::setDelegate(StickerCenterDelegate* delegate)
{
    m_delegate = delegate;
    // The cast finds out whether the delegate is also a QObject, whose destruction QPointer can
    // notice. Any other delegate is kept as a plain pointer and must be unset with
    // setDelegate(nullptr) before it is destroyed.
    auto* object = dynamic_cast<QObject*>(delegate);
    m_delegateObject = object;
    m_delegateIsObject = object != nullptr;
}

StickerCenterDelegate* StickerCenter::delegate() const
{
    // A delegate that was a QObject but whose guard is now null has been destroyed, so m_delegate
    // would dangle.
    if (m_delegateIsObject && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

StickerKeyboard* StickerCenter::keyboard() const
{
    return m_keyboard;
}

StickerPopover* StickerCenter::popover() const
{
    return m_popover;
}

QWidget* StickerCenter::overlay() const
{
    return m_overlay;
}

TextView* StickerCenter::attachedInput() const
{
    return m_input;
}

void StickerCenter::showShortcutPopover(QWidget* anchor, TextView* input)
{
    if (!anchor || !input)
        return;
    // Deleting the old popover also ends its textChanged connection, since the popover is that
    // connection's context object.
    if (m_popover)
        delete m_popover.data();
    m_anchor = anchor;
    m_popoverInput = input;
    // The popover is a child of the anchor's window, so updatePopover() can place it in window
    // coordinates. It stays hidden until the input's text next changes.
    m_popover = new StickerPopover(anchor->window());
    m_popover->onPick = [](const QString& code, const QString& name) {
        StickerCenter& center = sharedCenter();
        if (center.m_popover)
            center.m_popover->showMatches({});
        if (auto* d = center.delegate())
            d->stickerCenterDidSelectSuggestedSticker(code, name);
    };
    QObject::connect(input, &QTextEdit::textChanged, m_popover, [] { sharedCenter().updatePopover(); });
}

void StickerCenter::updatePopover()
{
    if (!m_popover || !m_popoverInput || !m_anchor)
        return;
    const QString text = m_popoverInput->toPlainText().trimmed();
    QStringList codes;
    // Names are matched as substrings, so each sticker appears at most once and in catalogue
    // order, not in the order typed.
    if (!text.isEmpty())
        for (const Sticker& s : ownCatalogue())
            if (text.contains(s.name))
                codes << s.code;
    // This must come before the placing below, because showMatches() sets the width and height
    // that the position is worked out from.
    m_popover->showMatches(codes);
    if (codes.isEmpty())
        return;
    // Right-aligned with the anchor, just above it.
    const QPoint corner = m_anchor->mapTo(m_anchor->window(), QPoint(m_anchor->width(), 0));
    QRectF frame = Geometry::frame(m_popover);
    // With the corner at (300, 500) and one match, the 66 by 66 popover goes to (234, 428). If it
    // is wider than the space to the left, its left edge stops at 4 and it reaches past the
    // anchor's right edge.
    frame.moveTopLeft(QPointF(std::max(4.0, corner.x() - frame.width()), corner.y() - frame.height() - 6));
    Geometry::setFrame(m_popover, frame);
}

void StickerCenter::attachStickerKeyboard(TextView* input)
{
    if (!input)
        return;
    // One keyboard serves all inputs and is rebuilt only if it has been destroyed. Its callbacks
    // look up the delegate at each press, so a delegate changed later is still the one told.
    if (!m_keyboard) {
        m_keyboard = new StickerKeyboard;
        m_keyboard->onPick = [](const QString& code, const QString& name) {
            if (auto* d = sharedCenter().delegate())
                d->stickerCenterDidSelectSticker(code, name);
        };
        m_keyboard->onSend = [] {
            StickerCenter& center = sharedCenter();
            if (auto* d = center.delegate())
                d->stickerCenterDidClickSendButton(center.m_input);
        };
        m_keyboard->onGif = [] {
            if (auto* d = sharedCenter().delegate())
                d->stickerCenterDidClickGifTab();
        };
    }
    m_input = input;
    input->setInputView(m_keyboard);
    input->reloadInputViews();
    if (m_overlay)
        delete m_overlay.data();
    if (QWidget* holder = input->parentWidget()) {
        // The overlay is a sibling laid exactly over the input and raised, so that taps reach it
        // instead of the text view. An input without a parent gets no overlay.
        auto* overlay = new QWidget(holder);
        overlay->setObjectName(QStringLiteral("stickerOverlay"));
        overlay->setGeometry(input->geometry());
        overlay->setAttribute(Qt::WA_TranslucentBackground);
        new TapGesture(overlay, [](GestureRecognizer&) {
            if (auto* d = sharedCenter().delegate())
                d->stickerCenterDidTapOverlay();
        });
        overlay->show();
        overlay->raise();
        m_overlay = overlay;
    }
}

void StickerCenter::switchToSystemKeyboard()
{
    // Deletion is deferred because the delegate may call this from the overlay's own tap, while
    // that widget is still handling the event. Clearing the pointer at once makes overlay() return
    // null straight away.
    if (m_overlay)
        m_overlay->deleteLater();
    m_overlay = nullptr;
    if (m_input) {
        m_input->setInputView(nullptr);
        m_input->reloadInputViews();
    }
    m_input = nullptr;
}
