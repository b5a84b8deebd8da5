#pragma once

#include "app/BaseViewController.h"

#include <QPointer>

#include <functional>

#include "platform/ui/text/TextView.h"

// Edits an announcement. "完成" closes the keyboard; the edited text goes back through
// editAnnouncementBlock when the screen is left.
class TOGroupAnnouncementEditViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit TOGroupAnnouncementEditViewController(QObject* parent = nullptr);

    void creatUI() override;
    void viewWillDisappear(bool animated) override;

    qint64 groupId = 0;
    QString content;
    std::function<void(const QString&)> editAnnouncementBlock;

    [[nodiscard]] TextView* textView() const { return m_textView; }
    void finishButtonOnClick();

private:
    QPointer<TextView> m_textView;
};
