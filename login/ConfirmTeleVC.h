#pragma once

#include "login/RCUnderlineTextField.h"
#include "login/SmsCountdownLabel.h"
#include "platform/ui/controls/Button.h"
#include "app/BaseViewController.h"
#include "platform/ui/text/TextField.h"

#include <QPointer>

class Label;
class Timer;

// Second step of the password reset: shows the bound number masked, sends an SMS code to it
// on request (then counts 60 seconds) and takes the code on to the new-password step.
class ConfirmTeleVC : public BaseViewController, public TextFieldDelegate {
    Q_OBJECT
public:
    explicit ConfirmTeleVC(QObject* parent = nullptr);

    [[nodiscard]] QString phone() const { return m_phone; }
    void setPhone(const QString& phone) { m_phone = phone; }
    [[nodiscard]] QString userName() const { return m_userName; }
    void setUserName(const QString& userName) { m_userName = userName; }

    [[nodiscard]] RCUnderlineTextField* validateNumTextField() const { return m_validateNumTextField; }
    [[nodiscard]] Button* getValidataNumBtn() const { return m_getValidataNumBtn; }
    [[nodiscard]] SmsCountdownLabel* countDownLable() const { return m_countDownLable; }
    [[nodiscard]] Button* nextBtn() const { return m_nextBtn; }
    [[nodiscard]] Timer* CountDownTimer() const;
    [[nodiscard]] int Seconds() const;

    // "%@****%@": the first three characters and those from the eighth on.
    [[nodiscard]] static QString maskedPhone(const QString& phone);

    void viewDidLoad() override;
    void textfieldDidChanges();
    bool textFieldShouldReturn(TextField& field) override;
    void getValidata();
    void CountDown(int seconds);
    void timeFireMethod();
    void nextClick();

private:
    QString m_phone;
    QString m_userName;
    QPointer<RCUnderlineTextField> m_validateNumTextField;
    QPointer<Button> m_getValidataNumBtn;
    QPointer<SmsCountdownLabel> m_countDownLable;
    QPointer<Button> m_nextBtn;
};
