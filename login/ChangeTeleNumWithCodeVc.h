/*
 * Declares the form for entering a new phone number with an SMS code. It exposes its widgets
 * through getters and leaves the state of the countdown to SmsCountdownLabel, so that Seconds and
 * CountDownTimer only pass on what the label reports.
 */
#pragma once

#include "login/SmsCountdownLabel.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "app/BaseViewController.h"
#include "platform/foundation/NotificationCenter.h"

#include <QPointer>

#include <functional>

class Timer;

// A new phone number for the signed-in account: country, number, SMS code (with a 60-second
// countdown) and "确定", which has no action: the account keeps its number.
class ChangeTeleNumWithCodeVc : public BaseViewController {
    Q_OBJECT
public:
    explicit ChangeTeleNumWithCodeVc(QObject* parent = nullptr);
    ~ChangeTeleNumWithCodeVc() override;

    [[nodiscard]] QString teleNum() const { return m_teleNum; }
    void setTeleNum(const QString& teleNum) { m_teleNum = teleNum; }
    [[nodiscard]] QString distric() const { return m_distric; }
    // Has to be called before the view loads to be seen: the label copies this text when it is
    // created.
    void setDistric(const QString& distric) { m_distric = distric; }

    // This and the other widget getters return null until viewDidLoad has built the form.
    [[nodiscard]] Label* chooseDistricL() const { return m_chooseDistricL; }
    [[nodiscard]] Label* teleArrowL() const { return m_teleArrowL; }
    [[nodiscard]] TextField* teleTextF() const { return m_teleTextF; }
    [[nodiscard]] TextField* validateTextF() const { return m_validateTextF; }
    [[nodiscard]] Button* getVerificationCodeBt() const { return m_getVerificationCodeBt; }
    [[nodiscard]] SmsCountdownLabel* countDownLable() const { return m_countDownLable; }
    [[nodiscard]] Button* nextBtn() const { return m_nextBtn; }
    [[nodiscard]] QString PhoneNumber() const { return m_phoneNumber; }
    [[nodiscard]] int Seconds() const;
    // Null before the view is loaded; otherwise the timer that the countdown label reports.
    [[nodiscard]] Timer* CountDownTimer() const;

    void viewDidLoad() override;
    void reloadContentView(const Notification& notification);
    void chooseDistrictap();
    void getVerficationCode();
    void CountDown(int seconds);
    void timeFireMethod();
    void textFieldDidChange(TextField* field);
    void nextClick();

private:

    QString m_teleNum;
    QString m_distric;
    // The widgets belong to their parent views. These guarded pointers only watch them and turn
    // null if a widget is destroyed first.
    QPointer<Label> m_chooseDistricL;
    QPointer<Label> m_teleArrowL;
    QPointer<TextField> m_teleTextF;
    QPointer<TextField> m_validateTextF;
    QPointer<Button> m_getVerificationCodeBt;
    QPointer<SmsCountdownLabel> m_countDownLable;
    QPointer<Button> m_nextBtn;
    // The last number that reached the full length, and the one sent with a code request.
    QString m_phoneNumber;
};
