#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/TextField.h"

#include "app/BaseViewController.h"
#include "platform/foundation/ClockTimer.h"

#include <QPointer>


// A new pay password (isPayPwd) after an SMS code for the phone number. The typed code must be
// the one the server handed back for the last request (kept in memory only); the password goes
// to the server as typed, and only the marker "1" is stored on the device. In login-password
// mode the screen only checks its fields.
class TOLostPwdViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit TOLostPwdViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    void creatUI() override;

    [[nodiscard]] bool isPayPwd() const { return m_isPayPwd; }
    void setIsPayPwd(bool isPayPwd) { m_isPayPwd = isPayPwd; }
    [[nodiscard]] QString vfcode() const { return m_vfcode; }
    void setVfcode(const QString& vfcode) { m_vfcode = vfcode; }

    void tapCountryDistanceBtn(Button* sender);
    void textFieldTextShouldChanged(TextField* field);
    void tapGetCodeBtn(Button* sender);
    void tapCompleteBtn(Button* sender);
    // The number when it matches one of the carrier patterns, else a null text.
    [[nodiscard]] static QString valiMobile(const QString& mobile);

    [[nodiscard]] Button* chooseCountryBtn() const { return m_chooseCountryBtn; }
    [[nodiscard]] TextField* phoneCodeTF() const { return m_phoneCodeTF; }
    [[nodiscard]] TextField* phoneTF() const { return m_phoneTF; }
    [[nodiscard]] Button* getCodeBtn() const { return m_getCodeBtn; }
    [[nodiscard]] TextField* codeTF() const { return m_codeTF; }
    [[nodiscard]] TextField* pwdTF() const { return m_pwdTF; }
    [[nodiscard]] TextField* confirmPwdTF() const { return m_confirmPwdTF; }
    [[nodiscard]] Button* completBtn() const { return m_completBtn; }
    [[nodiscard]] int countdown() const { return m_count; }

private:
    void startCountdown();
    void countdownTick();

    bool m_isPayPwd = false;
    QString m_vfcode;
    QString m_title;
    int m_count = 0;
    QPointer<ClockTimer> m_timer;
    QPointer<Button> m_chooseCountryBtn;
    QPointer<TextField> m_phoneCodeTF;
    QPointer<TextField> m_phoneTF;
    QPointer<Button> m_getCodeBtn;
    QPointer<TextField> m_codeTF;
    QPointer<TextField> m_pwdTF;
    QPointer<TextField> m_confirmPwdTF;
    QPointer<Button> m_completBtn;
};
