/*
 * Builds a dimmed overlay with a centred card and reports the user's answer. The constructor
 * creates the card's children and lays them out; the caller then fills in the texts, sets a
 * delegate and shows the popup, which moves into a window and takes its full size. Cancel goes
 * straight to removal, while confirm goes through the delegate lookup, which guards against a
 * delegate that has already been destroyed.
 */
#include "login/TOShowReferralInfoView.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/Window.h"

namespace {
constexpr double kCardWidth = 290;
constexpr double kTitleHeight = 54;
constexpr double kLineHeight = 30;
constexpr double kButtonHeight = 48;

// Makes one of the card's text rows; it stays empty until setNameText fills it.
Label* line(const QString& name, QWidget* parent)
{
    auto* label = new Label(parent);
    label->setObjectName(name);
    label->setFont(Fonts::systemFont(15));
    label->setTextColor(Color::rgb(51, 51, 51));
    label->setTextAlignment(TextAlignment::Left);
    return label;
}

Button* cardButton(const QString& title, const QString& name, const QColor& color, QWidget* parent)
{
    auto* button = new Button(ButtonType::Custom, parent);
    button->setObjectName(name);
    button->setTitle(title);
    button->setTitleColor(color);
    button->titleLabel()->setFont(Fonts::systemFont(16));
    return button;
}
}  // namespace

TOShowReferralInfoView::TOShowReferralInfoView() : View(Screen::bounds())
{
    setObjectName(QStringLiteral("referralInfoView"));
    // int(0.4 * 255) gives an alpha of 102, so the window shows through around the card.
    setBackgroundColor(QColor(0, 0, 0, int(0.4 * 255)));

    m_card = new QWidget(this);
    m_card->setObjectName(QStringLiteral("referralInfoCard"));
    Geometry::setBackgroundColor(m_card, Qt::white);
    Geometry::setCornerRadius(m_card, 6);

    m_showInfoLabel = new Label(m_card);
    m_showInfoLabel->setObjectName(QStringLiteral("referralInfoTitle"));
    m_showInfoLabel->setFont(Fonts::boldSystemFont(17));
    m_showInfoLabel->setTextAlignment(TextAlignment::Center);
    m_showInfoLabel->setText(AppLocalizedString(QStringLiteral("推荐信息确认")));

    m_nameLabel = line(QStringLiteral("referralNameLabel"), m_card);
    m_idLabel = line(QStringLiteral("referralIdLabel"), m_card);
    m_phoneLabel = line(QStringLiteral("referralPhoneLabel"), m_card);

    m_buttonLine = new QWidget(m_card);
    Geometry::setBackgroundColor(m_buttonLine, Color::rgb(229, 229, 229));
    m_buttonDivider = new QWidget(m_card);
    Geometry::setBackgroundColor(m_buttonDivider, Color::rgb(229, 229, 229));
    m_cancleBtn = cardButton(AppLocalizedString(QStringLiteral("取消")), QStringLiteral("referralCancel"),
                             Color::rgb(102, 102, 102), m_card);
    m_sureBtn = cardButton(AppLocalizedString(QStringLiteral("确定")), QStringLiteral("referralSure"),
                           Color::rgb(0, 175, 240), m_card);
    m_cancleBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control* sender) { tapCloseBtn(sender); }, this);
    m_sureBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control* sender) { tapSureBtn(sender); }, this);

    // Has to come last, because the layout uses the card and its children without checking for
    // null.
    layoutSubviews();
}

void TOShowReferralInfoView::layoutSubviews()
{
    const QRectF bounds = Geometry::bounds(this);
    // Leaves at least 20 on each side: a view 320 wide gets a card of 280, one 375 wide the full
    // 290.
    const double width = std::min(kCardWidth, bounds.width() - 40);
    // 54 + 3 * 30 + 16 + 48 = 208. The steps of y below must add up to the same sum, or the
    // buttons leave the card.
    const double height = kTitleHeight + 3 * kLineHeight + 16 + kButtonHeight;
    Geometry::setFrame(m_card, QRectF((bounds.width() - width) / 2, (bounds.height() - height) / 2, width, height));
    Geometry::setFrame(m_showInfoLabel, QRectF(15, 0, width - 30, kTitleHeight));
    double y = kTitleHeight;
    for (Label* label : {m_nameLabel.data(), m_idLabel.data(), m_phoneLabel.data()}) {
        Geometry::setFrame(label, QRectF(24, y, width - 48, kLineHeight));
        y += kLineHeight;
    }
    // The rows start at 54, 84 and 114, so y is 144 here and 160 after the gap. The rule takes 160
    // to 161 and the buttons the remaining 47 down to 208.
    y += 16;
    Geometry::setFrame(m_buttonLine, QRectF(0, y, width, 1));
    Geometry::setFrame(m_cancleBtn, QRectF(0, y + 1, width / 2, kButtonHeight - 1));
    Geometry::setFrame(m_buttonDivider, QRectF(width / 2, y + 1, 1, kButtonHeight - 1));
    Geometry::setFrame(m_sureBtn, QRectF(width / 2 + 1, y + 1, width / 2 - 1, kButtonHeight - 1));
}

// The texts are shown as passed, with no captions added, so a caller wanting a prefix has to
// include it.
void TOShowReferralInfoView::setNameText(const QString& nameText, const QString& idText, const QString& phoneText)
{
    m_nameLabel->setText(nameText);
    m_idLabel->setText(idText);
    m_phoneLabel->setText(phoneText);
}

// A null view, or one without a window, falls back to the key window. With no window at all
// nothing happens, and the popup stays hidden and without a parent.
void TOShowReferralInfoView::showInView(QWidget* view)
{
    Window* window = view ? Window::of(view) : nullptr;
    if (!window)
        window = Window::keyWindow();
    if (!window)
        return;
    // Changing the parent hides a QWidget, so the show call has to follow. The frame is set after
    // the move because it is relative to the new parent.
    setParent(window);
    Geometry::setFrame(this, Geometry::bounds(window));
    raise();
    // Qualified on purpose: this class's own show() calls showInView, so a plain call would
    // recurse without end.
    View::show();
}

void TOShowReferralInfoView::show()
{
    showInView(Window::keyWindow());
}

// Deletion is deferred because this can run inside the cancel button's own handler, and that
// button is a child of the popup.
void TOShowReferralInfoView::removeFromSuperview()
{
    hide();
    setParent(nullptr);
    deleteLater();
}

void TOShowReferralInfoView::tapCloseBtn(QWidget*)
{
    removeFromSuperview();
}

// Without a live delegate the tap does nothing and the popup stays up.
void TOShowReferralInfoView::tapSureBtn(QWidget*)
{
    if (TOShowReferralInfoViewDelegate* target = delegate())
        target->sureReferralInfoBtn();
}

void TOShowReferralInfoView::setDelegate(TOShowReferralInfoViewDelegate* delegate)
{
    m_delegate = delegate;
    // The interface is not a QObject, so a cross-cast finds out whether the object behind it is
    // one. A delegate that is not must be cleared with setDelegate(nullptr) before it dies, as
    // nothing tracks it.
    auto* object = dynamic_cast<QObject*>(delegate);
    m_delegateGuard = object;
    m_delegateIsObject = object != nullptr;
}

TOShowReferralInfoViewDelegate* TOShowReferralInfoView::delegate() const
{
    // An empty guard alone is ambiguous: it could mean a destroyed QObject or a delegate that
    // never was one. The flag tells them apart, and only the first case gives null here.
    if (m_delegateIsObject && !m_delegateGuard)
        return nullptr;
    return m_delegate;
}
