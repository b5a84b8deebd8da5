/*
 * Shows a message with buttons known by index and passes the choice to a delegate and a handler.
 * The show method copies the titles and the input style into a new AlertController and presents
 * it, so buttons and style must be set before it. A tap returns through clicked, a dismissal by
 * code through the callback in dismiss; both then delete an alert that has no parent.
 */
#include "platform/ui/overlays/AlertView.h"

#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/kernel/Window.h"

AlertView::AlertView(const QString& title, const QString& message, AlertViewDelegate* delegate,
                     const QString& cancelButtonTitle, const QStringList& otherButtonTitles, QObject* parent)
    : QObject(parent), m_title(title), m_message(message), m_delegate(delegate)
{
    // Tells a delegate whose destruction can be noticed from a plain one, which has to outlive the
    // alert.
    auto* object = dynamic_cast<QObject*>(delegate);
    m_delegateGuard = object;
    m_delegateIsObject = object != nullptr;
    if (!cancelButtonTitle.isEmpty()) {
        m_cancelIndex = 0;
        m_titles.append(cancelButtonTitle);
    }
    m_titles.append(otherButtonTitles);
}

AlertView::~AlertView()
{
    if (m_controller && m_controller->presentingViewController())
        m_controller->dismissViewController(false);
}

int AlertView::addButton(const QString& title)
{
    // New buttons go at the end, so indices handed out earlier stay valid.
    m_titles.append(title);
    return int(m_titles.size()) - 1;
}

TextField* AlertView::textFieldAt(int index) const
{
    // The fields belong to the controller, so there are none before show or after the controller
    // is gone.
    if (!m_controller)
        return nullptr;
    const QList<TextField*> fields = m_controller->textFields();
    return index >= 0 && index < fields.size() ? fields.at(index) : nullptr;
}

void AlertView::show()
{
    if (m_controller)
        return;
    Window* window = Window::keyWindow();
    ViewController* top = window ? window->topViewController() : nullptr;
    if (!top) {
        qWarning("AlertView: no window to show in");
        return;
    }
    auto* alert = new AlertController(m_title, m_message, AlertController::Style::Alert);
    QPointer<AlertView> self(this);
    for (int i = 0; i < m_titles.size(); ++i) {
        const auto style = i == m_cancelIndex ? AlertAction::Style::Cancel : AlertAction::Style::Default;
        alert->addAction(m_titles.at(i), style, [self, i](AlertAction&) {
            if (self)
                self->clicked(i);
        });
    }
    switch (m_style) {
    case Style::Default:
        break;
    case Style::SecureTextInput:
        alert->addTextField([](TextField& field) { field.setSecureTextEntry(true); });
        break;
    case Style::PlainTextInput:
        alert->addTextField();
        break;
    case Style::LoginAndPasswordInput:
        // Field 0 takes the plain text and field 1 the hidden one, which is the order textFieldAt
        // uses.
        alert->addTextField();
        alert->addTextField([](TextField& field) { field.setSecureTextEntry(true); });
        break;
    }
    m_controller = alert;
    top->presentViewController(alert, true);
}

void AlertView::clicked(int index)
{
    QPointer<AlertView> self(this);
    AlertViewDelegate* delegate = m_delegateIsObject && !m_delegateGuard ? nullptr : m_delegate;
    if (delegate)
        delegate->alertViewClickedButtonAtIndex(*this, index);
    if (self && m_handler)
        m_handler(index);
    // The click calls may have destroyed the alert or a QObject delegate, so both guards are read
    // again before the local pointer is used.
    if (self && delegate && (!m_delegateIsObject || m_delegateGuard))
        delegate->alertViewDidDismissWithButtonIndex(*this, index);
    if (self && !parent())
        deleteLater();
}

void AlertView::dismiss(int buttonIndex, bool animated)
{
    if (!m_controller)
        return;
    QPointer<AlertView> self(this);
    // Dismissing by code skips clicked and the handler: the delegate hears only the did-dismiss
    // call, with the caller's index passed on unchecked.
    m_controller->dismissViewController(animated, [self, buttonIndex] {
        if (!self)
            return;
        AlertViewDelegate* delegate = self->m_delegateIsObject && !self->m_delegateGuard ? nullptr : self->m_delegate;
        if (delegate)
            delegate->alertViewDidDismissWithButtonIndex(*self, buttonIndex);
        // The delegate may have deleted the alert in the call above, so self is tested again.
        if (self && !self->parent())
            self->deleteLater();
    });
}
