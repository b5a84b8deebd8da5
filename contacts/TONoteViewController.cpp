/*
 * Edits a remark in a single text field and saves it through the server. The save button runs
 * clickToDetermine, which checks the text, sets m_saving against a second request and sends the
 * remark. The reply stores it locally, calls the opener's block and pops the page, in that order.
 * The opener must set the name before the view loads, because the field is filled from it only
 * once.
 */
#include "contacts/TONoteViewController.h"

#include "app/AppLocalizedString.h"
#include "contacts/SavedRemark.h"
#include "contacts/TOContactsManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/Retained.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Responder.h"
#include "platform/ui/overlays/AlertView.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBMessageDataModel.h"

namespace {
// Compared with QString::size(), so a character outside the basic plane counts as two: six of them
// make 12 and are refused.
constexpr int kNoteMaxLength = 10;
}

TONoteViewController::TONoteViewController(QObject* parent) : BaseViewController(parent) {}

void TONoteViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("备注")));
    QPointer<TONoteViewController> self(this);
    auto* save = new BarButtonItem(AppLocalizedString(QStringLiteral("保存")), BarButtonItem::Style::Plain,
                                   [self](BarButtonItem&) {
                                       if (self)
                                           self->clickToDetermine();
                                   });
    save->setTintColor(QColor(64, 194, 46));
    navigationItem()->setRightBarButtonItem(save);
    Geometry::setBackgroundColor(view(), QColor(235, 235, 235));
    setEdgesNone();
    const double width = Geometry::bounds(view()).width();
    auto* band = new QWidget(view());
    Geometry::setBackgroundColor(band, Qt::white);
    Geometry::setFrame(band, QRectF(0, 10, width, 44));
    m_changeGroupNameFiled = new TextField(QRectF(20, 0, width - 20, 44), band);
    m_changeGroupNameFiled->setObjectName(QStringLiteral("noteField"));
    m_changeGroupNameFiled->setClearButtonMode(TextField::ViewMode::Always);
    m_changeGroupNameFiled->setText(m_groupName);
}

void TONoteViewController::showNoteAlert(const QString& message)
{
    // The message is localised here, so callers pass the untranslated key.
    auto* alert = new AlertView(AppLocalizedString(QStringLiteral("温馨提示")), AppLocalizedString(message), nullptr,
                                QString(), {AppLocalizedString(QStringLiteral("确定"))});
    alert->show();
}

void TONoteViewController::clickToDetermine()
{
    // The field is null until viewDidLoad has run. While a save is under way, further taps are
    // dropped so that the remark is not sent twice.
    if (!m_changeGroupNameFiled || m_saving)
        return;
    const QString text = m_changeGroupNameFiled->text();
    if (text.isEmpty()) {
        showNoteAlert(QStringLiteral("内容不能为空"));
        return;
    }
    if (text.size() > kNoteMaxLength) {
        showNoteAlert(QStringLiteral("名称不能超过10个字符"));
        return;
    }
    Responder::endEditing(view());
    m_saving = true;
    const QString destId = QString::number(m_userId);
    Retained self(this);
    // The id and text are captured by value: the reply stores what was sent, even if the field has
    // been edited since.
    TOContactsManager::updateRemarkWithDestId(destId, text, [self, destId, text](int result, const QVariant&) {
        // Cleared before the result is looked at, so that a failed save can be repeated.
        if (self)
            self->m_saving = false;
        if (!showChangeResult(self.get(), result, false))
            return;
        // Stored before the check on the page, so a remark the server took is kept locally even
        // when the page has gone.
        SavedRemark::store(destId, text);
        if (!self)
            return;
        // The block is optional, and calling an empty std::function would throw.
        if (self->m_groupNameBlock)
            self->m_groupNameBlock(text);
        self->popViewController();
    });
}
