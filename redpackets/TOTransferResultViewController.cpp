#include "redpackets/TOTransferResultViewController.h"

#include "app/AppLocalizedString.h"
#include "app/JSON.h"
#include "app/StringExtension.h"
#include "messaging/TOMessageManager.h"
#include "messaging/TOMessageModel.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/kernel/Geometry.h"

TOTransferResultViewController::TOTransferResultViewController(QObject* parent) : BaseViewController(parent) {}

void TOTransferResultViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("转账详情")));
}

int TOTransferResultViewController::viewTypeFor(qint64 status, bool mine)
{
    if (status == 1)
        return mine ? TOTheTransferResultView::MineReceiveNone : TOTheTransferResultView::OtherReceiveNone;
    if (status == 2)
        return mine ? TOTheTransferResultView::MineReceive : TOTheTransferResultView::OtherReceive;
    return mine ? TOTheTransferResultView::MineReceiveTimeOut : TOTheTransferResultView::OtherReceiveTimeOut;
}

void TOTransferResultViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    if (!m_preaMessageModel)
        return;
    // "%@" of the content's "transId": a content without one asks for "(null)".
    const QString transId =
        Values::describe(JSON::objectFromJSONString(m_preaMessageModel->content).toMap().value(QStringLiteral("transId")));
    QPointer<TOTransferResultViewController> self(this);
    TOMessageManager::tranferStatusWithtransId(transId, StringExtension::acquireUserId(),
                                               [self](int result, const QVariant& data) {
        if (!self || result != 1 || !Values::isMap(data))
            return;
        self->m_transferModel = TOTransferModel(data.toMap());
        self->resetUI(viewTypeFor(self->m_transferModel.statusValue(), self->m_transferModel.isMine()));
    });
}

void TOTransferResultViewController::resetUI(int type)
{
    // One result view at a time: the last load's replaces the one before.
    if (m_resultView)
        delete m_resultView.data();
    m_resultView = new TOTheTransferResultView(view());
    const QRectF bounds = Geometry::bounds(view());
    Geometry::setFrame(m_resultView, QRectF(0, 0, bounds.width(), bounds.height()));
    m_resultView->setViewType(type);
    m_resultView->setDelegate(this);
    m_resultView->setPreaTransferModel(m_transferModel);
    m_resultView->creatResultView();
    m_resultView->show();
}

void TOTransferResultViewController::resultViewConfirmButtonBeTap()
{
    Retained self(this);
    TOMessageManager::confimTransferWithtransId(Values::string(m_transferModel.transferId), StringExtension::acquireUserId(),
                                                [self](int result, const QVariant&) {
        // Once accepted, a second tap's answer (the server's refusal of the repeat) is not told.
        if (!self || self->m_accepted)
            return;
        if (result != 1) {
            self->showText(QStringLiteral("收款失败"));
            return;
        }
        self->m_accepted = true;
        self->showText(QStringLiteral("您已收款成功"));
        if (self->m_returnTransferConfirmBlock)
            self->m_returnTransferConfirmBlock(self->m_transferModel.acceptedContent());
        self->popViewController();
    });
}
