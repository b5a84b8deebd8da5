#pragma once

#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"

#include "app/BaseViewController.h"

#include <QPointer>
#include <QString>

class ImageView;
class Label;

// A money transfer to one person: each time it is about to be shown with a payee id it looks the person up in
// the friends store and shows the picture and name. pushVC marks a screen opened from the
// friend picker.
class TONewTransferViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit TONewTransferViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    [[nodiscard]] QString preaToId() const { return m_preaToId; }
    void setPreaToId(const QString& preaToId) { m_preaToId = preaToId; }
    [[nodiscard]] bool pushVC() const { return m_pushVC; }
    void setPushVC(bool pushVC) { m_pushVC = pushVC; }

    [[nodiscard]] Label* nameLabel() const { return m_nameLabel; }

private:
    QString m_preaToId;
    bool m_pushVC = false;
    QPointer<ImageView> m_headImage;
    QPointer<Label> m_nameLabel;
};
