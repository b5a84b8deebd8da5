#include "redpackets/TOTheTransferResultView.h"

#include "app/AppLocalizedString.h"
#include "platform/foundation/Values.h"
#include "redpackets/PacketArt.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

TOTheTransferResultView::TOTheTransferResultView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TOTheTransferResultView"));
}

void TOTheTransferResultView::creatResultView()
{
    const auto L = [](const char* text) { return AppLocalizedString(QString::fromUtf8(text)); };
    Geometry::setBackgroundColor(this, QColor(242, 242, 242));
    const double width = Geometry::bounds(this).width();
    const bool done = m_viewType == resultTypeMineReceive || m_viewType == resultTypeOtherReceive;

    auto* icon = new ImageView(Images::named(done ? QStringLiteral("sign-check-icon") : QStringLiteral("sign-right-icon")), this);
    icon->setObjectName(QStringLiteral("resultIcon"));
    Geometry::setFrame(icon, QRectF((width - 60) / 2, 40, 60, 60));
    if (icon->image().isNull() || !done)
        icon->setImage(PacketArt::roundBadge(60, done ? QColor(9, 187, 7) : QColor(250, 157, 59),
                                             done ? PacketArt::Mark::Tick : PacketArt::Mark::Clock));

    QString state;
    QString prompt;
    bool showConfirm = false;
    bool showConfirmTime = false;
    QColor promptColour(51, 51, 51);
    switch (m_viewType) {
    case resultTypeMineReceive:
        state = L("对方已收款");
        prompt = L("款项已存入对方余额");
        showConfirmTime = true;
        break;
    case resultTypeMineReceiveNone:
        state = L("等待对方收钱");
        prompt = L("24小时内对方未确认，款项将退回您的账户");
        promptColour = QColor(153, 153, 153);
        break;
    case resultTypeOtherReceive:
        state = L("已收钱");
        prompt = L("收到的款项已存入您的余额");
        showConfirmTime = true;
        break;
    case resultTypeOtherReceiveNone:
        state = L("待收钱");
        prompt = L("24小时内未确认，款项将退还给对方");
        showConfirm = true;
        promptColour = QColor(153, 153, 153);
        break;
    default:
        state = L("待收钱");
        prompt = L("已超时,款项已退还");
        promptColour = QColor(153, 153, 153);
        break;
    }

    m_stateLabel = new Label(state, this);
    m_stateLabel->setObjectName(QStringLiteral("stateLabel"));
    m_stateLabel->setFont(Fonts::systemFont(16));
    m_stateLabel->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(m_stateLabel, QRectF(0, 115, width, 24));

    m_amountLabel = new Label(QStringLiteral("¥") + Values::string(m_model.amount), this);
    m_amountLabel->setObjectName(QStringLiteral("amountLabel"));
    m_amountLabel->setFont(Fonts::boldSystemFont(36));
    m_amountLabel->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(m_amountLabel, QRectF(0, 150, width, 50));

    double y = 215;
    if (showConfirm) {
        m_confirmButton = new Button(ButtonType::Custom, this);
        m_confirmButton->setObjectName(QStringLiteral("confirmButton"));
        m_confirmButton->setTitle(L("确认收款"));
        m_confirmButton->setTitleColor(Qt::white);
        m_confirmButton->setCornerRadius(4);
        Geometry::setBackgroundColor(m_confirmButton, QColor(9, 187, 7));
        Geometry::setFrame(m_confirmButton, QRectF(30, y, width - 60, 44));
        m_confirmButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) {
            if (m_delegate)
                m_delegate->resultViewConfirmButtonBeTap();
        }, this);
        y += 60;
    }
    m_promptLabel = new Label(prompt, this);
    m_promptLabel->setObjectName(QStringLiteral("promptLabel"));
    m_promptLabel->setFont(Fonts::systemFont(13));
    m_promptLabel->setTextColor(promptColour);
    m_promptLabel->setTextAlignment(TextAlignment::Center);
    m_promptLabel->setNumberOfLines(0);
    Geometry::setFrame(m_promptLabel, QRectF(20, y, width - 40, 36));

    const double bottom = Geometry::bounds(this).height();
    QStringList times{QStringLiteral("%1：%2").arg(L("转账时间"), m_model.sendTime)};
    if (showConfirmTime)
        times << QStringLiteral("%1：%2").arg(L("收款时间"), m_model.confirmTime);
    for (int i = 0; i < times.size(); ++i) {
        auto* label = new Label(times[i], this);
        label->setObjectName(QStringLiteral("timeLabel%1").arg(i));
        label->setFont(Fonts::systemFont(12));
        label->setTextColor(QColor(153, 153, 153));
        label->setTextAlignment(TextAlignment::Center);
        Geometry::setFrame(label, QRectF(0, bottom - 70 + 20 * i, width, 18));
        m_timeLabels << label;
    }
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->show();
}

QString TOTheTransferResultView::stateText() const
{
    return m_stateLabel ? m_stateLabel->text() : QString();
}

QString TOTheTransferResultView::amountText() const
{
    return m_amountLabel ? m_amountLabel->text() : QString();
}

QString TOTheTransferResultView::promptText() const
{
    return m_promptLabel ? m_promptLabel->text() : QString();
}

QStringList TOTheTransferResultView::timeTexts() const
{
    QStringList texts;
    for (const auto& label : m_timeLabels)
        if (label)
            texts << label->text();
    return texts;
}
