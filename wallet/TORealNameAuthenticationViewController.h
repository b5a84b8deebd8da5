#pragma once

#include "login/TOGetCodeButton.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/text/TextField.h"

#include "app/BaseViewController.h"

#include <QPointer>


// "实名认证": the current user's phone number with its country code, an SMS code, the name and
// the resident identity number, submitted for review; a success marks the user's "isAuth".
// The identity number is sent and never logged or stored here.
class TORealNameAuthenticationViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit TORealNameAuthenticationViewController(QObject* parent = nullptr);

    void creatUI() override;
    void tapCountryDistanceBtn(Button* sender);
    void textFieldTextShouldChanged(TextField* field);
    void tapGetCodeBtn(Button* sender);
    void tapCompletBtn(Button* sender);
    // The full check of an 18-character resident identity number with its check character.
    [[nodiscard]] static bool judgeIdentityStringValid(const QString& text);

    [[nodiscard]] Button* chooseCountryBtn() const { return m_chooseCountryBtn; }
    [[nodiscard]] TextField* phoneCodeTF() const { return m_phoneCodeTF; }
    [[nodiscard]] TextField* phoneTF() const { return m_phoneTF; }
    [[nodiscard]] TOGetCodeButton* getCodeBtn() const { return m_getCodeBtn; }
    [[nodiscard]] TextField* codeTF() const { return m_codeTF; }
    [[nodiscard]] TextField* nameTF() const { return m_nameTF; }
    [[nodiscard]] TextField* idcardTF() const { return m_idcardTF; }
    [[nodiscard]] Button* completBtn() const { return m_completBtn; }

private:
    // "请输入手机号码" for an empty phone, "手机号码格式有误" for a malformed one; true otherwise.
    bool checkPhone(const QString& phone);

    QPointer<Button> m_chooseCountryBtn;
    QPointer<TextField> m_phoneCodeTF;
    QPointer<TextField> m_phoneTF;
    QPointer<TOGetCodeButton> m_getCodeBtn;
    QPointer<TextField> m_codeTF;
    QPointer<TextField> m_nameTF;
    QPointer<TextField> m_idcardTF;
    QPointer<Button> m_completBtn;
};
