#pragma once

#include "wallet/InputView.h"

#include "app/BaseViewController.h"

#include <QPointer>


// "设置支付密码": six digits typed twice on six-box entries; when both agree (and the user
// confirms "输入正确") their MD5 goes to the server as the new pay password. On success the
// marker of a set pay password is written (user default, profile, account table), then
// "NOTIFICATION_REFRESH_SETPAYPWDSUCCESS" is posted and the screen goes back to the change
// top-up screen, or to the identity check when that is not on the stack.
class TONewCreatPayPwdViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit TONewCreatPayPwdViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    [[nodiscard]] InputView* fistInputView();
    [[nodiscard]] InputView* lastInputView();
    [[nodiscard]] QString fistInput() const { return m_fistInput; }
    [[nodiscard]] QString lastInput() const { return m_lastInput; }
    void setFistInput(const QString& text);
    void setLastInput(const QString& text);
    void switchToFirstInputMode();
    void switchToLastInputMode();
    void check();
    [[nodiscard]] bool isSending() const { return m_sending; }

    static constexpr int kSwitchDelayMs = 500;
    static constexpr int kLeaveDelayMs = 1000;

private:
    void send();

    QPointer<InputView> m_fistInputView;
    QPointer<InputView> m_lastInputView;
    QString m_fistInput;
    QString m_lastInput;
    bool m_sending = false;
};
