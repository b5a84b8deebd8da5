#pragma once

#include "app/AppWebView.h"
#include "platform/ui/controllers/ViewController.h"

#include <QPointer>

class Label;

// The result page of the SG scanner: two lines for a scanned bar code, else a web page for a
// scanned http(s) address (the bar code wins when both are set). Its back button "返回"
// returns to the first screen of the stack.
class ScanSuccessJumpVC : public ViewController, public AppWebViewDelegate {
    Q_OBJECT
public:
    explicit ScanSuccessJumpVC(QObject* parent = nullptr);

    void viewDidLoad() override;

    [[nodiscard]] QString jump_URL() const { return m_jumpURL; }
    void setJump_URL(const QString& url) { m_jumpURL = url; }
    [[nodiscard]] QString jump_bar_code() const { return m_jumpBarCode; }
    void setJump_bar_code(const QString& code) { m_jumpBarCode = code; }
    [[nodiscard]] AppWebView* webView() const { return m_webView; }

    void left_BarButtonItemAction();

private:
    QString m_jumpURL;
    QString m_jumpBarCode;
    QPointer<AppWebView> m_webView;
};
