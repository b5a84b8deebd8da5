#pragma once

#include "app/AppWebView.h"
#include "app/BaseViewController.h"

#include "platform/ui/controls/ActivityIndicator.h"

#include <QPointer>


// One web page inside the app, with a spinner while it loads and the screen's title, or the
// page's own title when the screen has none. A navigation to an address containing
// "backapp" hands control back to the app: the address is not loaded and the screen closes.
class TOWebViewSecondViewController final : public BaseViewController, public AppWebViewDelegate {
    Q_OBJECT
public:
    static constexpr int kCoverViewTag = 999;

    explicit TOWebViewSecondViewController(QObject* parent = nullptr);
    ~TOWebViewSecondViewController() override;

    [[nodiscard]] QString url() const { return m_url; }
    // Read once, when the view loads.
    void setUrl(const QString& url) { m_url = url; }
    [[nodiscard]] AppWebView* webView() const { return m_webView; }
    [[nodiscard]] ActivityIndicator* activityIndicator() const { return m_activityIndicator; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    bool webViewShouldStartLoad(AppWebView& webView, const QUrl& url, bool mainFrame) override;
    void webViewDidStartLoad(AppWebView& webView) override;
    void webViewDidFinishLoad(AppWebView& webView) override;
    void webViewDidFailLoad(AppWebView& webView) override;

private:
    QString m_url;
    QPointer<AppWebView> m_webView;
    QPointer<ActivityIndicator> m_activityIndicator;
};
