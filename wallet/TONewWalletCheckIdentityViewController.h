#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/TextField.h"
#include "login/TOGetCodeButton.h"

#include "app/BaseViewController.h"

#include <QDateTime>
#include <QPointer>


// "身份验证": the country code and phone number, an SMS code requested from the server and
// compared here with the code the server returned, for at most 15 minutes; then the
// new-pay-password screen. The stored check (user default "NewWalletCheckCode") keeps the
// calling code with the phone, a salted hash of the code and the time; never the code.
class TONewWalletCheckIdentityViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit TONewWalletCheckIdentityViewController(QObject* parent = nullptr);

    void creatUI() override;
    void tapCountryDistanceBtn(Button* sender);
    void tapGetCodeBtn(Button* sender);
    void tapNextButton(Button* sender);
    void textFieldTextShouldChanged(TextField* field);

    [[nodiscard]] Button* chooseCountryBtn() const { return m_chooseCountryBtn; }
    [[nodiscard]] TextField* phoneCodeTF() const { return m_phoneCodeTF; }
    [[nodiscard]] TextField* phoneTF() const { return m_phoneTF; }
    [[nodiscard]] TextField* codeTF() const { return m_codeTF; }
    [[nodiscard]] TOGetCodeButton* getCodeButton() const { return m_getCodeButton; }
    [[nodiscard]] Button* nextButton() const { return m_nextButton; }

    static const QString kCheckKey;
    // The stored check of a code sent to phone (calling code with its "+" and the number) at
    // time: "<phone>_<salt>:<sha256 hex of salt and code>_<seconds>".
    [[nodiscard]] static QString storedCheck(const QString& phone, const QString& code, qint64 seconds);
    // The first failing test's toast for the typed values against the stored check at now;
    // empty when all pass.
    [[nodiscard]] static QString failingCheck(const QString& phoneCode, const QString& phone, const QString& code,
                                              const QString& stored, qint64 nowSeconds);

private:
    QPointer<Button> m_chooseCountryBtn;
    QPointer<TextField> m_phoneCodeTF;
    QPointer<TextField> m_phoneTF;
    QPointer<TextField> m_codeTF;
    QPointer<TOGetCodeButton> m_getCodeButton;
    QPointer<Button> m_nextButton;
};
