#include "discover/TOMyQrCodeViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "app/ViewDecorations.h"
#include "discover/BRQRcodeManager.h"
#include "net/TOAccountModel.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"

#include <QTimer>
#include <QUrl>

TOMyQrCodeViewController::TOMyQrCodeViewController(QObject* parent) : BaseViewController(parent) {}

QString TOMyQrCodeViewController::payloadForUser(const QString& userId)
{
    return QStringLiteral("a_") + userId;
}

void TOMyQrCodeViewController::creatUI()
{
    setTitle(AppLocalizedString(QStringLiteral("我的二维码")));
    QWidget* root = view();
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, QColor(247, 247, 247));
    root->setPalette(palette);
    const double W = root->width();

    m_maskView = new QWidget(root);
    m_maskView->setObjectName(QStringLiteral("myCodeSquare"));
    m_maskView->setAutoFillBackground(true);
    QPalette white = m_maskView->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_maskView->setPalette(white);
    Geometry::setFrame(m_maskView, QRectF(50, 70, W - 100, W - 100));

    m_myCodeImage = new ImageView(m_maskView);
    m_myCodeImage->setObjectName(QStringLiteral("myCodeImage"));
    Geometry::setFrame(m_myCodeImage, QRectF(10, 10, W - 120, W - 120));

    auto* hint = new Label(root);
    hint->setObjectName(QStringLiteral("myCodeHint"));
    hint->setTextAlignment(TextAlignment::Center);
    hint->setNumberOfLines(2);
    hint->setText(AppLocalizedString(QStringLiteral("扫一扫上面的二维码，加我好友")));
    Geometry::setFrame(hint, QRectF(0, 70 + (W - 100) + 20, W, 50));

    QPointer<TOMyQrCodeViewController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->m_myCodeImage)
            return;
        self->m_avatarView = new ImageView(self->m_myCodeImage);
        self->m_avatarView->setObjectName(QStringLiteral("myCodeAvatar"));
        const QSizeF code = self->m_myCodeImage->size();
        Geometry::setFrame(self->m_avatarView, QRectF((code.width() - 50) / 2, (code.height() - 50) / 2, 50, 50));
        ViewRadius::radiusWithAngle(self->m_avatarView, 25);
        const QImage placeholder = Images::named(QStringLiteral("my_placeholder_image"));
        const QUrl avatar(TOAccountModel::myself().headUrl);
        if (avatar.isValid() && !avatar.isRelative())
            self->m_avatarView->setImageWithURL(avatar, placeholder);
        else
            self->m_avatarView->setImage(placeholder);
        self->m_avatarView->show();
    });
}

void TOMyQrCodeViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Twenty pixels a module, drawn without smoothing, then shown stretched to the view.
    const QImage output = BRQRcodeManager::qrFilterOutput(payloadForUser(StringExtension::acquireUserId()));
    if (m_myCodeImage)
        m_myCodeImage->setImage(
            BRQRcodeManager::createQRImageWithFilter(output, QSizeF(output.width() * 20, output.height() * 20)));
    if (NavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false);
}
