/*
 * Declares a form controller that builds its controls in creatUI; the three accessors return null
 * until that has run.
 */
#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/TextField.h"
#include "app/BaseViewController.h"

#include <QPointer>


// The form for another account: account name and password.
class TOAddNewAccountViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit TOAddNewAccountViewController(QObject* parent = nullptr);

    [[nodiscard]] Button* sureBtn() const { return m_sureBtn; }
    [[nodiscard]] TextField* accountTF() const { return m_accountTF; }
    [[nodiscard]] TextField* pwdTF() const { return m_pwdTF; }

    void creatUI() override;

private:
    // The widgets belong to their Qt parents; these guarded pointers become null when a widget is
    // destroyed.
    QPointer<Button> m_sureBtn;
    QPointer<TextField> m_accountTF;
    QPointer<TextField> m_pwdTF;
};
