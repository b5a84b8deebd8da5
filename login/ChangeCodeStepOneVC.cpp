/*
 * Takes a user name, has the server check it and opens the SMS confirmation page with the phone
 * number that comes back. Each edit updates the button and withdraws the OK image; a tap posts the
 * name. accountChecked() then either shows a message or stores the number and pushes the next
 * page.
 */
#include "login/ChangeCodeStepOneVC.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowLoding.h"
#include "login/ConfirmTeleVC.h"
#include "login/LoginScreenKit.h"
#include "platform/ui/controllers/Retained.h"
#include "login/RCUnderlineTextField.h"
#include "net/TOBusinessManager.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/controllers/NavigationController.h"

namespace {

constexpr int kMinimumPhoneLength = 7;

}  // namespace

ChangeCodeStepOneVC::ChangeCodeStepOneVC(QObject* parent) : BaseViewController(parent) {}

void ChangeCodeStepOneVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    Geometry::setBackgroundColor(view(), Qt::white);
    setTitle(m_naviTitle);
    addsubViews();
}

void ChangeCodeStepOneVC::addsubViews()
{
    const double width = Geometry::bounds(view()).width();
    m_userNameTextField = new RCUnderlineTextField(view());
    m_userNameTextField->setObjectName(QStringLiteral("userNameTextField"));
    LoginScreenKit::styleEntryField(m_userNameTextField, AppLocalizedString(QStringLiteral("用户名")));
    Geometry::setFrame(m_userNameTextField, QRectF(28, 29, width - 56, LoginScreenKit::kRowHeight));
    connect(m_userNameTextField, &TextField::editingChanged, this, &ChangeCodeStepOneVC::textfieldDidChanges);

    m_okImageV = new ImageView(Images::named(QStringLiteral("ShapeOK")), m_userNameTextField);
    m_okImageV->setObjectName(QStringLiteral("okImageV"));
    const double fieldWidth = width - 56;
    // The image is a child of the field, so this is in field coordinates: centred vertically and
    // 20 short of the right edge. For a view 375 wide the field is 319 wide, and the image spans
    // 281 to 299.
    Geometry::setFrame(m_okImageV, QRectF(fieldWidth - 20 - 18, (LoginScreenKit::kRowHeight - 10.5) / 2, 18, 10.5));
    m_okImageV->hide();

    m_nextBtn = new Button(ButtonType::Custom, view());
    m_nextBtn->setObjectName(QStringLiteral("nextBtn"));
    LoginScreenKit::styleFormButton(m_nextBtn, AppLocalizedString(QStringLiteral("下一步")),
                                    Fonts::font(QStringLiteral("Heiti SC"), 14), false);
    // The top is 29 + 46 + 15 = 90: the field's top, one row and a gap. The 46 is written out, so
    // changing kRowHeight does not move the button.
    Geometry::setFrame(m_nextBtn, QRectF(28, 29 + 46 + 15, width - 56, LoginScreenKit::kRowHeight));
    m_nextBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { nextClick(); }, this);
}

void ChangeCodeStepOneVC::textfieldDidChanges()
{
    LoginScreenKit::setFormButtonEnabled(m_nextBtn, !m_userNameTextField->text().isEmpty());
    // The image vouches for the name that was checked, so any edit takes it away until the next
    // successful reply.
    m_okImageV->hide();
}

void ChangeCodeStepOneVC::nextClick()
{
    const QString account = m_userNameTextField->text();
    if (account.isEmpty()) {
        TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("请先输入用户名")));
        return;
    }
    // The reply runs on this screen even when it has been left meanwhile: its message still shows.
    Retained self(this);
    // The second callback covers failed requests. A refusal by the server arrives through the
    // first one and is sorted out in accountChecked().
    TOBusinessManager::POST(
        QStringLiteral("/chat/checkAccount"), {{QStringLiteral("account"), account}}, {},
        [self](HttpOperation&, const QVariant& reply) {
            if (self)
                self->accountChecked(reply);
        },
        [self](HttpOperation&, const HttpError&) {
            if (self)
                TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("网络连接错误")));
        });
}

// The number may arrive as text or as a numeric value; null, booleans, lists and maps are refused.
// Only the length after trimming counts, not whether the characters are digits: 1234567 passes, "
// 123456 " has six characters left and fails.
bool ChangeCodeStepOneVC::isUsablePhone(const QVariant& data)
{
    const bool isText = data.typeId() == QMetaType::QString || data.typeId() == QMetaType::LongLong
                        || data.typeId() == QMetaType::Int || data.typeId() == QMetaType::Double;
    return isText && data.toString().trimmed().size() >= kMinimumPhoneLength;
}

void ChangeCodeStepOneVC::accountChecked(const QVariant& reply)
{
    const QVariant data = reply.toMap().value(QStringLiteral("data"));
    // The code is tested before the data because the data changes meaning with it: a phone number
    // for code 1, the source of the error message for other codes.
    if (TOBusinessManager::replyCode(reply) != 1) {
        m_okImageV->hide();
        TOShowLoding::sharedInstance().showText(
            LoginScreenKit::messageFromData(data));
        return;
    }
    // The SMS step needs a number it can show masked and send the code to.
    if (!isUsablePhone(data)) {
        m_okImageV->hide();
        TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("该账号未绑定手机号")));
        return;
    }
    m_okImageV->show();
    m_phone = data.toString();
    // A second "下一步" answered while the first's page is open builds no second one.
    if (navigationController() && navigationController()->topViewController() != this)
        return;
    // Created without a parent, so it must be either handed to the navigation controller or
    // deleted here. Number and name are set before the push, so the page has them from the start.
    auto* confirm = new ConfirmTeleVC;
    confirm->setPhone(m_phone);
    confirm->setUserName(m_userNameTextField->text());
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(confirm, true);
    else
        delete confirm;
}
