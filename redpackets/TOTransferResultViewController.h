#pragma once

#include "app/BaseViewController.h"
#include "redpackets/TOTheTransferResultView.h"
#include "redpackets/TOTransferModel.h"

#include <QPointer>

#include <functional>
#include <memory>

class TOMessageModel;

// The state of one transfer, loaded from the server at every appearance, and the receiver's
// acceptance. The transfer id of the tapped message only names what to ask for: what is shown
// is the server's record, which the server gives to the two parties alone.
class TOTransferResultViewController final : public BaseViewController, public TOTheTransferResultViewDelegate {
    Q_OBJECT
public:
    using ConfirmBlock = std::function<void(const QString& content)>;

    explicit TOTransferResultViewController(QObject* parent = nullptr);

    void setPreaMessageModel(const std::shared_ptr<TOMessageModel>& message) { m_preaMessageModel = message; }
    void returnTransferConfirmBlock(ConfirmBlock block) { m_returnTransferConfirmBlock = std::move(block); }
    [[nodiscard]] const ConfirmBlock& transferConfirmBlock() const { return m_returnTransferConfirmBlock; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Replaces the result view by a new one of the type.
    void resetUI(int type);
    void resultViewConfirmButtonBeTap() override;

    // The view type for a status and side.
    [[nodiscard]] static int viewTypeFor(qint64 status, bool mine);

    [[nodiscard]] TOTheTransferResultView* resultView() const { return m_resultView; }
    [[nodiscard]] const TOTransferModel& transferModel() const { return m_transferModel; }

private:
    std::shared_ptr<TOMessageModel> m_preaMessageModel;
    ConfirmBlock m_returnTransferConfirmBlock;
    bool m_accepted = false;
    TOTransferModel m_transferModel;
    QPointer<TOTheTransferResultView> m_resultView;
};
