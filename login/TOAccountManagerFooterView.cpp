/*
 * Builds two stacked white buttons, one to add an account and one to leave the current one, and
 * passes each tap on to the delegate. The constructor creates and styles them; their positions
 * come from the resize handler, which derives the widths from the view's current bounds.
 */
#include "login/TOAccountManagerFooterView.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"

namespace {

constexpr double kRowHeight = 44;

}  // namespace

TOAccountManagerFooterView::TOAccountManagerFooterView(QWidget* parent) : QWidget(parent)
{
    m_tapAccountManagerBtn = new Button(ButtonType::Custom, this);
    m_tapAccountManagerBtn->setObjectName(QStringLiteral("tapAccountManagerBtn"));
    Geometry::setBackgroundColor(m_tapAccountManagerBtn, Qt::white);
    m_tapAccountManagerBtn->setTitle(QStringLiteral("+"));
    m_tapAccountManagerBtn->setTitleColor(QColor(0, 175, 240));
    m_tapAccountManagerBtn->titleLabel()->setFont(Fonts::systemFont(24));
    m_tapAccountManagerBtn->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    m_tapAccountManagerBtn->setContentEdgeInsets(QMarginsF(20, 0, 0, 0));
    m_tapAccountManagerBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapAddAccountButton(); },
                                      this);

    // A child of the button, so its frame is in the button's coordinates and it moves along with
    // it. The leading spaces keep the text clear of the "+", which is the button's own title,
    // inset 20 points from the left.
    m_addAccountLabel = new Label(QStringLiteral("              %1").arg(AppLocalizedString(QStringLiteral("添加账号"))),
                                  m_tapAccountManagerBtn);
    m_addAccountLabel->setObjectName(QStringLiteral("addAccountLabel"));
    m_addAccountLabel->setFont(Fonts::systemFont(16));
    m_addAccountLabel->setTextColor(Qt::black);
    // The label covers the whole button, so it has to let touches through or taps would not reach
    // the button.
    m_addAccountLabel->setUserInteractionEnabled(false);

    m_exitCurrentAccountBtn = new Button(ButtonType::Custom, this);
    m_exitCurrentAccountBtn->setObjectName(QStringLiteral("exitCurrentAccountBtn"));
    Geometry::setBackgroundColor(m_exitCurrentAccountBtn, Qt::white);
    m_exitCurrentAccountBtn->setTitle(QStringLiteral("    %1").arg(AppLocalizedString(QStringLiteral("退出当前账号"))));
    m_exitCurrentAccountBtn->setTitleColor(QColor(230, 67, 64));
    m_exitCurrentAccountBtn->titleLabel()->setFont(Fonts::systemFont(16));
    m_exitCurrentAccountBtn->addTarget(ControlEventFlag::TouchUpInside,
                                       [this](Control*) { tapExitCurrentAccountButton(); }, this);
}

void TOAccountManagerFooterView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const double width = Geometry::bounds(this).width();
    Geometry::setFrame(m_tapAccountManagerBtn, QRectF(0, 10, width, kRowHeight));
    Geometry::setFrame(m_addAccountLabel, QRectF(0, 0, width, kRowHeight));
    // The rows span 10 to 54 and 55 to 99, which leaves a one-point gap between them and fits the
    // 100-point height the account list gives this footer.
    Geometry::setFrame(m_exitCurrentAccountBtn, QRectF(0, 10 + kRowHeight + 1, width, kRowHeight));
}

void TOAccountManagerFooterView::tapAddAccountButton()
{
    // Without a delegate the tap is dropped.
    if (m_delegate)
        m_delegate->addNewAccount();
}

void TOAccountManagerFooterView::tapExitCurrentAccountButton()
{
    if (m_delegate)
        m_delegate->exitCurrentAccount();
}
