/*
 * Runs one two-field form in two modes, chosen by whether a pay password is already noted. Edits
 * only cut the text and colour the button; the real checks happen on a press, which then sends
 * either a change request or a first-time setting. Both replies meet in succeeded, which stores
 * the marker and schedules the departure. The m_succeeded flag is shared by all replies, so that
 * those arriving after a success are ignored.
 */
#include "wallet/SetPayCodeVC.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowLoding.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/kernel/Responder.h"
#include "profile/TOMyManager.h"
#include "wallet/PayPasswordState.h"

#include <QRegularExpression>

const QColor SetPayCodeVC::kReadyColour(38, 184, 240);
const QColor SetPayCodeVC::kIdleColour(200, 200, 200);

namespace {

// The pattern ends in \z and not $, because $ would also match before a trailing line break.
// "012345" passes; "12345" and "12345a" do not.
bool sixDigits(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{6}\\z"));
    return digits.match(text).hasMatch();
}

}  // namespace

SetPayCodeVC::SetPayCodeVC(QObject* parent) : BaseViewController(parent) {}

// Read from the stored note on each call and not cached, so the answer turns to true as soon as
// succeeded has written the marker.
bool SetPayCodeVC::isChangeMode() const
{
    return PayPasswordState::isSet();
}

void SetPayCodeVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(m_naviTitle);
    QWidget* root = view();
    Geometry::setBackgroundColor(root, QColor(242, 242, 242));
    const double width = Geometry::bounds(root).width();
    const bool change = isChangeMode();
    // The same two fields change meaning with the mode: old and new password when changing,
    // password and its confirmation when setting one for the first time.
    const QString hints[2] = {change ? QStringLiteral("请输入原密码") : QStringLiteral("请输入支付密码"),
                              change ? QStringLiteral("请输入新密码") : QStringLiteral("请输入确认支付密码")};
    for (int i = 0; i < 2; ++i) {
        auto* row = new QWidget(root);
        Geometry::setBackgroundColor(row, Qt::white);
        // The rows lie at y 10 and 55 and end at 100, which leaves 20 points above the button at
        // 120.
        Geometry::setFrame(row, QRectF(0, 10 + 45 * i, width, 45));
        if (i == 0) {
            auto* line = new QWidget(row);
            Geometry::setBackgroundColor(line, QColor(242, 242, 242));
            Geometry::setFrame(line, QRectF(0, 44, width, 1));
        }
        auto* field = new TextField(row);
        field->setObjectName(i == 0 ? QStringLiteral("textF1") : QStringLiteral("textF2"));
        field->setSecureTextEntry(true);
        field->setDelegate(this);
        field->setPlaceholder(AppLocalizedString(hints[i]));
        Geometry::setTag(field, i);
        Geometry::setFrame(field, QRectF(10, 7.5, width - 20, 30));
        // The field is captured by value, so one handler serves both and knows which one was
        // edited.
        QObject::connect(field, &TextField::editingChanged, this, [this, field] { textChanges(field); });
        (i == 0 ? m_textF1 : m_textF2) = field;
    }
    m_setBtn = new Button(ButtonType::Custom, root);
    m_setBtn->setObjectName(QStringLiteral("setBtn"));
    m_setBtn->setTitle(AppLocalizedString(QStringLiteral("完成")));
    m_setBtn->setTitleColor(Qt::white);
    m_setBtn->titleLabel()->setFont(Fonts::systemFont(15));
    m_setBtn->setCornerRadius(3);
    Geometry::setBackgroundColor(m_setBtn, kIdleColour);
    Geometry::setFrame(m_setBtn, QRectF(10, 120, width - 20, 47));
    m_setBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { setComplete(); }, this);
}

void SetPayCodeVC::textChanges(TextField* field)
{
    // Size is checked on the edited field alone; below six characters the button goes idle without
    // comparing the two.
    if (field->text().size() < 6) {
        Geometry::setBackgroundColor(m_setBtn, kIdleColour);
        return;
    }
    // A seventh character is cut off before the comparison, so "1234567" is compared as "123456".
    if (field->text().size() > 6)
        field->setText(field->text().left(6));
    // Only the colour changes here. The button stays pressable in either colour, so setComplete
    // must repeat every check itself.
    Geometry::setBackgroundColor(m_setBtn, m_textF1->text() == m_textF2->text() ? kReadyColour : kIdleColour);
}

bool SetPayCodeVC::textFieldShouldReturn(TextField& field)
{
    field.resignFirstResponder();
    return true;
}

void SetPayCodeVC::succeeded(const QString& message)
{
    // Set first, so that any reply still on its way finds the flag and neither shows a message nor
    // schedules a second pop.
    m_succeeded = true;
    showText(message);
    PayPasswordState::markSet();
    // The delayed block holds a weak pointer: if the screen is destroyed within the second,
    // nothing is popped.
    QPointer<SetPayCodeVC> self(this);
    Dispatch::after(kLeaveDelayMs, [self] {
        if (self)
            self->popViewController();
    });
}

void SetPayCodeVC::setComplete()
{
    const QString first = m_textF1->text();
    const QString second = m_textF2->text();
    Retained self(this);
    // The mode is asked again at the press and decides both the checks and the request.
    if (isChangeMode()) {
        if (first.size() != 6 || second.size() != 6)
            return;
        // Only the new password must be digits. The old one needs just six characters here, and
        // whether it is right is left to the server.
        if (!sixDigits(second)) {
            showText(QStringLiteral("支付密码只能是6位数字哦"));
            return;
        }
        Responder::endEditing(view(), true);
        TOBusinessManager::POST(
            QStringLiteral("/pay/updatePayPwd"),
            {{QStringLiteral("lyToken"), UserDefaults::standard().stringForKey(QStringLiteral("lyToken"))},
             {QStringLiteral("newPwd"), second},
             {QStringLiteral("pwd"), first}},
            {},
            [self](HttpOperation&, const QVariant& reply) {
                // Once one press succeeded, a later press's refusal (its old password is gone) is not told.
                if (!self || self->m_succeeded)
                    return;
                // Reply code 1 is the only success; any other code shows the failure text and
                // keeps the screen open for another try.
                if (TOBusinessManager::replyCode(reply) == 1)
                    return self->succeeded(QStringLiteral("您已成功重置了支付密码"));
                self->showText(QStringLiteral("重置密码失败"));
            },
            [self](HttpOperation&, const HttpError&) {
                if (self && !self->m_succeeded)
                    self->showText(QStringLiteral("网络链接失败"));
            });
        return;
    }
    if (first.size() != 6 || first != second) {
        TOShowLoding::sharedInstance().showMessage(AppLocalizedString(QStringLiteral("两次输入的密码不同")));
        return;
    }
    // Both texts are known to be equal at this point, so testing the first covers the second.
    if (!sixDigits(first)) {
        showText(QStringLiteral("支付密码只能是6位数字哦"));
        return;
    }
    Responder::endEditing(view(), true);
    TOMyManager::setOrUpdatePayPassword(first, QString(), QString(), [self](int, const QVariant& reply) {
        // The same guard as in the change branch: the first success settles the matter for all
        // requests still running.
        if (!self || self->m_succeeded)
            return;
        if (TOBusinessManager::replyCode(reply) == 1)
            return self->succeeded(QStringLiteral("您已成功设置支付密码"));
        self->showText(QStringLiteral("设置失败，请重试"));
    });
}
