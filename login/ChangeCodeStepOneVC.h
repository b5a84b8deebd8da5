#pragma once

#include "login/RCUnderlineTextField.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "app/BaseViewController.h"

#include <QPointer>
#include <QVariant>


// First step of the password reset: the user types the account's user name; the server
// answers with the phone number bound to it and the SMS step opens.
class ChangeCodeStepOneVC : public BaseViewController {
    Q_OBJECT
public:
    explicit ChangeCodeStepOneVC(QObject* parent = nullptr);

    // The navigation title; set by the opener before the screen loads.
    [[nodiscard]] QString naviTitle() const { return m_naviTitle; }
    void setNaviTitle(const QString& title) { m_naviTitle = title; }
    [[nodiscard]] QString phone() const { return m_phone; }

    [[nodiscard]] RCUnderlineTextField* userNameTextField() const { return m_userNameTextField; }
    [[nodiscard]] ImageView* okImageV() const { return m_okImageV; }
    [[nodiscard]] Button* nextBtn() const { return m_nextBtn; }

    void viewDidLoad() override;
    void addsubViews();
    void textfieldDidChanges();
    void nextClick();

    // Whether a reply's data can serve the SMS step: a number of at least seven characters.
    [[nodiscard]] static bool isUsablePhone(const QVariant& data);

private:
    void accountChecked(const QVariant& reply);

    QString m_naviTitle;
    QString m_phone;
    QPointer<RCUnderlineTextField> m_userNameTextField;
    QPointer<ImageView> m_okImageV;
    QPointer<Button> m_nextBtn;
};
