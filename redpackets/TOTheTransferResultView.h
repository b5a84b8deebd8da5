#pragma once

#include "redpackets/TOTransferModel.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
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
        resultTypeMineReceive = 0,
        resultTypeMineReceiveNone = 1,
        resultTypeOtherReceive = 2,
        resultTypeOtherReceiveNone = 3,
        resultTypeMineReceiveTimeOut = 4,
        resultTypeOtherReceiveTimeOut = 5,
    };

    explicit TOTheTransferResultView(QWidget* parent = nullptr);

    void setViewType(int type) { m_viewType = type; }
    [[nodiscard]] int viewType() const { return m_viewType; }
    void setPreaTransferModel(const TOTransferModel& model) { m_model = model; }
    void setDelegate(TOTheTransferResultViewDelegate* delegate) { m_delegate = delegate; }
    // Builds the contents for the type and record given.
    void creatResultView();

    [[nodiscard]] Button* confirmButton() const { return m_confirmButton; }
    // The status line, the amount and the prompt as shown.
    [[nodiscard]] QString stateText() const;
    [[nodiscard]] QString amountText() const;
    [[nodiscard]] QString promptText() const;
    [[nodiscard]] QStringList timeTexts() const;

private:
    int m_viewType = 0;
    TOTransferModel m_model;
    TOTheTransferResultViewDelegate* m_delegate = nullptr;
    QPointer<Label> m_stateLabel;
    QPointer<Label> m_amountLabel;
    QPointer<Label> m_promptLabel;
    QList<QPointer<Label>> m_timeLabels;
    QPointer<Button> m_confirmButton;
};
