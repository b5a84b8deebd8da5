#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"
#include "app/BaseViewController.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/text/TextField.h"

#include <QPointer>

#include <functional>


// Changing the account's phone number on one page: phone code, number and SMS code fields,
// whose buttons only check what was typed; the account keeps its number.
class TOChangePhoneViewController : public BaseViewController, public TextFieldDelegate {
    Q_OBJECT
public:
    explicit TOChangePhoneViewController(QObject* parent = nullptr);

    [[nodiscard]] QString phoneStr() const { return m_phoneStr; }
    void setPhoneStr(const QString& phone) { m_phoneStr = phone; }
    // Kept for an opener; the screen never calls it, as it changes no number.
    void setPhoneBlock(std::function<void(const QString& phone)> block) { m_phoneBlock = std::move(block); }
    [[nodiscard]] const std::function<void(const QString& phone)>& phoneBlock() const { return m_phoneBlock; }

    [[nodiscard]] TextField* phoneTextField() const { return m_phoneTextField; }
    [[nodiscard]] TextField* codeTextField() const { return m_codeTextField; }
    [[nodiscard]] Button* codeButton() const { return m_codeButton; }
    [[nodiscard]] Button* sureButton() const { return m_sureButton; }
    [[nodiscard]] QWidget* leftView() const { return m_leftView; }
    [[nodiscard]] Label* phoneCodeLabel() const { return m_phoneCodeLabel; }
    [[nodiscard]] qint64 seconds() const { return m_seconds; }
    [[nodiscard]] bool timerIsRun() const { return m_timerIsRun; }

    void viewDidLoad() override;
    void customNavigationBar();
    void setSubViewsInSelfView();
    void leftViewOnTap();
    void codeButtonOnClick();
    void sureButtonOnClick();
    bool textFieldShouldReturn(TextField& field) override;
    void touchesEnded(const QList<Touch>& touches) override;
    // The resend countdown of the code button (60 s, one immediate tick); no action starts it.
    void startTime();

    static constexpr double kNoticeSeconds = 0.8;

private:
    void timerTick();
    // "请输入手机号码" for an empty number, "请输入正确的手机号" for a malformed one; true otherwise.
    bool checkNumber(const QString& number);

    QString m_phoneStr;
    std::function<void(const QString&)> m_phoneBlock;
    QPointer<TextField> m_phoneTextField;
    QPointer<TextField> m_codeTextField;
    QPointer<Button> m_codeButton;
    QPointer<Button> m_sureButton;
    QPointer<QWidget> m_leftView;
    QPointer<Label> m_phoneCodeLabel;
    QPointer<Timer> m_timer;
    qint64 m_seconds = 60;
    bool m_timerIsRun = false;
};
