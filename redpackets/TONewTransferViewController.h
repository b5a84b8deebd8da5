#pragma once

#include "app/BaseViewController.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"

#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>

class TOContactsModel;

// Sends an amount of the change balance to one friend with an optional note: checks the amount
// against the balance, takes the pay password (sent as its MD5 only), creates the
// transfer and hands the type-18 content to the opener's block, or, opened from the friend
// picker, opens the chat with the friend, which sends it. One request at a time.
class TONewTransferViewController final : public BaseViewController {
    Q_OBJECT
public:
    using TransferBlock = std::function<void(const QString& content)>;

    explicit TONewTransferViewController(QObject* parent = nullptr);

    [[nodiscard]] QString preaToId() const { return m_preaToId; }
    void setPreaToId(const QString& id) { m_preaToId = id; }
    [[nodiscard]] bool pushVC() const { return m_pushVC; }
    void setPushVC(bool push) { m_pushVC = push; }
    void returnTransferModel(TransferBlock block) { m_returnTransferModelBlock = std::move(block); }

    void viewDidLoad() override;
    void creatUI() override;
    void viewWillAppear(bool animated) override;
    void popViewController() override;

    void tapTransferButton();
    void textFieldTextDidChange();
    void preaPushViewController(const QString& digits);
    void refreshMoney();
    void setPayPassword();

    [[nodiscard]] TextField* amountField() const { return m_amountField; }
    [[nodiscard]] TextField* noteField() const { return m_noteField; }
    [[nodiscard]] Button* confirmButton() const { return m_confirmButton; }
    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }
    [[nodiscard]] QVariant money() const { return m_money; }
    [[nodiscard]] bool isSending() const { return m_sending; }

    // Whether a balance covers an amount: it is not smaller, both read as 32-bit floating point.
    [[nodiscard]] static bool balanceCovers(const QVariant& balance, const QString& amount);

private:
    void succeeded(const QString& content);

    QString m_preaToId;
    bool m_pushVC = false;
    TransferBlock m_returnTransferModelBlock;
    std::shared_ptr<TOContactsModel> m_contactModel;
    QVariant m_money;
    bool m_sending = false;
    QPointer<ImageView> m_avatar;
    QPointer<Label> m_nameLabel;
    QPointer<TextField> m_amountField;
    QPointer<TextField> m_noteField;
    QPointer<Button> m_confirmButton;
};
