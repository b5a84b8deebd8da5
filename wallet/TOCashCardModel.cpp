/*
 * Builds card entries and their row titles; the two-argument arg() fills both places in one pass,
 * so a percent sign in a name is left alone.
 */
#include "wallet/TOCashCardModel.h"

const QString TOCashCardModel::kNewCard = QStringLiteral("使用新卡支付");

std::shared_ptr<TOCashCardModel> TOCashCardModel::card(const QString& name, const QString& number)
{
    auto model = std::make_shared<TOCashCardModel>();
    model->cashCardName = name;
    model->cashCardNumber = number;
    return model;
}

QString TOCashCardModel::rowTitle(const QString& shownName) const
{
    if (cashCardNumber.isEmpty())
        return shownName;
    return QStringLiteral("%1(%2)").arg(shownName, cashCardNumber.right(4));
}
