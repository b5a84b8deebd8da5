#pragma once

#include "login/RCUnderlineTextField.h"
#include "login/SmsCountdownLabel.h"
#include "platform/ui/controls/Button.h"
#include "login/BRBindingSuccessViewController.h"
#include "login/BRDismissingAnimator.h"
#include "login/BRPresentingAnimator.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/controllers/ViewController.h"

#include <QPointer>

#include <functional>

class Label;
class Timer;

// Binds a phone number to an account that signed in without one: number, SMS code, submit;
// a card then leads into the main interface. The back button signs out; swiping back returns
// to the login page as it is.
class BRBindingPhoneNumberViewController : public ViewController, public TextFieldDelegate {
    Q_OBJECT
public:
    explicit BRBindingPhoneNumberViewController(QObject* parent = nullptr);
    ~BRBindingPhoneNumberViewController() override;

    [[nodiscard]] RCUnderlineTextField* teleNumTextField() const { return m_teleNumTextField; }
    [[nodiscard]] RCUnderlineTextField* validateNumTextField() const { return m_validateNumTextField; }
    [[nodiscard]] Button* getValidataNumBtn() const { return m_getValidataNumBtn; }
    [[nodiscard]] SmsCountdownLabel* countDownLable() const { return m_countDownLable; }
    [[nodiscard]] Button* nextBtn() const { return m_nextBtn; }
    [[nodiscard]] Timer* CountDownTimer() const;
    [[nodiscard]] int Seconds() const;
    // The card on show, if any.
    [[nodiscard]] BRBindingSuccessViewController* successCard() const { return m_card; }

    void viewDidLoad() override;
    void makeUI();
    void touchesBegan(const QList<Touch>& touches) override;
    bool textFieldShouldReturn(TextField& field) override;
    void textfieldDidChanges();
    void getValidata();
    void CountDown(int seconds);
    void timeFireMethod();
    void nextClick();
    void onBack();

    // Transitions of the card (this screen is its transitioning delegate).
    [[nodiscard]] BRPresentingAnimator animationControllerForPresentedController() const;
    [[nodiscard]] BRDismissingAnimator animationControllerForDismissedController() const;
    void presentSuccessCard();
    void dismissSuccessCard(std::function<void()> completion);

private:
    void bindingFinished(int result);

    QPointer<RCUnderlineTextField> m_teleNumTextField;
    QPointer<RCUnderlineTextField> m_validateNumTextField;
    QPointer<Button> m_getValidataNumBtn;
    QPointer<SmsCountdownLabel> m_countDownLable;
    QPointer<Button> m_nextBtn;
    QPointer<BRBindingSuccessViewController> m_card;
    QPointer<QWidget> m_cardContainer;
};
