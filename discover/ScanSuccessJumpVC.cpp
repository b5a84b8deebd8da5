/*
 * Builds the page that shows a scan's result. The layout is chosen once, while the view loads: a
 * non-empty bar code gives two centred labels, anything else a web view. Both values therefore
 * have to be set before the view is first loaded; setting them later changes nothing on the
 * screen.
 */
#include "discover/ScanSuccessJumpVC.h"

#include "discover/ScannedLink.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"

ScanSuccessJumpVC::ScanSuccessJumpVC(QObject* parent) : ViewController(parent) {}

void ScanSuccessJumpVC::viewDidLoad()
{
    ViewController::viewDidLoad();
    QWidget* root = view();
    root->setAutoFillBackground(true);
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, Qt::white);
    root->setPalette(palette);

    auto* back = new Button;
    back->setObjectName(QStringLiteral("scanJumpBack"));
    back->setTitle(QStringLiteral("返回"));
    back->setTitleColor(Qt::black);
    Geometry::setFrame(back, QRectF(0, 0, 60, 44));
    back->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { left_BarButtonItemAction(); }, this);
    navigationItem()->setLeftBarButtonItem(new BarButtonItem(back));

    const double W = root->width();
    // The bar code is tested first and returns early, so with both values set no web view is
    // created and webView() stays null.
    if (!m_jumpBarCode.isEmpty()) {
        auto* title = new Label(root);
        title->setTextColor(Qt::red);
        title->setTextAlignment(TextAlignment::Center);
        title->setText(QStringLiteral("您扫描的条形码结果如下： "));
        Geometry::setFrame(title, QRectF(0, 200, W, 30));
        auto* code = new Label(root);
        code->setObjectName(QStringLiteral("scanJumpBarCode"));
        code->setTextAlignment(TextAlignment::Center);
        code->setText(m_jumpBarCode);
        Geometry::setFrame(code, QRectF(0, 230, W, 30));
        return;
    }
    m_webView = new AppWebView(root);
    m_webView->setDelegate(this);
    Geometry::setFrame(m_webView, Geometry::bounds(root));
    // The address is checked here again, because the album path hands over the code's text
    // unchecked. Text that is not an http(s) address leaves the web view without a request.
    const QUrl address = ScannedLink::webAddress(m_jumpURL);
    if (address.isValid())
        m_webView->loadRequest(address);
}

void ScanSuccessJumpVC::left_BarButtonItemAction()
{
    if (NavigationController* navigation = navigationController())
        navigation->popToRootViewController(true);
}
