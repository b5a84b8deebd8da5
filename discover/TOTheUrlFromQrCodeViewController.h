#pragma once

#include "app/AppWebView.h"
#include "app/BaseViewController.h"

#include <QPointer>

// A plain web page titled "扫描结果" for an address read by the older scanner; only http(s)
// addresses load (off the record).
class TOTheUrlFromQrCodeViewController : public BaseViewController, public AppWebViewDelegate {
    Q_OBJECT
public:
    explicit TOTheUrlFromQrCodeViewController(QObject* parent = nullptr);

    void creatUI() override;
    void viewDidLayoutSubviews() override;

    [[nodiscard]] QString urlString() const { return m_urlString; }
    void setUrlString(const QString& url) { m_urlString = url; }
    [[nodiscard]] AppWebView* webView() const { return m_webView; }

private:
    QString m_urlString;
    QPointer<AppWebView> m_webView;
};
