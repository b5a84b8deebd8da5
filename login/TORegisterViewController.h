/*
 * Holds the widgets and chosen values of a sign-up form and takes in its taps, scrolling, avatar
 * choice and confirmations. The controller implements the delegate interfaces itself, so callbacks
 * from the avatar view, action sheet, referrer popup and scroll view arrive as overrides beside
 * the tap methods. Widgets are kept in QPointers, while the avatar address, country name and phone
 * code are plain strings that do not depend on a widget staying alive. BaseViewController has to
 * stay first in the base list, because moc expects the QObject base there.
 */
#pragma once

#include "login/TOGetCodeButton.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/text/TextField.h"
#include "app/BaseViewController.h"
#include "app/ImageTouchView.h"
#include "login/TOShowReferralInfoView.h"
#include "platform/ui/overlays/ActionSheet.h"
#include "platform/ui/lists/ScrollViewDelegate.h"

#include <QPointer>


// Registration with a nickname, a country code and phone number, an SMS code, a password, an
// optional referrer id and an optional avatar, after ticking the agreement box.
class TORegisterViewController : public BaseViewController,
                                 public ImageTouchViewDelegate,
                                 public ActionSheetDelegate,
                                 public TOShowReferralInfoViewDelegate,
                                 public ScrollViewDelegate {
    Q_OBJECT
public:
    explicit TORegisterViewController(QObject* parent = nullptr);

    // The widget getters unwrap a QPointer: they give null before the widget is made and again
    // once it is destroyed, so test the result before using it.
    [[nodiscard]] ScrollView* registScrollView() const { return m_registScrollView; }
    [[nodiscard]] ImageTouchView* headImgView() const { return m_headImgView; }
    [[nodiscard]] TextField* nameTF() const { return m_nameTF; }
    [[nodiscard]] Button* countryAreaBtn() const { return m_countryAreaBtn; }
    [[nodiscard]] TextField* phoneCodeTF() const { return m_phoneCodeTF; }
    [[nodiscard]] TextField* phoneTF() const { return m_phoneTF; }
    [[nodiscard]] TextField* codeTF() const { return m_codeTF; }
    [[nodiscard]] TOGetCodeButton* getCodeBtn() const { return m_getCodeBtn; }
    [[nodiscard]] TextField* pwdTF() const { return m_pwdTF; }
    [[nodiscard]] TextField* referralTF() const { return m_referralTF; }
    [[nodiscard]] Button* selectBtn() const { return m_selectBtn; }
    [[nodiscard]] Button* agreeMentBtn() const { return m_agreeMentBtn; }
    [[nodiscard]] Button* registerBtn() const { return m_registerBtn; }
    [[nodiscard]] QString headImgUpLoadUrl() const { return m_headImgUpLoadUrl; }
    [[nodiscard]] QString countryNameStr() const { return m_countryNameStr; }
    [[nodiscard]] QString phoneCodeStr() const { return m_phoneCodeStr; }
    [[nodiscard]] TOShowReferralInfoView* showReferralInfoView() const { return m_showReferralInfoView; }

    void viewDidLoad() override;
    void creatUI() override;
    void viewDidAppear(bool animated) override;
    void scrollViewDidScroll(ScrollView* scrollView) override;

    void tapSelectBtn(Button* sender);
    void tapRegisterProtocolBtn();
    void tapGetCodeBtn();
    void tapCountryDistanceBtn();
    void textFieldTextShouldChanged();
    void imageTouchViewDidSelected(ImageTouchView* view) override;
    void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int buttonIndex) override;
    void tapRegisterBtn();
    // Uploads the picked avatar; it is shown and its address kept once the server took it.
    void upLoadHeadImage(const QImage& image);
    // Reached from the popup's confirm button through its delegate. The popup does not close
    // itself on confirm, so it stays on screen until its removeFromSuperview is called.
    void sureReferralInfoBtn() override;
    void saveUserDefault();

    // The address of the registration agreement page (setting "register/agreementUrl").
    [[nodiscard]] static QString agreementUrl();

private:
    void registerAccount();
    void chooseCountry(const QString& name, const QString& code);
    [[nodiscard]] QString initialCountryTitle() const;

    // QPointer does not own its widget: these fields never delete anything, they only turn null
    // when the widget goes.
    QPointer<ScrollView> m_registScrollView;
    QPointer<ImageTouchView> m_headImgView;
    QPointer<TextField> m_nameTF;
    QPointer<Button> m_countryAreaBtn;
    QPointer<TextField> m_phoneCodeTF;
    QPointer<TextField> m_phoneTF;
    QPointer<TextField> m_codeTF;
    QPointer<TOGetCodeButton> m_getCodeBtn;
    QPointer<TextField> m_pwdTF;
    QPointer<TextField> m_referralTF;
    QPointer<Button> m_selectBtn;
    QPointer<Button> m_agreeMentBtn;
    QPointer<Button> m_registerBtn;
    QString m_headImgUpLoadUrl;
    QString m_countryNameStr;
    QString m_phoneCodeStr;
    // The popup deletes itself with a delay, so shortly after its removal this can still point at
    // a hidden popup without a parent; non-null does not mean visible.
    QPointer<TOShowReferralInfoView> m_showReferralInfoView;
};
