#include "redpackets/TOSendGroupRedPacketView.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "app/TOShowLoding.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "redpackets/CoinTabs.h"

namespace {

const QColor kGroupFormReady(213, 80, 71);
const QColor kGroupFormIdle(239, 139, 135);

QString groupFormText(const char* text)
{
    return AppLocalizedString(QString::fromUtf8(text));
}

bool groupFormEnglish()
{
    return UserDefaults::standard().stringForKey(QStringLiteral("appLanguage")) == QLatin1String("en");
}

}  // namespace

TOSendGroupRedPacketView::TOSendGroupRedPacketView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TOSendGroupRedPacketView"));
    Geometry::setFrame(this, QRectF(0, 0, 375, 600));
    creatUI();
}

void TOSendGroupRedPacketView::creatUI()
{
    const double width = Geometry::bounds(this).width();
    const auto makeRow = [&](double y) {
        auto* row = new QWidget(this);
        Geometry::setBackgroundColor(row, Qt::white);
        Geometry::setCornerRadius(row, 4);
        Geometry::setFrame(row, QRectF(10, y, width - 20, 50));
        return row;
    };
    const auto makeLabel = [](QWidget* parent, const QString& text, const QRectF& frame, const char* name) {
        auto* label = new Label(text, parent);
        label->setObjectName(QLatin1String(name));
        label->setFont(Fonts::systemFont(15));
        Geometry::setFrame(label, frame);
        return label;
    };
    const auto makeField = [](QWidget* parent, const QString& placeholder, const QRectF& frame, const char* name) {
        auto* field = new TextField(parent);
        field->setObjectName(QLatin1String(name));
        field->setPlaceholder(placeholder);
        Geometry::setFrame(field, frame);
        return field;
    };

    QWidget* countRow = makeRow(10);
    m_redPacketCountLabel = makeLabel(countRow, QStringLiteral("  %1").arg(groupFormText("红包个数")), QRectF(0, 0, 110, 50),
                                      "redPacketCountLabel");
    m_redPacketCountTF = makeField(countRow, groupFormText("输入红包个数"), QRectF(110, 5, width - 170, 40), "redPacketCountTF");
    m_redPacketCountTF->setKeyboardType(KeyInput::KeyboardType::NumberPad);
    Geometry::setTag(m_redPacketCountTF, 1);
    m_geLabel = makeLabel(countRow, groupFormText("个"), QRectF(width - 50, 0, 30, 50), "geLabel");
    m_groupAllPeopleLabel = makeLabel(this, QString(), QRectF(20, 62, width - 40, 18), "groupAllPeopleLabel");
    m_groupAllPeopleLabel->setFont(Fonts::systemFont(12));
    m_groupAllPeopleLabel->setTextColor(QColor(153, 153, 153));
    m_groupAllPeopleLabel->hide();

    QWidget* amountRow = makeRow(85);
    m_totalMoneyLabel = makeLabel(amountRow, QStringLiteral("  %1").arg(groupFormText("总金额")), QRectF(0, 0, 110, 50),
                                  "totalMoneyLabel");
    m_pinLabel = makeLabel(amountRow, groupFormText("拼"), QRectF(70, 15, 20, 20), "pinLabel");
    m_pinLabel->setFont(Fonts::systemFont(12));
    m_pinLabel->setTextColor(Qt::white);
    m_pinLabel->setTextAlignment(TextAlignment::Center);
    Geometry::setBackgroundColor(m_pinLabel, QColor(254, 203, 47));
    m_totalMoenyTF = makeField(amountRow, groupFormText("填写金额"), QRectF(110, 5, width - 170, 40), "totalMoenyTF");
    m_totalMoenyTF->setKeyboardType(KeyInput::KeyboardType::DecimalPad);
    Geometry::setTag(m_totalMoenyTF, 2);
    m_yuanLabel = makeLabel(amountRow, groupFormText("元"), QRectF(width - 50, 0, 30, 50), "yuanLabel");

    m_showInfoLabel = makeLabel(this, QString(), QRectF(10, 138, 154, 18), "showInfoLabel");
    m_showInfoLabel->setFont(Fonts::systemFont(12));
    m_showInfoLabel->setTextColor(QColor(153, 153, 153));
    m_changeButton = new Button(ButtonType::Custom, this);
    m_changeButton->setObjectName(QStringLiteral("changeButton"));
    m_changeButton->setTitleColor(QColor(60, 120, 200));
    m_changeButton->titleLabel()->setFont(Fonts::systemFont(12));
    m_changeButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapChangeHBTypeBtn(); }, this);

    QWidget* greetingRow = makeRow(165);
    m_messageLabel = makeLabel(greetingRow, QStringLiteral("  %1").arg(groupFormText("留言")), QRectF(0, 0, 80, 50), "messageLabel");
    m_wishingTF = makeField(greetingRow, groupFormText("恭喜发财，大吉大利！"), QRectF(80, 5, width - 110, 40), "wishingTF");

    m_showMoenyLabel = makeLabel(this, QString(), QRectF(0, 230, width, 56), "showMoenyLabel");
    m_showMoenyLabel->setFont(Fonts::boldSystemFont(36));
    m_showMoenyLabel->setTextAlignment(TextAlignment::Center);
    m_moneyLeftL = makeLabel(this, QString(), QRectF(20, 288, width - 40, 18), "moneyLeftL");
    m_sendRedPacketBtn = new Button(ButtonType::Custom, this);
    m_sendRedPacketBtn->setObjectName(QStringLiteral("sendRedPacketBtn"));
    m_sendRedPacketBtn->setTitle(groupFormText("发红包"));
    m_sendRedPacketBtn->setTitleColor(Qt::white);
    m_sendRedPacketBtn->setCornerRadius(4);
    Geometry::setFrame(m_sendRedPacketBtn, QRectF(15, 315, width - 30, 46));
    m_sendRedPacketBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapSendHBButton(); }, this);
    m_showReturnInfoLabel = makeLabel(this, groupFormText("未领取的红包，将于24小时后退回您的账户"), QRectF(0, 375, width, 18),
                                      "showReturnInfoLabel");
    m_showReturnInfoLabel->setFont(Fonts::systemFont(12));
    m_showReturnInfoLabel->setTextColor(QColor(153, 153, 153));
    m_showReturnInfoLabel->setTextAlignment(TextAlignment::Center);

    // Lucky at start.
    m_showInfoLabel->setText(QStringLiteral("  %1").arg(groupFormText("每人抽到的金额随机,")));
    m_changeButton->setTitle(groupFormText("改为普通红包"));
    Geometry::setTag(m_changeButton, 1);
    if (groupFormEnglish()) {
        Geometry::setFrame(m_showInfoLabel, QRectF(0, 138, 105, 18));
        layoutChangeButton(105);
    } else {
        Geometry::setFrame(m_showInfoLabel, QRectF(0, 139, 154, 18));
        layoutChangeButton(138);
    }
    QObject::connect(m_redPacketCountTF, &TextField::editingChanged, this, [this] { checkText(); });
    QObject::connect(m_totalMoenyTF, &TextField::editingChanged, this, [this] { checkText(); });
    checkText();
}

void TOSendGroupRedPacketView::layoutChangeButton(double x)
{
    const double y = groupFormEnglish() ? 138 : 139;
    Geometry::setFrame(m_changeButton, QRectF(x, y - 4, 110, 26));
}

void TOSendGroupRedPacketView::setGroupMemberCount(std::optional<int> count)
{
    if (!count || *count <= 0) {
        m_groupAllPeopleLabel->hide();
        return;
    }
    m_groupAllPeopleLabel->setText(QStringLiteral("  %1%2 %3").arg(groupFormText("本群总")).arg(*count).arg(groupFormText("人")));
    m_groupAllPeopleLabel->show();
}

int TOSendGroupRedPacketView::packetKind() const
{
    return Geometry::tag(m_changeButton);
}

void TOSendGroupRedPacketView::tapChangeHBTypeBtn()
{
    const bool toNormal = packetKind() == 1;
    const bool english = groupFormEnglish();
    if (toNormal) {
        m_changeButton->setTitle(groupFormText("改为拼手气红包"));
        m_showInfoLabel->setText(QStringLiteral("  %1").arg(groupFormText("群里每人收到固定金额,")));
        m_totalMoneyLabel->setText(QStringLiteral("  %1").arg(groupFormText("单个金额")));
        m_pinLabel->hide();
        if (!english)
            layoutChangeButton(154);
        Geometry::setTag(m_changeButton, 2);
    } else {
        m_changeButton->setTitle(groupFormText("改为普通红包"));
        m_showInfoLabel->setText(QStringLiteral("  %1").arg(groupFormText("每人抽到的金额随机,")));
        m_totalMoneyLabel->setText(QStringLiteral("  %1").arg(groupFormText("总金额")));
        // One mark: shown again, never added again.
        m_pinLabel->show();
        if (!english)
            layoutChangeButton(138);
        Geometry::setTag(m_changeButton, 1);
    }
    checkText();
}

void TOSendGroupRedPacketView::checkText()
{
    const QString count = m_redPacketCountTF->text();
    const QString amount = m_totalMoenyTF->text();
    if (count.isEmpty() || amount.isEmpty()) {
        Geometry::setBackgroundColor(m_sendRedPacketBtn, kGroupFormIdle);
        m_showMoenyLabel->setText(QStringLiteral("0.00") + CoinTabs::coinName(m_moneyType));
    } else {
        Geometry::setBackgroundColor(m_sendRedPacketBtn, kGroupFormReady);
        const double total = packetKind() == 1 ? Values::doubleValue(amount) : Values::doubleValue(amount) * Values::doubleValue(count);
        m_showMoenyLabel->setText(QString::asprintf("%.2f", total) + CoinTabs::coinName(m_moneyType));
    }
    m_moneyLeftL->setTextColor(QColor(153, 153, 153));
    m_moneyLeftL->setFont(Fonts::systemFont(12));
    m_moneyLeftL->setText(CoinTabs::balanceLine(m_moneyType, m_moneyType == 1 ? m_totalUbi : m_totalTongbi));
    m_moneyLeftL->sizeToFit();
}

void TOSendGroupRedPacketView::tapSendHBButton()
{
    const QString count = m_redPacketCountTF->text();
    const QString amount = m_totalMoenyTF->text();
    if (count.isEmpty() || Values::doubleValue(count) == 0) {
        showText(QStringLiteral("红包个数不能为0或空"));
        return;
    }
    if (amount.isEmpty() || Values::doubleValue(amount) == 0) {
        showText(QStringLiteral("红包金额不能为0或空"));
        return;
    }
    if (!m_delegate)
        return;
    const QString greeting = m_wishingTF->text().isEmpty() ? groupFormText("恭喜发财，大吉大利！") : m_wishingTF->text();
    m_redPacketModel = TORedPacketModel::initWithDic(QVariantMap{
        {QStringLiteral("destId"), QString()},
        {QStringLiteral("destType"), QStringLiteral("2")},
        {QStringLiteral("redPacketAmount"), amount},
        {QStringLiteral("msg"), greeting},
        {QStringLiteral("redPacketCount"), count},
        {QStringLiteral("redPacketType"), QString::number(packetKind())},
        {QStringLiteral("userId"), StringExtension::acquireUserId()},
    });
    m_delegate->tapSendGroupRedPacketViewBtn(*m_redPacketModel);
}

void TOSendGroupRedPacketView::showText(const QString& text)
{
    TOShowLoding::sharedInstance().showText(text);
}
