#pragma once

#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextView.h"

#include "platform/ui/controllers/ViewController.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class Button;
class Label;
class MessageComposeViewController;
class TextView;

enum class MessageComposeResult { Cancelled, Sent, Failed };

// The presenter of a composer: told once how it finished; dismissing the composer is its work.
class MessageComposeViewControllerDelegate {
public:
    virtual ~MessageComposeViewControllerDelegate() = default;
    virtual void messageComposeViewControllerDidFinishWithResult(MessageComposeViewController* controller,
                                                                 MessageComposeResult result) = 0;
};

// The SMS composer. A desktop sends no SMS: "send" writes the message as a file into the
// folder named by "[sms] outbox" in tavrendo.conf and reports Sent; without that setting the
// device cannot send text messages (canSendText() is false and the reason is logged). A
// message that cannot be written reports Failed. The body stays editable until sent.
class MessageComposeViewController final : public ViewController {
    Q_OBJECT
public:
    explicit MessageComposeViewController(QObject* parent = nullptr);

    [[nodiscard]] static bool canSendText();
    // The outbox folder, or an empty text when none is set.
    [[nodiscard]] static QString outboxFolder();

    void viewDidLoad() override;

    [[nodiscard]] QStringList recipients() const { return m_recipients; }
    void setRecipients(const QStringList& recipients);
    [[nodiscard]] QString body() const;
    void setBody(const QString& body);
    // Held weakly; the composer never outlives its presenter's wish to hear from it.
    void setMessageComposeDelegate(MessageComposeViewControllerDelegate* delegate) { m_delegate = delegate; }

    // The two buttons of the composer; each finishes it once.
    void send();
    void cancel();
    // The file the last send wrote.
    [[nodiscard]] QString lastWrittenPath() const { return m_lastWrittenPath; }

private:
    void finish(MessageComposeResult result);

    QStringList m_recipients;
    QString m_body;
    MessageComposeViewControllerDelegate* m_delegate = nullptr;
    QPointer<Label> m_toLabel;
    QPointer<TextView> m_bodyView;
    bool m_finished = false;
    QString m_lastWrittenPath;
};
