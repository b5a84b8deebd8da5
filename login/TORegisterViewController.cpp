/*
 * Registers a new account from one scrolling form. Asking for an SMS code also looks up a referrer
 * for the phone number and, if there is one, fills in and locks that field. The register button
 * checks the form from consent to password; an entered referrer is then looked up and shown for
 * confirmation, and only after that does the request go out. Success saves the login under the
 * keys the sign-in form reads, posts a notification and pops the screen a moment later. Replies
 * can arrive after the user has left, so the handlers test their pointer to the screen before
 * using it.
 */
#include "login/TORegisterViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringFormat.h"
#include "app/TOWebViewSecondViewController.h"
#include "contacts/TOContactsManager.h"
#include "contacts/TOContactsModel.h"
#include "app/TOShowLoding.h"
#include "login/TOCountryGroupModel.h"
#include "login/TOCountryViewController.h"
#include "login/TOGetCodeButton.h"
#include "media/TOImagePickerViewController.h"
#include "net/TOAboutLoginManager.h"
#include "net/TOBusinessManager.h"
#include "platform/foundation/Config.h"
#include "platform/ui/controllers/Retained.h"
#include "profile/TOMyManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/text/TextField.h"

namespace {

// Leaves the success text 1.25 seconds on the screen before it is popped.
constexpr int kCloseDelayMs = 1250;
constexpr int kCodeSeconds = 60;
// Vertical positions inside the form are multiples of this height: name in row 0, country 1, phone
// 2, code 3, password 4, referrer 5. A new row also means a larger form frame and a larger
// agreeTop in creatUI.
constexpr double kRow = 50;
const QColor kLine(240, 240, 240);
const QColor kBlue(0, 175, 240);

QWidget* line(QWidget* parent, const QRectF& frame)
{
    auto* view = new QWidget(parent);
    Geometry::setBackgroundColor(view, kLine);
    Geometry::setFrame(view, frame);
    return view;
}

}  // namespace

TORegisterViewController::TORegisterViewController(QObject* parent) : BaseViewController(parent) {}

QString TORegisterViewController::agreementUrl()
{
    return Config::string(QStringLiteral("register/agreementUrl"));
}

// Also serves as a marker: saveUserDefault compares the button's title with this text to find out
// whether the country was left alone. The button therefore has to start with exactly this string.
QString TORegisterViewController::initialCountryTitle() const
{
    return QStringLiteral("%1  %2").arg(AppLocalizedString(QStringLiteral("选择国家")),
                                        AppLocalizedString(QStringLiteral("中国")));
}

void TORegisterViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("注册")));
}

void TORegisterViewController::creatUI()
{
    // The fields and buttons keep the width measured here; viewDidAppear later resizes only the
    // root view and the scroll view.
    const double width = Geometry::bounds(view()).width();
    m_registScrollView = new ScrollView(view());
    m_registScrollView->setObjectName(QStringLiteral("registScrollView"));
    Geometry::setFrame(m_registScrollView, Geometry::bounds(view()));
    m_registScrollView->setScrollDelegate(this);
    QWidget* content = m_registScrollView->contentView();

    m_headImgView = new ImageTouchView(QRectF((width - 80) / 2, 20, 80, 80), this, content);
    m_headImgView->setObjectName(QStringLiteral("headImgView"));
    m_headImgView->setImage(Images::named(QStringLiteral("my_placeholder_image")));
    m_headImgView->creatImageTouchViewCircle();

    auto* form = new QWidget(content);
    Geometry::setBackgroundColor(form, Qt::white);
    Geometry::setFrame(form, QRectF(0, 120, width, 6 * kRow));
    // Gives the fields their common look and makes them children of the form, so the frames passed
    // in count from the form's top, which lies at 120 in the scroll content.
    const auto makeField = [&](const QString& name, const QString& placeholder, const QRectF& frame) {
        auto* field = new TextField(form);
        field->setObjectName(name);
        field->setPlaceholder(placeholder);
        field->setFont(Fonts::systemFont(15));
        field->setClearButtonMode(TextField::ViewMode::WhileEditing);
        Geometry::setFrame(field, frame);
        return field;
    };

    m_nameTF = makeField(QStringLiteral("nameTF"), AppLocalizedString(QStringLiteral("请填写昵称")),
                         QRectF(15, 0, width - 30, kRow));
    line(form, QRectF(15, kRow - 1, width - 15, 1));

    m_countryAreaBtn = new Button(ButtonType::Custom, form);
    m_countryAreaBtn->setObjectName(QStringLiteral("countryAreaBtn"));
    m_countryAreaBtn->setTitle(initialCountryTitle());
    m_countryAreaBtn->setTitleColor(Qt::black);
    m_countryAreaBtn->titleLabel()->setFont(Fonts::systemFont(15));
    m_countryAreaBtn->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    Geometry::setFrame(m_countryAreaBtn, QRectF(15, kRow, width - 30, kRow));
    line(form, QRectF(15, 2 * kRow - 1, width - 15, 1));
    m_countryAreaBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapCountryDistanceBtn(); }, this);

    m_phoneCodeTF = makeField(QStringLiteral("phoneCodeTF"), QString(), QRectF(15, 2 * kRow, 70, kRow));
    m_phoneCodeTF->setText(QStringLiteral("+86"));
    m_phoneCodeTF->setClearButtonMode(TextField::ViewMode::Never);
    m_phoneCodeTF->setKeyboardType(KeyInput::KeyboardType::PhonePad);
    line(form, QRectF(85, 2 * kRow + 10, 1, kRow - 20));
    // Connected after "+86" has been set, so the initial text cannot reach the handler, which
    // could replace the country title and with it the marker that saveUserDefault looks for.
    connect(m_phoneCodeTF, &TextField::editingChanged, this, &TORegisterViewController::textFieldTextShouldChanged);
    m_phoneTF = makeField(QStringLiteral("phoneTF"), AppLocalizedString(QStringLiteral("手机号码")),
                          QRectF(95, 2 * kRow, width - 110, kRow));
    m_phoneTF->setKeyboardType(KeyInput::KeyboardType::NumberPad);

    line(form, QRectF(0, 3 * kRow, width, 1));
    m_codeTF = makeField(QStringLiteral("codeTF"), AppLocalizedString(QStringLiteral("验证码")),
                         QRectF(15, 3 * kRow, width - 150, kRow));
    m_codeTF->setKeyboardType(KeyInput::KeyboardType::NumberPad);
    m_getCodeBtn = new TOGetCodeButton(ButtonType::Custom, form);
    m_getCodeBtn->setObjectName(QStringLiteral("getCodeBtn"));
    // The same text that TOGetCodeButton puts back after a countdown, so the button reads alike
    // before and after. The grey title colour below is the one seen while it counts, as it is
    // disabled then.
    m_getCodeBtn->setTitle(AppLocalizedString(QStringLiteral("获取验证码")));
    m_getCodeBtn->setTitleColor(kBlue);
    m_getCodeBtn->setTitleColor(Color::grey(), ControlStateFlag::Disabled);
    m_getCodeBtn->titleLabel()->setFont(Fonts::systemFont(14));
    m_getCodeBtn->setCornerRadius(8);
    m_getCodeBtn->setBorder(1, kBlue);
    Geometry::setFrame(m_getCodeBtn, QRectF(width - 125, 3 * kRow + 9, 110, kRow - 18));
    m_getCodeBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapGetCodeBtn(); }, this);
    line(form, QRectF(0, 4 * kRow - 1, width, 1));

    m_pwdTF = makeField(QStringLiteral("pwdTF"), AppLocalizedString(QStringLiteral("密码")),
                        QRectF(15, 4 * kRow, width - 30, kRow));
    m_pwdTF->setSecureTextEntry(true);
    line(form, QRectF(15, 5 * kRow - 1, width - 15, 1));
    m_referralTF = makeField(QStringLiteral("referralTF"), AppLocalizedString(QStringLiteral("填写推荐人ID")),
                             QRectF(15, 5 * kRow, width - 30, kRow));
    m_referralTF->setKeyboardType(KeyInput::KeyboardType::NumberPad);

    // The form ends at 120 + 300 = 420, so the consent row starts at 435 and the register button
    // spans 480 to 526.
    const double agreeTop = 120 + 6 * kRow + 15;
    m_selectBtn = new Button(ButtonType::Custom, content);
    m_selectBtn->setObjectName(QStringLiteral("selectBtn"));
    const QString agree = QStringLiteral("    %1").arg(AppLocalizedString(QStringLiteral("同意")));
    // Both states carry the same title; only the image tells a ticked box from an empty one.
    m_selectBtn->setTitle(agree);
    m_selectBtn->setTitle(agree, ControlStateFlag::Selected);
    m_selectBtn->setTitleColor(Color::darkGrey());
    m_selectBtn->setImage(Images::named(QStringLiteral("Rectangle 5")));
    m_selectBtn->setImage(Images::named(QStringLiteral("Group 4")), ControlStateFlag::Selected);
    m_selectBtn->titleLabel()->setFont(Fonts::systemFont(14));
    Geometry::setFrame(m_selectBtn, QRectF(15, agreeTop, 80, 30));
    m_selectBtn->addTarget(ControlEventFlag::TouchUpInside,
                           [this](Control* sender) { tapSelectBtn(static_cast<Button*>(sender)); }, this);

    m_agreeMentBtn = new Button(ButtonType::Custom, content);
    m_agreeMentBtn->setObjectName(QStringLiteral("agreeMentBtn"));
    m_agreeMentBtn->setTitle(AppLocalizedString(QStringLiteral("注册协议")));
    m_agreeMentBtn->setTitleColor(kBlue);
    m_agreeMentBtn->titleLabel()->setFont(Fonts::systemFont(14));
    Geometry::setFrame(m_agreeMentBtn, QRectF(95, agreeTop, 80, 30));
    m_agreeMentBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapRegisterProtocolBtn(); }, this);

    m_registerBtn = new Button(ButtonType::Custom, content);
    m_registerBtn->setObjectName(QStringLiteral("registerBtn"));
    m_registerBtn->setTitle(AppLocalizedString(QStringLiteral("注册")));
    m_registerBtn->setTitleColor(Qt::white);
    m_registerBtn->titleLabel()->setFont(Fonts::systemFont(17));
    Geometry::setBackgroundColor(m_registerBtn, kBlue);
    m_registerBtn->setCornerRadius(23);
    m_registerBtn->setClipsToBounds(true);
    Geometry::setFrame(m_registerBtn, QRectF(15, agreeTop + 45, width - 30, 46));
    m_registerBtn->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { tapRegisterBtn(); }, this);
}

// Runs at each appearance, including the return from the country list or the agreement page, so
// whatever is added here must bear repeating.
void TORegisterViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    const QSizeF screen = Screen::bounds().size();
    QRectF root = Geometry::frame(view());
    root.setWidth(screen.width());
    Geometry::setFrame(view(), root);
    const QRectF frame = Geometry::frame(m_registScrollView);
    Geometry::setFrame(m_registScrollView,
                       QRectF(frame.topLeft(), QSizeF(screen.width(), Geometry::bounds(view()).height())));
    m_registScrollView->setScrollDelegate(this);
    // The content is as high as the screen while the scroll view is as high as the root view, so
    // the form can scroll by the difference: with a screen of 800 and a view of 736, by 64.
    m_registScrollView->setContentSize(screen);
}

// Scrolling ends text input in the whole view, which puts the keyboard away.
void TORegisterViewController::scrollViewDidScroll(ScrollView*)
{
    Responder::endEditing(view(), true);
}

// The button's selected state is the only record of consent, and tapRegisterBtn reads it from
// there.
void TORegisterViewController::tapSelectBtn(Button* sender)
{
    sender->setSelected(!sender->isSelected());
}

void TORegisterViewController::tapRegisterProtocolBtn()
{
    auto* web = new TOWebViewSecondViewController;
    web->setUrl(agreementUrl());
    web->setTitle(AppLocalizedString(QStringLiteral("注册协议")));
    // The page is created without a parent, so if there is no navigation controller to take it, it
    // has to be deleted here or it would leak.
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(web, true);
    else
        delete web;
}

void TORegisterViewController::tapGetCodeBtn()
{
    Responder::endEditing(view(), true);
    const QString phone = m_phoneTF->text();
    if (phone.isEmpty()) {
        showText(QStringLiteral("手机号码不能为空"));
        return;
    }
    if (!StringFormat::verificationIsValidWithPhoneNumberStr(phone)) {
        showText(QStringLiteral("手机号码格式有误"));
        return;
    }
    // Starts before the request goes out, so a second tap cannot send another one while the first
    // is under way. The countdown runs on whatever the reply says.
    m_getCodeBtn->timeFailBeginFrom(kCodeSeconds);
    QPointer<TORegisterViewController> self(this);
    // The code is requested for the prefix and number together, such as "+86123", while the
    // referrer lookup gets the number alone. The number is captured by value, so the lookup uses
    // the one the code was sent to even if the field has been edited since.
    TOAboutLoginManager::acquireCodeWithMobile(m_phoneCodeTF->text() + phone, [self, phone](int result, const QVariant&) {
        if (!self || result != 1)
            return;
        TOMyManager::userGetreferWithPhone(phone, [self](int result, const QVariant& data) {
            // Reads "id" inside "info". A missing level turns into an empty map, so the chain
            // needs no checks between its steps, and the result is tested together with the others
            // below.
            const QString referrerId =
                Values::string(data.toMap().value(QStringLiteral("info")).toMap().value(QStringLiteral("id")));
            if (!self || result != 1 || referrerId.isEmpty())
                return;
            // The server's referrer can no longer be changed.
            self->m_referralTF->setText(referrerId);
            self->m_referralTF->setEnabled(false);
        });
    });
}

void TORegisterViewController::tapCountryDistanceBtn()
{
    auto* countries = new TOCountryViewController;
    QPointer<TORegisterViewController> self(this);
    // The list can report a choice after this screen is gone; the weak pointer turns that into a
    // no-op.
    countries->setSelectCountryBlock([self](const QString& name, const QString& code) {
        if (self)
            self->chooseCountry(name, code);
    });
    // As with the agreement page, a list that cannot be pushed has no owner and is deleted here.
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(countries, true);
    else
        delete countries;
}

// Takes the code without "+": m_phoneCodeStr keeps "86" for saving while the field shows "+86".
// The new title differs from initialCountryTitle(), and that is what makes saveUserDefault store
// this choice. "countryCode" is the same key that TOLoginView::loginViewCreatCountry writes.
void TORegisterViewController::chooseCountry(const QString& name, const QString& code)
{
    m_countryNameStr = name;
    m_phoneCodeStr = code;
    m_countryAreaBtn->setTitle(QStringLiteral("  %1   %2").arg(name, code));
    m_phoneCodeTF->setText(QStringLiteral("+%1").arg(code));
    UserDefaults::standard().setObject(code, QStringLiteral("countryCode"));
    UserDefaults::standard().synchronize();
}

// Keeps the prefix field in shape after an edit. Emptied, it gets its "+" back; at 8 characters or
// more it is cut to the first 4, so "+1234567" becomes "+123", while anything shorter stays as
// typed.
void TORegisterViewController::textFieldTextShouldChanged()
{
    QString text = m_phoneCodeTF->text();
    if (text.isEmpty()) {
        m_phoneCodeTF->setText(QStringLiteral("+"));
        return;
    }
    if (text.size() >= 8) {
        text = text.left(4);
        m_phoneCodeTF->setText(text);
    }
    // The first character is taken to be the "+" and dropped, so "+86" is looked up as "86". A
    // code that is not listed, perhaps only half typed, leaves the title as it was.
    const QString name = TOCountryGroupModel::searchDataFromDataSourceWithPhoneCode(text.mid(1));
    if (!name.isEmpty())
        m_countryAreaBtn->setTitle(
            QStringLiteral("  %1   %2").arg(AppLocalizedString(QStringLiteral("国家/地区")), name));
}

void TORegisterViewController::imageTouchViewDidSelected(ImageTouchView*)
{
    Responder::endEditing(view(), true);
    // The order of the last two titles matters: actionSheetClickedButtonAtIndex takes the first as
    // the camera and the second as the photo library.
    auto* sheet = new ActionSheet(QString(), this, AppLocalizedString(QStringLiteral("取消")), QString(),
                                  {AppLocalizedString(QStringLiteral("拍照")),
                                   AppLocalizedString(QStringLiteral("从相册中选择"))});
    sheet->showInView(view());
}

void TORegisterViewController::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int buttonIndex)
{
    if (buttonIndex == sheet.cancelButtonIndex() || buttonIndex < 0)
        return;
    // Counting from the first of the other buttons keeps the choice independent of where cancel
    // sits: if they start at index 1, button 2 gives choice 1, the photo library.
    const int choice = buttonIndex - sheet.firstOtherButtonIndex();
    if (choice != 0 && choice != 1)
        return;
    const auto source = choice == 0 ? ImagePickerController::SourceType::Camera : ImagePickerController::SourceType::PhotoLibrary;
    if (!ImagePickerController::isSourceTypeAvailable(source)) {
        auto* alert = new AlertView(AppLocalizedString(QStringLiteral("温馨提示")),
                                    AppLocalizedString(QStringLiteral("相机不可用")), nullptr,
                                    AppLocalizedString(QStringLiteral("确定")), {});
        alert->show();
        return;
    }
    auto* picker = new TOImagePickerViewController(source);
    picker->setAllowsEditing(true);
    QPointer<TORegisterViewController> self(this);
    QPointer<TOImagePickerViewController> shown(picker);
    // The picker is closed whatever the flag says; an upload follows only for flag 1 with a real
    // image. Both pointers are weak, so the block does no harm when either object has gone before
    // it runs.
    picker->tOImagePickerBlock([self, shown](int flag, const QImage& image) {
        if (shown)
            shown->dismissViewController(true);
        if (self && flag == 1 && !image.isNull())
            self->upLoadHeadImage(image);
    });
    presentViewController(picker, true);
}

// The new picture is shown only after the upload has succeeded, together with storing its URL. A
// failure changes neither, so the picture on the screen stays in step with the URL that
// registerAccount sends.
void TORegisterViewController::upLoadHeadImage(const QImage& image)
{
    QPointer<TORegisterViewController> self(this);
    TOBusinessManager::upLoadImageWithImage(image, [self, image](int result, const QVariant& info) {
        if (!self)
            return;
        // The URL is the first entry of the returned list. value(0) on an empty list gives an
        // invalid QVariant instead of failing an assertion, and an empty URL counts as a failed
        // upload even with result 1.
        const QString url = Values::string(info.toList().value(0));
        if (result != 1 || url.isEmpty()) {
            self->showText(QStringLiteral("上传头像失败"));
            return;
        }
        if (self->m_headImgView)
            self->m_headImgView->setImage(image);
        self->m_headImgUpLoadUrl = url;
    });
}

// The checks stop at the first one that fails and show just its text, so their order decides which
// message the user sees when several things are missing.
void TORegisterViewController::tapRegisterBtn()
{
    if (!m_selectBtn->isSelected()) {
        showText(QStringLiteral("同意用户注册协议方可进行注册"));
        return;
    }
    if (m_nameTF->text().isEmpty()) {
        showText(QStringLiteral("请填写昵称"));
        return;
    }
    if (m_phoneTF->text().isEmpty()) {
        showText(QStringLiteral("手机号码不能为空"));
        return;
    }
    if (m_codeTF->text().isEmpty()) {
        showText(QStringLiteral("请输入您收到的手机验证码"));
        return;
    }
    if (m_pwdTF->text().isEmpty()) {
        showText(QStringLiteral("密码不能为空"));
        return;
    }
    const QString referrer = m_referralTF->text();
    // The referrer is optional: an empty field registers at once. A filled one has to be found
    // first and then confirmed in the panel, so this handler never registers by itself in that
    // case.
    if (referrer.isEmpty()) {
        registerAccount();
        return;
    }
    QPointer<TORegisterViewController> self(this);
    TOContactsManager::queryUserWithdestId(referrer, [self](int result, const QVariant& data) {
        if (!self)
            return;
        // Only a map can be turned into a contact, so a successful reply of another type is
        // treated like an ID that was not found.
        if (result != 1 || data.typeId() != QMetaType::QVariantMap) {
            self->showText(QStringLiteral("未查到推荐人id"));
            return;
        }
        const auto contact = TOContactsModel::initWithDic(data.toMap());
        const QString title = AppLocalizedString(QStringLiteral("推荐人"));
        // An earlier panel may still be up if register was tapped twice; taking it down first
        // keeps a single panel on the screen.
        if (self->m_showReferralInfoView)
            self->m_showReferralInfoView->removeFromSuperview();
        self->m_showReferralInfoView = new TOShowReferralInfoView;
        self->m_showReferralInfoView->setDelegate(self);
        // The lines read like "推荐人ID:123". When no contact could be made from the map, the part
        // after each colon stays empty.
        self->m_showReferralInfoView->setNameText(
            QStringLiteral("%1:%2").arg(title, contact ? contact->realName : QString()),
            QStringLiteral("%1ID:%2").arg(title, contact ? contact->contactId : QString()),
            QStringLiteral("%1%2:%3").arg(title, AppLocalizedString(QStringLiteral("手机号")),
                                          contact ? contact->mobile : QString()));
        self->m_showReferralInfoView->showInView(self->view());
    });
}

// The user's consent to the referrer shown in the panel. It goes straight on to the request and
// does not repeat the checks that tapRegisterBtn made before the panel appeared.
void TORegisterViewController::sureReferralInfoBtn()
{
    if (m_showReferralInfoView)
        m_showReferralInfoView->removeFromSuperview();
    registerAccount();
}

void TORegisterViewController::registerAccount()
{
    // The picture is optional; without an uploaded one a null QString goes out as its URL. The
    // referrer is handled the other way round: a null text is sent as an empty string.
    const QString headUrl = m_headImgUpLoadUrl.isEmpty() ? QString() : m_headImgUpLoadUrl;
    // The success branch reads the text fields again in saveUserDefault, so it needs the screen
    // itself and not just copies of the values sent.
    Retained self(this);
    TOAboutLoginManager::userRegisterWithMobile(
        m_phoneCodeTF->text() + m_phoneTF->text(), m_pwdTF->text(), m_codeTF->text(), headUrl, m_nameTF->text(),
        m_referralTF->text().isNull() ? QStringLiteral("") : m_referralTF->text(),
        [self](int result, const QVariant&) {
            if (!self)
                return;
            // A refusal or failure says nothing; the user may tap register again.
            if (result != 1)
                return;
            self->showText(QStringLiteral("注册成功"));
            self->saveUserDefault();
            // The user may leave by hand before the delay is over. Only a weak pointer waits for
            // it, so the late call then finds null and pops nothing.
            QPointer<TORegisterViewController> screen = self.get();
            Dispatch::after(kCloseDelayMs, [screen] {
                if (screen)
                    screen->popViewController();
            }, self.get());
        });
}

void TORegisterViewController::saveUserDefault()
{
    UserDefaults& defaults = UserDefaults::standard();
    const auto store = [&defaults](const QString& key, const QString& value) {
        // An empty value removes the key instead of storing "", so that the sign-in form finds
        // nothing saved and falls back to its own defaults, "中国" and 86.
        if (value.isEmpty())
            defaults.removeObjectForKey(key);
        else
            defaults.setObject(value, key);
    };
    // The title still being the initial one means that no country was picked, and the defaults are
    // written out. The name is stored untranslated, because the sign-in form translates it when it
    // builds its title.
    if (m_countryAreaBtn->title() == initialCountryTitle()) {
        store(QStringLiteral("USERLogin_countryName"), QStringLiteral("中国"));
        store(QStringLiteral("USERLogin_phoneCode"), QStringLiteral("86"));
    } else {
        store(QStringLiteral("USERLogin_countryName"), m_countryNameStr);
        store(QStringLiteral("USERLogin_phoneCode"), m_phoneCodeStr);
    }
    // Stored without the prefix, since TOLoginView::clickToSure puts the saved code in front of
    // the number itself.
    defaults.setObject(m_phoneTF->text(), QStringLiteral("USERLogin_phoneNumber"));
    defaults.setObject(m_pwdTF->text(), QStringLiteral("USERLogin_phonePwd"));
    defaults.synchronize();
    // Posted last, after the values are written, so that an observer reading UserDefaults already
    // finds the new login.
    NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_REFRESH_REGISTERSUCCESS"));
}
