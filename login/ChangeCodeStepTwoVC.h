#pragma once

#include "login/RCUnderlineTextField.h"
#include "platform/ui/controls/Button.h"
#include "app/BaseViewController.h"
#include "platform/ui/text/TextField.h"

#include <QPointer>


// Last step of the password reset: the new password twice; the reset goes to the server
// with the user name, the bound number and the SMS code of the earlier steps.
class ChangeCodeStepTwoVC : public BaseViewController, public TextFieldDelegate {
    Q_OBJECT
public:
    explicit ChangeCodeStepTwoVC(QObject* parent = nullptr);

    [[nodiscard]] QString userName() const { return m_userName; }
    void setUserName(const QString& userName) { m_userName = userName; }
    [[nodiscard]] QString teleNum() const { return m_teleNum; }
    void setTeleNum(const QString& teleNum) { m_teleNum = teleNum; }
    [[nodiscard]] QString validataNum() const { return m_validataNum; }
    void setValidataNum(const QString& validataNum) { m_validataNum = validataNum; }

    [[nodiscard]] RCUnderlineTextField* codeTextF() const { return m_codeTextF; }
    [[nodiscard]] RCUnderlineTextField* confirmNewCodeTextF() const { return m_confirmNewCodeTextF; }
    [[nodiscard]] Button* confirmChangeBtn() const { return m_confirmChangeBtn; }

    void viewDidLoad() override;
    void addSubViews();
    void textfieldDidChanges();
    void nexconfirmChangeBtntClick();

private:
    void resetFinished(int result);

    QString m_userName;
    QString m_teleNum;
    QString m_validataNum;
    QPointer<RCUnderlineTextField> m_codeTextF;
    QPointer<RCUnderlineTextField> m_confirmNewCodeTextF;
    QPointer<Button> m_confirmChangeBtn;
};
