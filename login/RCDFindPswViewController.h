/*
 * Declares the screen controller for resetting a password by SMS code. Input reaches it by two
 * routes: the text field and image view delegates it implements, and plain methods for edits,
 * taps, countdown ticks and keyboard notifications. The widgets are held through guarded pointers,
 * and the accessors hand them out without giving up or granting ownership. The phone number is the
 * one piece of entered text kept as a value of its own.
 */
#pragma once

#include "login/RCUnderlineTextField.h"
#include "login/SmsCountdownLabel.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "app/BaseViewController.h"
#include "login/RCAnimatedImagesView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/text/TextField.h"

#include <QPointer>

// A forward declaration is enough here because the header only names Timer as a pointer return
// type; code that uses the result needs the full type.
class Timer;

// A one-page password reset: user name, phone number, SMS code and one new password; a
// success returns to the root of the navigation stack.
class RCDFindPswViewController : public BaseViewController,
                                 public TextFieldDelegate,
                                 public RCAnimatedImagesViewDelegate {
    Q_OBJECT
public:
    // Tags identify the input fields to fieldText(), so each must stay unique. The values are not
    // contiguous (1003 is skipped), so don't loop over them as a range.
    static constexpr int kPhoneTag = 1000;
    static constexpr int kPasswordTag = 1001;
    static constexpr int kUserNameTag = 1002;
    static constexpr int kCodeTag = 1004;

    explicit RCDFindPswViewController(QObject* parent = nullptr);
    ~RCDFindPswViewController() override;

    // The animated background; none unless the opener sets one.
    [[nodiscard]] RCAnimatedImagesView* animatedImagesView() const { return m_animatedImagesView; }
    void setAnimatedImagesView(RCAnimatedImagesView* view);

    [[nodiscard]] QWidget* headBackground() const { return m_headBackground; }
    [[nodiscard]] ImageView* rongLogo() const { return m_rongLogo; }
    [[nodiscard]] QWidget* inputBackground() const { return m_inputBackground; }
    [[nodiscard]] Label* licenseLb() const { return m_licenseLb; }
    [[nodiscard]] Label* errorMsgLb() const { return m_errorMsgLb; }
    [[nodiscard]] Button* getVerificationCodeBt() const { return m_getVerificationCodeBt; }
    [[nodiscard]] SmsCountdownLabel* countDownLable() const { return m_countDownLable; }
    [[nodiscard]] Button* loginButton() const { return m_loginButton; }
    [[nodiscard]] QString PhoneNumber() const { return m_phoneNumber; }
    [[nodiscard]] int Seconds() const;
    [[nodiscard]] Timer* CountDownTimer() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void viewDidDisappear(bool animated) override;

    quint64 animatedImagesNumberOfImages(RCAnimatedImagesView& view) override;
    QImage animatedImagesView(RCAnimatedImagesView& view, quint64 index) override;

    // Unlike the two methods after it, this is no override of a delegate method, so it runs only
    // where something calls or connects it explicitly.
    void textFieldDidChange(TextField* field);
    bool textFieldShouldReturn(TextField& field) override;
    bool textFieldShouldEndEditing(TextField& field) override;
    void touchesBegan(const QList<Touch>& touches) override;

    void getVerficationCode();
    void CountDown(int seconds);
    void timeFireMethod();
    void btnDoneClicked(Button* sender);
    // The first failing rule's message goes to the error line; true when all pass.
    bool checkContent();
    void loginPageEvent();
    void forgetPswEvent();
    void keyboardWillShow(const Notification& notification);
    void keyboardWillHide(const Notification& notification);

private:
    [[nodiscard]] QString fieldText(int tag) const;

    // QPointer does not own its target and turns null once that object is deleted. The same holds
    // for the widget members below, so their accessors can return null and callers must check.
    QPointer<RCAnimatedImagesView> m_animatedImagesView;
    // Where the page rests while the keyboard is down.
    double m_restY = 0;
    bool m_raised = false;
    QPointer<QWidget> m_headBackground;
    QPointer<ImageView> m_rongLogo;
    QPointer<QWidget> m_inputBackground;
    QPointer<Label> m_licenseLb;
    QPointer<Label> m_errorMsgLb;
    QPointer<Button> m_getVerificationCodeBt;
    QPointer<SmsCountdownLabel> m_countDownLable;
    QPointer<RCUnderlineTextField> m_userNameTextField;
    QPointer<RCUnderlineTextField> m_verificationCodeField;
    QPointer<RCUnderlineTextField> m_passwordTextField;
    QPointer<RCUnderlineTextField> m_rePasswordTextField;
    QPointer<Button> m_loginButton;
    QString m_phoneNumber;
};
