#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/kernel/View.h"

#include <QPointer>
#include <QString>


// What the sign-in form tells its owner. Every notice is optional (a no-op by default).
class TOLoginViewDelegate {
public:
    virtual ~TOLoginViewDelegate() = default;
    virtual void clickToChooseCountry() {}
    virtual void clickToRegister() {}
    virtual void clickToLostPwd() {}
    // Sign-in succeeded and the login data has been saved.
    virtual void clickToSure() {}
};

// A complete sign-in form in one view: country and code, phone number, password, login
// button and links to registration and password recovery. It fills itself from the saved
// login, signs in and saves the entered login after success; everything else (country
// list, other screens, the main interface) is up to its delegate. Subviews are placed from
// the main screen's bounds, whatever the view's frame.
class TOLoginView : public View {
public:
    explicit TOLoginView(const QRectF& frame, QWidget* parent = nullptr);
    ~TOLoginView() override;

    [[nodiscard]] TOLoginViewDelegate* delegate() const;
    // Held weakly (a QObject delegate is forgotten when it is destroyed).
    void setDelegate(TOLoginViewDelegate* delegate);

    // A country choice made outside the form (name, code without "+").
    void loginViewCreatCountry(const QString& countryName, const QString& phoneCode);
    // Fills the fields again from the saved login.
    void resetView();
    void userDefaultAssignment();
    void saveUserDefault();

    // Actions.
    void clickToSure();
    void tapCountryDistanceBtn(Button* sender);
    void clickToRegister();
    void clickToLostPwd();

    [[nodiscard]] TextField* phoneNumberFiled() const { return m_phoneNumberFiled; }
    [[nodiscard]] TextField* passWordFiled() const { return m_passWordFiled; }
    [[nodiscard]] Button* countryChooseBtn() const { return m_countryChooseBtn; }
    [[nodiscard]] QWidget* activityView() const { return m_activityView; }
    [[nodiscard]] QString phoneCode() const { return m_phoneCodeStr; }
    [[nodiscard]] QString countryName() const { return m_countryNameStr; }

private:
    void build();

    QPointer<TextField> m_phoneNumberFiled;
    QPointer<TextField> m_passWordFiled;
    QPointer<Button> m_countryChooseBtn;
    QPointer<QWidget> m_activityView;
    QString m_phoneCodeStr;
    QString m_countryNameStr;
    TOLoginViewDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateGuard;
    bool m_delegateIsObject = false;
};
