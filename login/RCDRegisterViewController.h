#pragma once

#include "app/BaseViewController.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/text/TextField.h"

#include <QPointer>
#include <QVariant>

#include "login/RCUnderlineTextField.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"

// The registration screen: user name, phone number, SMS code and password, the agreement
// box, the get-code button with its 60-second countdown label, and the register button.
// On success it stores the new login, shows "注册成功" and goes back to the login screen;
// it does not sign in. Fields are found by tag: 1000 phone, 1001 password, 1002 user name,
// 1004 SMS code (the member names are the historical ones).
class RCDRegisterViewController : public BaseViewController, public TextFieldDelegate {
    Q_OBJECT
public:
    static constexpr int kPhoneTag = 1000;
    static constexpr int kPasswordTag = 1001;
    static constexpr int kUserNameTag = 1002;
    static constexpr int kCodeTag = 1004;
    static constexpr int kCountDownStart = 60;

    explicit RCDRegisterViewController(QObject* parent = nullptr);
    ~RCDRegisterViewController() override;

    void viewDidLoad() override;
    void touchesBegan(const QList<Touch>& touches) override;

    void textFieldDidChange(TextField* textField);
    void confirmProtocolBtnClick(Button* sender);
    void getVerficationCode();
    void CountDown(int seconds);
    void timeFireMethod();
    void btnDoneClicked(Button* sender);
    [[nodiscard]] bool checkContent();
    void saveUserDefault();
    void toLogBtn();
    void keyboardWillShow(const QVariantMap& userInfo);
    void keyboardWillHide(const QVariantMap& userInfo);

    // True when the whole text matches the pattern.
    [[nodiscard]] static bool baseCheckForRegEx(const QString& pattern, const QString& text);

    // TextFieldDelegate
    bool textFieldShouldEndEditing(TextField& field) override;
    bool textFieldShouldReturn(TextField& field) override;

    // Views, by their historical names.
    [[nodiscard]] RCUnderlineTextField* rePasswordTextField() const { return m_rePasswordTextField; }
    [[nodiscard]] RCUnderlineTextField* userNameTextField() const { return m_userNameTextField; }
    [[nodiscard]] RCUnderlineTextField* verificationCodeField() const { return m_verificationCodeField; }
    [[nodiscard]] RCUnderlineTextField* passwordTextField() const { return m_passwordTextField; }
    [[nodiscard]] Button* getVerificationCodeBt() const { return m_getVerificationCodeBt; }
    [[nodiscard]] Label* countDownLable() const { return m_countDownLable; }
    [[nodiscard]] Button* loginButton() const { return m_loginButton; }
    [[nodiscard]] Button* confirmProtocolBtn() const { return m_confirmProtocolBtn; }
    [[nodiscard]] Button* toreadProtocolBtn() const { return m_toreadProtocolBtn; }
    [[nodiscard]] QString PhoneNumber() const { return m_phoneNumber; }
    [[nodiscard]] int Seconds() const { return m_seconds; }
    [[nodiscard]] Timer* CountDownTimer() const { return m_countDownTimer; }
    [[nodiscard]] bool isCountingDown() const { return m_countDownTimer && m_countDownTimer->isValid(); }
    // Registrations sent and not answered yet.
    [[nodiscard]] bool isRegistering() const { return m_registrations > 0; }

    static inline const QString kRegisterSuccessNotification = QStringLiteral("NOTIFICATION_REFRESH_REGISTERSUCCESS");

private:
    void buildViews();
    void applyRegisterButtonRule();
    void setGetCodeButtonState(const QString& phone);
    void stopCountDown();
    [[nodiscard]] QString fieldText(int tag) const;

    QPointer<RCUnderlineTextField> m_rePasswordTextField;
    QPointer<RCUnderlineTextField> m_userNameTextField;
    QPointer<RCUnderlineTextField> m_verificationCodeField;
    QPointer<RCUnderlineTextField> m_passwordTextField;
    QPointer<Button> m_getVerificationCodeBt;
    QPointer<Label> m_countDownLable;
    QPointer<Button> m_loginButton;
    QPointer<Button> m_confirmProtocolBtn;
    QPointer<Button> m_toreadProtocolBtn;
    QString m_phoneNumber;
    int m_seconds = 0;
    QPointer<Timer> m_countDownTimer;
    bool m_protocolTicked = false;
    int m_registrations = 0;
    bool m_keyboardMoved = false;
    double m_restY = 0;
};
