/*
 * Builds the two widgets that offer stickers: a full keyboard grid and a small popover row. Both
 * take their pictures from StickerCenter's built-in catalogue and report a press through the
 * public callbacks, which the owner assigns after construction. The keyboard's buttons are made
 * once, while the popover's are remade on every showMatches() call. Buttons carry the sticker code
 * in their object name, and stickerButton() finds them by it.
 */
#include "platform/sdk/StickerKeyboard.h"

#include "platform/sdk/StickerCenter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Keyboard.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/UiIntegration.h"

StickerKeyboard::StickerKeyboard(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("stickerKeyboard"));
    Geometry::setFrame(this, QRectF(0, 0, Screen::kWidth, Keyboard::kHeight));
    Geometry::setBackgroundColor(this, QColor(244, 244, 246));
    const auto& stickers = StickerCenter::ownCatalogue();
    const double cell = Screen::kWidth / 4;
    for (int i = 0; i < stickers.size(); ++i) {
        const auto& s = stickers.at(i);
        auto* b = new Button(ButtonType::Custom, this);
        b->setObjectName(QStringLiteral("sticker-") + s.code);
        // Four stickers to a row, with 12 units free on either side within the cell. Index 5 lands
        // in column 1, row 1, at x = cell + 12 and y = 108.
        Geometry::setFrame(b, QRectF((i % 4) * cell + 12, (i / 4) * 100 + 8, cell - 24, cell - 24));
        b->setImage(s.image, ControlStateFlag::Normal);
        const QString code = s.code;
        const QString name = s.name;
        // The callback is tested at press time, not here, because it is still empty while the
        // constructor runs.
        b->addTarget(ControlEventFlag::TouchUpInside, [this, code, name](Control*) {
            if (onPick)
                onPick(code, name);
        }, this);
        m_stickers << b;
    }
    // The bar takes the bottom 40 units. It is created after the sticker buttons, so it stacks
    // above any that reach down that far.
    const double barY = Keyboard::kHeight - 40;
    auto* bar = new QWidget(this);
    Geometry::setFrame(bar, QRectF(0, barY, Screen::kWidth, 40));
    Geometry::setBackgroundColor(bar, Qt::white);
    auto* gif = new Button(ButtonType::Custom, bar);
    gif->setObjectName(QStringLiteral("stickerGifTab"));
    Geometry::setFrame(gif, QRectF(10, 0, 60, 40));
    gif->setTitle(QStringLiteral("GIF"), ControlStateFlag::Normal);
    gif->setTitleColor(QColor(80, 80, 80));
    gif->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) {
        if (onGif)
            onGif();
    }, this);
    m_send = new Button(ButtonType::Custom, bar);
    m_send->setObjectName(QStringLiteral("stickerSend"));
    Geometry::setFrame(m_send, QRectF(Screen::kWidth - 70, 0, 70, 40));
    Geometry::setBackgroundColor(m_send, QColor(26, 173, 25));
    m_send->setTitle(UiIntegration::tr(QStringLiteral("发送")), ControlStateFlag::Normal);
    m_send->setTitleColor(Qt::white);
    m_send->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) {
        if (onSend)
            onSend();
    }, this);
}

// Returns null for a code that has no button. The object names set in the constructor are the
// lookup key, so the prefix must stay the same in both places.
Button* StickerKeyboard::stickerButton(const QString& code) const
{
    for (const auto& b : m_stickers)
        if (b && b->objectName() == QStringLiteral("sticker-") + code)
            return b;
    return nullptr;
}

StickerPopover::StickerPopover(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("stickerPopover"));
    Geometry::setBackgroundColor(this, Qt::white);
    Geometry::setCornerRadius(this, 6);
    // Hidden explicitly, so that showing the parent window does not bring up an empty popover.
    hide();
}

void StickerPopover::showMatches(const QStringList& codes)
{
    // The buttons of the previous call go first; otherwise they would stay under the new row.
    for (const auto& b : m_buttons)
        delete b.data();
    m_buttons.clear();
    // Stored before the empty check, so shownCodes() is also empty once the popover hides.
    m_codes = codes;
    if (codes.isEmpty()) {
        hide();
        return;
    }
    const auto stickers = StickerCenter::ownStickersForCodes(codes);
    QRectF frame = Geometry::frame(this);
    // Each button takes 50 units plus a gap of 8, after a first margin of 8. Three stickers give
    // 182: the last button spans 124 to 174 and leaves 8 on the right. Only the size changes here;
    // the caller moves the popover.
    frame.setSize(QSizeF(8 + 58 * double(stickers.size()), 66));
    Geometry::setFrame(this, frame);
    for (int i = 0; i < stickers.size(); ++i) {
        auto* b = new Button(ButtonType::Custom, this);
        b->setObjectName(QStringLiteral("suggest-") + stickers.at(i).code);
        Geometry::setFrame(b, QRectF(8 + 58 * i, 8, 50, 50));
        b->setImage(stickers.at(i).image, ControlStateFlag::Normal);
        const QString code = stickers.at(i).code;
        const QString name = stickers.at(i).name;
        b->addTarget(ControlEventFlag::TouchUpInside, [this, code, name](Control*) {
            if (onPick)
                onPick(code, name);
        }, this);
        // Children added to a widget that is already visible stay hidden until shown, which
        // happens when the matches change while the popover is up.
        b->show();
        m_buttons << b;
    }
    show();
    raise();
}

Button* StickerPopover::stickerButton(const QString& code) const
{
    for (const auto& b : m_buttons)
        if (b && b->objectName() == QStringLiteral("suggest-") + code)
            return b;
    return nullptr;
}
