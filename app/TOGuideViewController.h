#pragma once

#include "app/BaseViewController.h"
#include "app/GuideVC.h"

#include <QPointer>

// Hosts the six-page guide; its start button shows the last page as an overlay over the
// app window and makes the tab shell the window's root; a tap removes the overlay.
class TOGuideViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit TOGuideViewController(QObject* parent = nullptr);

    void viewDidLoad() override;
    void startBtnAction();
    void GuideBtnPress();

    [[nodiscard]] GuideVC* guide() const { return m_guide; }
    [[nodiscard]] QWidget* overlay() const { return m_overlay; }

private:
    QPointer<GuideVC> m_guide;
    QPointer<QWidget> m_overlay;
};
