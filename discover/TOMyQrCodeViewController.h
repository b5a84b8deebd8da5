#pragma once

#include "app/BaseViewController.h"
#include "platform/ui/images/ImageView.h"

#include <QPointer>
#include <QVariantMap>

// The user's own QR card: a code of "a_" and the current user id, the avatar in its middle
// and the line "扫一扫上面的二维码，加我好友" below. The code is made again each time the
// screen is about to appear, so it follows the signed-in user.
class TOMyQrCodeViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit TOMyQrCodeViewController(QObject* parent = nullptr);

    void creatUI() override;
    void viewWillAppear(bool animated) override;

    [[nodiscard]] QVariantMap myCodeDic() const { return m_myCodeDic; }
    void setMyCodeDic(const QVariantMap& dic) { m_myCodeDic = dic; }
    [[nodiscard]] QString qrCode() const { return m_qrCode; }
    void setQrCode(const QString& code) { m_qrCode = code; }
    [[nodiscard]] QWidget* maskView() const { return m_maskView; }
    [[nodiscard]] ImageView* myCodeImage() const { return m_myCodeImage; }
    [[nodiscard]] ImageView* avatarView() const { return m_avatarView; }

    // The card's payload for a user id.
    [[nodiscard]] static QString payloadForUser(const QString& userId);

private:
    QVariantMap m_myCodeDic;
    QString m_qrCode;
    QPointer<QWidget> m_maskView;
    QPointer<ImageView> m_myCodeImage;
    QPointer<ImageView> m_avatarView;
};
