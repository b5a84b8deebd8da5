#pragma once

#include <QList>
#include <QString>

#include <memory>

// One bank card of the wallet's fixed sample lists.
class TOCashCardModel final {
public:
    // The bank's name as a Chinese source text, or "使用新卡支付" for the new-card entry.
    QString cashCardName;
    // The card number's digits; null for the new-card entry.
    QString cashCardNumber;

    [[nodiscard]] static std::shared_ptr<TOCashCardModel> card(const QString& name, const QString& number = {});
    [[nodiscard]] bool isNewCardEntry() const { return cashCardName == kNewCard; }
    // "name(last four digits)", or the name alone for an entry without a number.
    [[nodiscard]] QString rowTitle(const QString& shownName) const;

    static const QString kNewCard;
};

using TOCashCardList = QList<std::shared_ptr<TOCashCardModel>>;
