#pragma once

#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include <QPointer>
#include <QWidget>

// The 300-point header of an opened red packet: background, optional avatar, greeting, the
// amount with its coin centred as a pair, the note "已经存入我的钱包" and the sender line.
namespace PacketResultHeader {

struct Parts {
    QPointer<QWidget> headerView;
    QPointer<ImageView> headerImageView;
    QPointer<Label> contentL;
    QPointer<Label> moneyAmount;
    QPointer<Label> moneyTypeL;
    QPointer<Label> describeL;
    QPointer<Label> fromL;
};

// coin: 1 U币, anything else 通币. An empty amount hides the amount, coin and note. A given
// background view takes the place of the header picture and is sized to the header.
[[nodiscard]] Parts build(double width, bool withAvatar, const QString& greeting, const QString& amount, int coin,
                          QWidget* background = nullptr);
// The sender line "%@的%@币红包".
void setSender(Parts& parts, const QString& name, int coin);

}  // namespace PacketResultHeader
