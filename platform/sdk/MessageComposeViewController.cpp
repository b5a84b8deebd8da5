/*
 * Builds a message form in code and ends it exactly once, by writing the message to a file or by
 * cancelling. Recipients and body may be set before the view exists: they wait in members and
 * viewDidLoad() copies them into the controls. From then on the text view holds the current body,
 * as the user may have edited it. Both buttons lead through finish(), whose flag lets only the
 * first outcome reach the delegate.
 */
#include "platform/sdk/MessageComposeViewController.h"

#include "platform/foundation/Config.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/UiIntegration.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextView.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QSaveFile>

namespace {
constexpr double kComposeBarHeight = 64;
}

MessageComposeViewController::MessageComposeViewController(QObject* parent) : ViewController(parent) {}

QString MessageComposeViewController::outboxFolder()
{
    // Trimming makes a setting of nothing but spaces count as unset, both for canSendText() and
    // for send().
    return Config::string(QStringLiteral("sms/outbox")).trimmed();
}

bool MessageComposeViewController::canSendText()
{
    if (outboxFolder().isEmpty()) {
        qInfo("sms: cannot send text messages: no [sms] outbox folder is set");
        return false;
    }
    return true;
}

// Lays out fixed frames from the width the root has at load time; nothing here recomputes them
// later. The bar is 64 high: 20 points left free at the top, then a 44-point row for title and
// buttons.
void MessageComposeViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    QWidget* root = view();
    root->setObjectName(QStringLiteral("messageCompose"));
    Geometry::setBackgroundColor(root, Qt::white);
    const double width = Geometry::bounds(root).width();

    auto* bar = new QWidget(root);
    Geometry::setBackgroundColor(bar, QColor(247, 247, 247));
    Geometry::setFrame(bar, QRectF(0, 0, width, kComposeBarHeight));
    auto* title = new Label(bar);
    title->setText(UiIntegration::tr(QStringLiteral("新信息")));
    title->setFont(Fonts::boldSystemFont(17));
    title->setTextAlignment(TextAlignment::Center);
    Geometry::setFrame(title, QRectF(80, 20, width - 160, 44));
    auto* cancelButton = new Button(bar);
    cancelButton->setObjectName(QStringLiteral("messageComposeCancel"));
    cancelButton->setTitle(UiIntegration::tr(QStringLiteral("取消")));
    cancelButton->setTitleColor(QColor(0, 122, 255));
    Geometry::setFrame(cancelButton, QRectF(8, 20, 64, 44));
    cancelButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { cancel(); }, this);
    auto* sendButton = new Button(bar);
    sendButton->setObjectName(QStringLiteral("messageComposeSend"));
    sendButton->setTitle(UiIntegration::tr(QStringLiteral("发送")));
    sendButton->setTitleColor(QColor(0, 122, 255));
    // Mirrors the cancel button's margin of 8: at a width of 320 the button runs from 248 to 312.
    Geometry::setFrame(sendButton, QRectF(width - 72, 20, 64, 44));
    sendButton->addTarget(ControlEventFlag::TouchUpInside, [this](Control*) { send(); }, this);

    m_toLabel = new Label(root);
    m_toLabel->setObjectName(QStringLiteral("messageComposeRecipients"));
    m_toLabel->setFont(Fonts::systemFont(15));
    Geometry::setFrame(m_toLabel, QRectF(12, kComposeBarHeight, width - 24, 44));
    auto* line = new QWidget(root);
    Geometry::setBackgroundColor(line, QColor(220, 220, 220));
    Geometry::setFrame(line, QRectF(0, kComposeBarHeight + 44, width, 1));
    m_bodyView = new TextView(QRectF(8, kComposeBarHeight + 52, width - 16, 200), root);
    m_bodyView->setObjectName(QStringLiteral("messageComposeBody"));
    m_bodyView->setFont(Fonts::systemFont(16));
    // Passes the stored values through the setters again, now that the label and text view exist
    // to show them. This must stay after both are created.
    setRecipients(m_recipients);
    setBody(m_body);
}

void MessageComposeViewController::setRecipients(const QStringList& recipients)
{
    // Stored even without a label, so that a call before loading is not lost.
    m_recipients = recipients;
    if (m_toLabel)
        m_toLabel->setText(UiIntegration::tr(QStringLiteral("收件人:")) + QLatin1Char(' ') +
                           recipients.join(QStringLiteral(", ")));
}

QString MessageComposeViewController::body() const
{
    // The text view wins once it exists, because typed edits are not copied back into m_body.
    return m_bodyView ? m_bodyView->text() : m_body;
}

void MessageComposeViewController::setBody(const QString& body)
{
    m_body = body;
    if (m_bodyView)
        m_bodyView->setText(body);
}

// Writes the message and finishes as Sent, or as Failed if the folder or the file cannot be made.
// The early return keeps a second tap from writing another file after the composer has finished.
void MessageComposeViewController::send()
{
    if (m_finished)
        return;
    const QString folder = outboxFolder();
    // mkpath() also succeeds for a folder that already exists, and creates missing parents.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        qInfo("sms: message not sent: the outbox folder is missing or cannot be made");
        finish(MessageComposeResult::Failed);
        return;
    }
    // Counts across all composers of the process, so two messages sent within the same millisecond
    // still get different names.
    static int sequence = 0;
    const QString name = QStringLiteral("sms-%1-%2.txt")
                             .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz")))
                             .arg(++sequence);
    const QString path = QDir(folder).filePath(name);
    // QSaveFile writes to a temporary file and puts it under the final name only on commit(), so a
    // reader of the folder does not meet a half-written message.
    QSaveFile file(path);
    // Recipients "a" and "b" with the body "Hi" give the line "To: a, b", an empty line, then "Hi"
    // and a line end.
    QByteArray content = "To: " + m_recipients.join(QStringLiteral(", ")).toUtf8() + "\n\n" + body().toUtf8() + "\n";
    // The checks run in order and stop at the first failure; a short write counts as one, and
    // commit() is then not reached.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        qInfo("sms: message not sent: the outbox file cannot be written");
        finish(MessageComposeResult::Failed);
        return;
    }
    // Set before finish(), so the delegate can already read the path in its callback.
    m_lastWrittenPath = path;
    finish(MessageComposeResult::Sent);
}

void MessageComposeViewController::cancel()
{
    finish(MessageComposeResult::Cancelled);
}

void MessageComposeViewController::finish(MessageComposeResult result)
{
    if (m_finished)
        return;
    // Set before the delegate is called, so a send() or cancel() made from within that callback
    // does nothing.
    m_finished = true;
    if (m_delegate)
        m_delegate->messageComposeViewControllerDidFinishWithResult(this, result);
}
