#pragma once

#include "app/BaseViewController.h"

#include <QString>
#include <QVariantMap>

// The scan-result and payment screen: the first two characters of contentStr give the
// code's kind ("d_": payment code, title "付款"; anything else: "收款"), the rest is read as
// JSON for the payment panel (a text that is no JSON object gives an empty panel). Its right
// bar button "一键复制" copies the whole text. The opener sets contentStr before the push.
class ZZTextViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit ZZTextViewController(QObject* parent = nullptr);

    void creatUI() override;

    [[nodiscard]] QString contentStr() const { return m_contentStr; }
    void setContentStr(const QString& text) { m_contentStr = text; }
    [[nodiscard]] QVariantMap payload() const { return m_payload; }

private:
    QString m_contentStr;
    QVariantMap m_payload;
};
