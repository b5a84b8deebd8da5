#include "redpackets/BRSetMoneyViewController.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowLoding.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"

BRSetMoneyViewController::BRSetMoneyViewController(QObject* parent)
    : BaseViewController(parent)
{
}

void BRSetMoneyViewController::creatUI()
{
    const bool pay = m_type == QStringLiteral("0");
    setTitle(AppLocalizedString(pay ? QStringLiteral("付款") : QStringLiteral("收款")));
    QWidget* root = view();
    const double width = Screen::bounds().width();
    Geometry::setBackgroundColor(root, QColor(242, 242, 242));
    auto* panel = new QWidget(root);
    Geometry::setBackgroundColor(panel, Qt::white);
    Geometry::setFrame(panel, QRectF(0, 15, width, 100));
    m_captionLabel = new Label(panel);
    m_captionLabel->setFont(Fonts::systemFont(15));
    m_captionLabel->setText(AppLocalizedString(pay ? QStringLiteral("付款金额") : QStringLiteral("收款金额")));
    Geometry::setFrame(m_captionLabel, QRectF(15, 8, width - 30, 24));
    m_moneyTF = new TextField(panel);
    m_moneyTF->setObjectName(QStringLiteral("moneyTF"));
    m_moneyTF->setFont(Fonts::boldSystemFont(28));
    m_moneyTF->setKeyboardType(KeyInput::KeyboardType::DecimalPad);
    Geometry::setFrame(m_moneyTF, QRectF(15, 40, width - 30, 50));
    m_sureButton = new Button(ButtonType::Custom, root);
    m_sureButton->setObjectName(QStringLiteral("sureButton"));
    m_sureButton->setTitle(AppLocalizedString(QStringLiteral("确定")));
    m_sureButton->setTitleColor(Qt::white);
    m_sureButton->setCornerRadius(5);
    Geometry::setBackgroundColor(m_sureButton, QColor(24, 173, 24));
    Geometry::setFrame(m_sureButton, QRectF(15, 140, width - 30, 45));
    m_sureButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapSureButton(m_sureButton); }, this);
}

void BRSetMoneyViewController::tapSureButton(Button*)
{
    if (m_moneyTF->text().isEmpty())
        showText(QStringLiteral("金额不能为空"));
}
