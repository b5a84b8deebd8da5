#include "wallet/TOBalanceUseDetailTableViewCell.h"

#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "wallet/TOBalanceUserDetailModel.h"

TOBalanceUseDetailTableViewCell::TOBalanceUseDetailTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    m_titleLabel = new Label(contentView());
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(Fonts::systemFont(15));
    m_timeLabel = new Label(contentView());
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    m_timeLabel->setFont(Fonts::systemFont(12));
    m_timeLabel->setTextColor(QColor(150, 150, 150));
    m_moneyLabel = new Label(contentView());
    m_moneyLabel->setObjectName(QStringLiteral("moneyLabel"));
    m_moneyLabel->setFont(Fonts::systemFont(17));
    m_moneyLabel->setTextAlignment(TextAlignment::Right);
}

void TOBalanceUseDetailTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const double w = Geometry::bounds(contentView()).width();
    Geometry::setFrame(m_titleLabel, QRectF(15, 7, w - 150, 22));
    Geometry::setFrame(m_timeLabel, QRectF(15, 30, w - 150, 18));
    Geometry::setFrame(m_moneyLabel, QRectF(w - 150, 0, 135, 55));
}

void TOBalanceUseDetailTableViewCell::creatCellWithModel(const TOBalanceUserDetailModel& model)
{
    m_timeLabel->setText(model.occurTime);
    if (model.moneyDirect == QStringLiteral("1")) {
        m_moneyLabel->setText(QStringLiteral("+ %1").arg(model.amount));
        m_moneyLabel->setTextColor(QColor(24, 173, 24));
    } else {
        m_moneyLabel->setText(QStringLiteral("- %1").arg(model.amount));
        m_moneyLabel->setTextColor(Qt::black);
    }
    m_titleLabel->setText(model.title());
}
