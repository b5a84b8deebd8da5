#pragma once

#include "platform/ui/text/TextView.h"
#include "app/BaseViewController.h"

#include <QPointer>


// Publishing a text post: the text and "发布"; on success it posts "PublishFinishedNotification"
// and goes back. (Photos come with the full publishing screen.)
class BRPublishViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit BRPublishViewController(QObject* parent = nullptr);

    void publish();
    [[nodiscard]] TextView* textView() const { return m_textView; }

protected:
    void viewDidLoad() override;

private:
    QPointer<TextView> m_textView;
    bool m_sending = false;
};
