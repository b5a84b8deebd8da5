#include "moments/BRPublishViewController.h"

#include "app/AppLocalizedString.h"
#include "app/TOShowLoding.h"
#include "moments/BRFieldManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/TextView.h"

BRPublishViewController::BRPublishViewController(QObject* parent)
    : BaseViewController(parent)
{
}

void BRPublishViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("发布")));
    navigationItem()->setRightBarButtonItem(new BarButtonItem(
        AppLocalizedString(QStringLiteral("发布")), BarButtonItem::Style::Plain, [this](BarButtonItem&) { publish(); },
        this));
    QWidget* root = view();
    Geometry::setBackgroundColor(root, Qt::white);
    m_textView = new TextView(root);
    m_textView->setObjectName(QStringLiteral("publishText"));
    m_textView->setFont(Fonts::systemFont(16));
    m_textView->setPlaceholder(AppLocalizedString(QStringLiteral("这一刻的想法...")));
    Geometry::setFrame(m_textView, QRectF(10, 10, Screen::bounds().width() - 20, 160));
}

void BRPublishViewController::publish()
{
    const QString text = m_textView ? m_textView->text().trimmed() : QString();
    if (text.isEmpty()) {
        TOShowLoding::sharedInstance().showText(AppLocalizedString(QStringLiteral("请输入内容")));
        return;
    }
    if (m_sending)
        return;
    m_sending = true;
    QPointer<BRPublishViewController> self(this);
    BRFieldManager::sharedManager().publishWithContent(text.left(500), {}, [self](int result, const QVariant& data) {
        if (!self)
            return;
        self->m_sending = false;
        if (result == 1) {
            NotificationCenter::defaultCenter().post(QStringLiteral("PublishFinishedNotification"));
            self->popViewController();
            return;
        }
        TOShowLoding::sharedInstance().showText(result == -1 ? AppLocalizedString(QStringLiteral("发送失败"))
                                                             : data.toMap().value(QStringLiteral("info")).toString());
    });
}
