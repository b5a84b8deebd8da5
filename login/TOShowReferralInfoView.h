#pragma once

#include "platform/ui/kernel/View.h"

#include <QPointer>

#include "platform/ui/controls/Button.h"
#include "platform/ui/text/Label.h"

// Told when the user confirms the referrer.
class TOShowReferralInfoViewDelegate {
public:
    virtual ~TOShowReferralInfoViewDelegate() = default;
    virtual void sureReferralInfoBtn() {}
};

// A full-screen popup asking to confirm a referrer before registering: a card titled
// "推荐信息确认" with three lines (name, user id, phone) and the buttons "取消" and "确定".
// Cancel removes it; confirm only tells the delegate, which removes it. Once removed it
// deletes itself, so callers hold it in a QPointer.
class TOShowReferralInfoView : public View {
public:
    TOShowReferralInfoView();

    void setNameText(const QString& nameText, const QString& idText, const QString& phoneText);
    // Covers the window of view, above everything in it.
    void showInView(QWidget* view);
    // The same over the key window.
    void show();
    void removeFromSuperview();

    void tapCloseBtn(QWidget* sender = nullptr);
    void tapSureBtn(QWidget* sender = nullptr);

    // Held weakly when the delegate is a QObject.
    void setDelegate(TOShowReferralInfoViewDelegate* delegate);
    [[nodiscard]] TOShowReferralInfoViewDelegate* delegate() const;

    [[nodiscard]] QWidget* showReferralInfoView() const { return m_card; }
    [[nodiscard]] Label* showInfoLabel() const { return m_showInfoLabel; }
    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] Label* idLabel() const { return m_idLabel; }
    [[nodiscard]] Label* phoneLabel() const { return m_phoneLabel; }
    [[nodiscard]] Button* cancleBtn() const { return m_cancleBtn; }
    [[nodiscard]] Button* sureBtn() const { return m_sureBtn; }

    void layoutSubviews() override;

private:
    QPointer<QWidget> m_card;
    QPointer<Label> m_showInfoLabel;
    QPointer<Label> m_nameLabel;
    QPointer<Label> m_idLabel;
    QPointer<Label> m_phoneLabel;
    QPointer<Button> m_cancleBtn;
    QPointer<Button> m_sureBtn;
    QPointer<QWidget> m_buttonLine;
    QPointer<QWidget> m_buttonDivider;
    TOShowReferralInfoViewDelegate* m_delegate = nullptr;
    QPointer<QObject> m_delegateGuard;
    bool m_delegateIsObject = false;
};
