#pragma once

#include "app/AppWebView.h"
#include "platform/ui/controllers/ViewController.h"

#include <QPointer>
#include <QString>

#include "platform/ui/controls/Button.h"


// The web page of a scanned address, titled with the page's document title (" " for a page
// without one), and a bar button that hands the address to the system browser. Only http
// and https addresses load (off the record); any other text leaves the page blank.
class ZZWebViewController : public ViewController, public AppWebViewDelegate {
    Q_OBJECT
public:
    explicit ZZWebViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    [[nodiscard]] QString url() const { return m_url; }
    void setUrl(const QString& url) { m_url = url; }
    [[nodiscard]] AppWebView* webView() const { return m_webView; }
    [[nodiscard]] Button* browserButton() const { return m_browserButton; }
    // Finished loads so far.
    [[nodiscard]] int finishedLoads() const { return m_finishedLoads; }

    void rightBarButtonClick(Button* sender);
    void getTitle(std::function<void(const QString& title)> done);
    void webViewDidFinishLoad(AppWebView& webView) override;

private:
    QString m_url;
    QPointer<AppWebView> m_webView;
    QPointer<Button> m_browserButton;
    int m_finishedLoads = 0;
};
