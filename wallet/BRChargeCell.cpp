#include "wallet/BRChargeCell.h"

#include "app/AppLocalizedString.h"
#include "platform/foundation/Values.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/lists/TableView.h"
#include "wallet/WalletArt.h"


BRChargeCell::BRChargeCell(TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    Geometry::setBackgroundColor(this, Qt::transparent);
    Geometry::setBackgroundColor(contentView(), Qt::transparent);
    m_panel = new QWidget(contentView());
    Geometry::setBackgroundColor(m_panel, Qt::white);
    m_sourceLabel = new Label(m_panel);
    m_sourceLabel->setObjectName(QStringLiteral("chargeSource"));
    m_sourceLabel->setFont(Fonts::boldSystemFont(16));
    m_sourceLabel->setTextColor(WalletArt::kDarkGrey);
    m_dateLabel = new Label(m_panel);
    m_dateLabel->setObjectName(QStringLiteral("chargeDate"));
    m_dateLabel->setFont(Fonts::systemFont(14));
    m_dateLabel->setTextColor(WalletArt::kLightGrey);
    m_amountLabel = new Label(m_panel);
    m_amountLabel->setObjectName(QStringLiteral("chargeAmount"));
    m_amountLabel->setFont(Fonts::boldSystemFont(18));
    m_amountLabel->setTextAlignment(TextAlignment::Right);
}

BRChargeCell* BRChargeCell::cellWithTableView(TableView* tableView)
{
    if (auto* cell = qobject_cast<BRChargeCell*>(tableView->dequeueReusableCell(kIdentifier)))
        return cell;
    return new BRChargeCell;
}

QString BRChargeCell::convertSourceString(const QVariant& source)
{
    static const char* const kTexts[] = {"u币出售", "转账", "通币兑换", "充值", "转出代理商",
                                         "Velmora评论", "邀请激活", "兑换游戏元宝", "管理员手动操作", "红包"};
    const QString text = Values::string(source).trimmed();
    bool ok = false;
    const int code = text.toInt(&ok);
    if (!ok || code < 1 || code > 10)
        return {};
    return AppLocalizedString(QString::fromUtf8(kTexts[code - 1]));
}

QString BRChargeCell::amountText(const QVariant& amount, bool* positive)
{
    QString text = Values::string(amount).trimmed();
    const bool plus = Values::doubleValue(amount) > 0;
    if (positive)
        *positive = plus;
    // A spending the server sends as a negative number keeps one minus sign, not two.
    if (!plus && text.startsWith(QLatin1Char('-')))
        text.remove(0, 1);
    return (plus ? QStringLiteral("+") : QStringLiteral("-")) + text;
}

void BRChargeCell::setDict(const QVariantMap& dict)
{
    m_sourceLabel->setText(convertSourceString(dict.value(QStringLiteral("source"))));
    m_dateLabel->setText(Values::string(dict.value(QStringLiteral("date"))));
    bool positive = false;
    m_amountLabel->setText(amountText(dict.value(QStringLiteral("amount")), &positive));
    m_amountLabel->setTextColor(positive ? WalletArt::kBlue : WalletArt::kDarkGrey);
}

void BRChargeCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const double w = width();
    const double h = height();
    Geometry::setFrame(m_panel, QRectF(0, 0, w, h - 1));
    Geometry::setFrame(m_sourceLabel, QRectF(20, 10, 200, 20));
    Geometry::setFrame(m_dateLabel, QRectF(20, 32, 160, 20));
    Geometry::setFrame(m_amountLabel, QRectF(w - 20 - 100, (h - 1 - 20) / 2, 100, 20));
}
