#pragma once

#include "app/AppWebView.h"
#include "app/BaseViewController.h"

#include "platform/ui/controls/ActivityIndicator.h"
#include "platform/ui/controls/Button.h"

#include <QPointer>


// One web page inside the app, full screen: the navigation bar is hidden and the status bar
// dark while it shows, with a close button of its own. The title is titl, or the page's own
// title when none is set. A navigation to an address containing "backapp" closes it.
class TOWebViewFirstViewController final : public BaseViewController, public AppWebViewDelegate {
    Q_OBJECT
public:
    static constexpr int kCoverViewTag = 999;

    explicit TOWebViewFirstViewController(QObject* parent = nullptr);
    ~TOWebViewFirstViewController() override;

    [[nodiscard]] QString url() const { return m_url; }
    // Read once, when the view loads.
    void setUrl(const QString& url) { m_url = url; }
    [[nodiscard]] QString titl() const { return m_titl; }
    void setTitl(const QString& titl) { m_titl = titl; }
    [[nodiscard]] AppWebView* webView() const { return m_webView; }
    [[nodiscard]] ActivityIndicator* activityIndicator() const { return m_activityIndicator; }
    [[nodiscard]] Button* closeButton() const { return m_closeButton; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Closes the screen: popped when on a navigation stack, otherwise dismissed.
    void tapPopButton();

    bool webViewShouldStartLoad(AppWebView& webView, const QUrl& url, bool mainFrame) override;
    void webViewDidStartLoad(AppWebView& webView) override;
    void webViewDidFinishLoad(AppWebView& webView) override;
    void webViewDidFailLoad(AppWebView& webView) override;

private:
    QString m_url;
    QString m_titl;
    QPointer<AppWebView> m_webView;
    QPointer<ActivityIndicator> m_activityIndicator;
    QPointer<Button> m_closeButton;
};
