#pragma once

#include "app/BaseViewController.h"

#include <QPointer>
#include <QVariantMap>

class ImageView;
class Label;

// The success page of a payment or receipt: its notice as title and message.
class ReceivePayViewController final : public BaseViewController {
    Q_OBJECT
public:
    explicit ReceivePayViewController(QObject* parent = nullptr);

    void setNoticeStr(const QString& notice) { m_noticeStr = notice; }
    [[nodiscard]] QString noticeStr() const { return m_noticeStr; }
    void setAmount(const QString& amount) { m_amount = amount; }
    void setUserInfo(const QVariantMap& info) { m_userInfo = info; }

    void viewDidLoad() override;
    // The panel keeps its insets from the view's edges whatever size the view gets.
    void viewDidLayoutSubviews() override;
    // Back to the root of the navigation stack.
    void popViewController() override;

private:
    QString m_noticeStr;
    QString m_amount;
    QVariantMap m_userInfo;
    QPointer<QWidget> m_panel;
    QPointer<ImageView> m_image;
    QPointer<Label> m_label;
};
