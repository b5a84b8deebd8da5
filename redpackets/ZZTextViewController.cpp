#include "redpackets/ZZTextViewController.h"

#include "app/AppLocalizedString.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/Pasteboard.h"

#include <QJsonDocument>
#include <QJsonObject>

ZZTextViewController::ZZTextViewController(QObject* parent) : BaseViewController(parent) {}

void ZZTextViewController::creatUI()
{
    const QString kind = m_contentStr.left(2);
    setTitle(AppLocalizedString(kind == QLatin1String("d_") ? QStringLiteral("付款") : QStringLiteral("收款")));
    const QJsonDocument json = QJsonDocument::fromJson(m_contentStr.mid(2).toUtf8());
    if (json.isObject())
        m_payload = json.object().toVariantMap();

    auto* copy = new Button;
    copy->setObjectName(QStringLiteral("copyScanText"));
    copy->setTitle(AppLocalizedString(QStringLiteral("一键复制")));
    Geometry::setFrame(copy, QRectF(0, 0, 80, 30));
    copy->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { Pasteboard::general().setString(m_contentStr); },
                    this);
    navigationItem()->setRightBarButtonItem(new BarButtonItem(copy));

    auto* text = new Label(view());
    text->setObjectName(QStringLiteral("scanText"));
    text->setNumberOfLines(0);
    text->setTextAlignment(TextAlignment::Center);
    text->setText(m_contentStr);
    Geometry::setFrame(text, QRectF(20, 40, view()->width() - 40, 120));
}
