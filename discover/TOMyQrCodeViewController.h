#pragma once

#include "app/BaseViewController.h"

#include <QVariantMap>

class ImageView;
class Label;

// The my-QR-code screen: the user record it is given (or the current user) with the code's
// content, "a_" followed by the current user id.
class TOMyQrCodeViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit TOMyQrCodeViewController(QObject* parent = nullptr);

    void setMyCodeDic(const QVariantMap& dic) { m_myCodeDic = dic; }
    [[nodiscard]] QVariantMap myCodeDic() const { return m_myCodeDic; }
    // "a_<current user id>".
    [[nodiscard]] static QString codeText();

    void viewDidLoad() override;

private:
    QVariantMap m_myCodeDic;
};
