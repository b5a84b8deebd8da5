/*
 * Shows a phone number in a white bar above a button that opens the page for entering a new one.
 * The number and m_distric are set from outside and handed on when the button is tapped. Nothing
 * is requested or saved here. The number may be set before or after the view loads.
 */
#include "login/ChangeTeleNumVc.h"

#include "app/AppLocalizedString.h"
#include "login/ChangeTeleNumWithCodeVc.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/NavigationController.h"

ChangeTeleNumVc::ChangeTeleNumVc(QObject* parent) : BaseViewController(parent) {}

// Before viewDidLoad there is no label yet, so only the member is stored and the label later
// starts from it. After that the visible text is updated as well.
void ChangeTeleNumVc::setTeleNum(const QString& teleNum)
{
    m_teleNum = teleNum;
    if (m_numberLabel)
        m_numberLabel->setText(teleNum);
}

void ChangeTeleNumVc::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("手机号")));
    const double width = Geometry::bounds(view()).width();

    auto* bar = new QWidget(view());
    Geometry::setBackgroundColor(bar, Qt::white);
    Geometry::setFrame(bar, QRectF(0, 20, width, 48));
    auto* caption = new Label(AppLocalizedString(QStringLiteral("手机号")), bar);
    caption->setFont(Fonts::systemFont(14));
    caption->setTextColor(Qt::black);
    Geometry::setFrame(caption, QRectF(10, 0, width / 2 - 10, 48));
    m_numberLabel = new Label(m_teleNum, bar);
    m_numberLabel->setObjectName(QStringLiteral("teleNumLabel"));
    m_numberLabel->setFont(Fonts::systemFont(14));
    m_numberLabel->setTextColor(Qt::black);
    m_numberLabel->setTextAlignment(TextAlignment::Right);
    // The two labels split the bar at its middle and each keep 10 points from the outer edge; at
    // width 375 this one runs from 187.5 to 365.
    Geometry::setFrame(m_numberLabel, QRectF(width / 2, 0, width / 2 - 10, 48));

    auto* change = new Button(ButtonType::Custom, view());
    change->setObjectName(QStringLiteral("changeNumBtn"));
    change->setTitle(AppLocalizedString(QStringLiteral("更换手机号")));
    change->setTitleColor(Qt::white);
    change->titleLabel()->setFont(Fonts::systemFont(15));
    Geometry::setBackgroundColor(change, QColor(0, 175, 240));
    // Half of the 46-point height, which gives the button fully round ends.
    change->setCornerRadius(23);
    change->setClipsToBounds(true);
    Geometry::setFrame(change, QRectF(20, 20 + 48 + 25, width - 40, 46));
    change->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { changeNumBtn(); }, this);

    auto* hint = new Label(AppLocalizedString(QStringLiteral("一个手机号只能绑定一个用户名")), view());
    hint->setFont(Fonts::systemFont(16));
    hint->setTextColor(QColor(117, 138, 147));
    hint->setTextAlignment(TextAlignment::Center);
    // Hangs on the button's frame: the button starts at 20 + 48 + 25 = 93 and ends at 139, so the
    // hint starts at 159.
    Geometry::setFrame(hint, QRectF(20, Geometry::frame(change).bottom() + 20, width - 40, 22));
}

void ChangeTeleNumVc::changeNumBtn()
{
    auto* next = new ChangeTeleNumWithCodeVc;
    // Both values go in before the push, as the next page reads its district text just once, while
    // building its view.
    next->setTeleNum(m_teleNum);
    next->setDistric(m_distric);
    // The new page has no parent, so without a navigation controller to take it, it has to be
    // deleted here.
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(next, true);
    else
        delete next;
}
