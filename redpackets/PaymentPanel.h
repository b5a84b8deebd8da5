#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "redpackets/PaymentCode.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class ViewController;

// The white payment panel of the QR payment screens: avatar, the row "向", name, action word,
// amount, and "确定"; plus what those screens share: looking up the other user, checking amounts
// and ids taken from outside, the pay-password prompt and reading a payment reply.
namespace PaymentPanel {

struct Parts {
    QPointer<QWidget> payView;
    QPointer<ImageView> avatar;
    QPointer<Label> toLabel;
    QPointer<Label> nameLabel;
    QPointer<Label> actionLabel;
    QPointer<Label> amountLabel;
    QPointer<Button> conmmitBtn;
};

// The panel 20 below the top of root, 20 in from its sides, 180 high.
[[nodiscard]] Parts build(QWidget* root, const QString& action, const QString& amount);
// Sets the name and lays the row out again around the centred action word.
void setName(Parts& parts, const QString& name);
void setAvatar(Parts& parts, const QString& url);
// The button greyed and disabled with the given title.
void markWaiting(Parts& parts, const QString& title);

// The checks of amounts and ids taken from outside, and the reading of values as text.
using PaymentCode::isAmount;
using PaymentCode::isUserId;
using PaymentCode::replyCode;
using PaymentCode::sameAmount;
using PaymentCode::text;

// Whether a payment notice (types 39 and 40) may settle what this screen waits for: see
// PaymentCode::noticeSettles, for the current user.
[[nodiscard]] bool noticeSettles(const QVariantMap& notice, const QStringList& counterparts, const QString& amount,
                                 const QString& codeId = {});
// Name and avatar of a user from the friend store alone, at once; false when it has no row for him.
bool lookUpStoredUser(const QString& userId, const std::function<void(const QString& name, const QString& head)>& done);
// Name and avatar of a user: the friend store first, else "/chat/getUserById". The block runs
// (possibly later) while context lives.
void lookUpUser(const QString& userId, QObject* context, std::function<void(const QString& name, const QString& head)> done);

// The "请先设置支付密码" prompt over view; its "确定" calls setPayPassword.
void showPayPasswordPrompt(QWidget* view, QObject* context, std::function<void()> setPayPassword);
// Whether the current user may have a pay password: his record does not say he has none (a
// record without the state goes on to the pay-password sheet).
[[nodiscard]] bool hasPayPassword();

// A payment's password step over screen: without a pay password the prompt above, whose "确定"
// runs setPayPassword; otherwise the six-digit pay-password sheet, whose digits go to pay.
// Neither block runs once screen is gone.
void askForPayPassword(ViewController* screen, std::function<void()> setPayPassword,
                       std::function<void(const QString& digits)> pay);
// The result page "付款成功" pushed on screen's navigation controller; once the screen has left
// its stack, the toast "付款成功" instead.
void showPaid(ViewController* screen);
// Posts "/transfer/postPayment" with form, holding screen until the answer. Every reply and
// failure first runs settle, which answers whether the screen still wants it. Then: no
// readable code or no reply, the toast "网络异常"; code -1, a toast with the reply's "data" ->
// "info"; any other code, showPaid.
void postPayment(ViewController* screen, const QVariantMap& form, std::function<bool()> settle);

}  // namespace PaymentPanel
