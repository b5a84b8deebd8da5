#pragma once

#include "redpackets/TOTransferModel.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/RichLabel.h"
#include "platform/ui/text/TextField.h"

#include <QPointer>
#include <QWidget>


class TOTheTransferResultViewDelegate {
public:
    virtual ~TOTheTransferResultViewDelegate() = default;
    virtual void resultViewConfirmButtonBeTap() {}
};

// One transfer's state, in one of six views: 0 the receiver took it (sender's view), 1 waiting
// (sender), 2 taken (receiver), 3 waiting with the accept button (receiver), 4 and 5 expired and
// refunded (sender, receiver).
class TOTheTransferResultView final : public QWidget {
    Q_OBJECT
public:
    enum ResultType {
        MineReceive = 0,
        MineReceiveNone = 1,
        OtherReceive = 2,
        OtherReceiveNone = 3,
        MineReceiveTimeOut = 4,
        OtherReceiveTimeOut = 5,
    };

    // Builds the elements in their loaded form: placeholder texts, button shown.
    explicit TOTheTransferResultView(QWidget* parent = nullptr);

    void setViewType(int type) { m_viewType = type; }
    [[nodiscard]] int viewType() const { return m_viewType; }
    void setPreaTransferModel(const TOTransferModel& model) { m_model = model; }
    void setDelegate(TOTheTransferResultViewDelegate* delegate) { m_delegate = delegate; }
    // Fills the elements for the type and record given; a type outside 0 to 5 leaves them as loaded.
    void creatResultView();
    void resultTypeMineReceive();
    void resultTypeMineReceiveNone();
    void resultTypeOtherReceive();
    void resultTypeOtherReceiveNone();
    void resultTypeMineReceiveTimeOut();
    void resultTypeOtherReceiveTimeOut();
    void creatAttrubytedString();
    // Tells the delegate the money is to be accepted.
    void tapConfirmBtn(Button* button);

    // The accept button while it is shown, else none.
    [[nodiscard]] Button* confirmButton() const;
    [[nodiscard]] RichLabel* promptLabel() const { return m_promptLabel; }
    [[nodiscard]] QWidget* payeeView() const { return m_payeeView; }
    // The "立即退还" alert the prompt's tappable runs show, while it is up.
    [[nodiscard]] AlertView* refundAlert() const { return m_refundAlert; }
    [[nodiscard]] ImageView* showImgView() const { return m_showImgView; }
    // The status line, the amount and the prompt as shown.
    [[nodiscard]] QString stateText() const;
    [[nodiscard]] QString amountText() const;
    [[nodiscard]] QString promptText() const;
    [[nodiscard]] QStringList timeTexts() const;

private:
    int m_viewType = 0;
    TOTransferModel m_model;
    TOTheTransferResultViewDelegate* m_delegate = nullptr;
    void fill(const char* icon, const char* state, bool receiptTime, bool amount, bool confirm);

    QPointer<ImageView> m_showImgView;
    QPointer<Label> m_stateLabel;
    QPointer<Label> m_amountLabel;
    QPointer<RichLabel> m_promptLabel;
    QPointer<QWidget> m_payeeView;
    QPointer<AlertView> m_refundAlert;
    QPointer<Label> m_transferTimeLabel;
    QPointer<Label> m_receiveTimeLabel;
    QPointer<Button> m_confirmButton;
};
