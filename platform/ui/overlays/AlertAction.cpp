/*
 * Holds a button's title, style and handler, and emits changed only when the enabled state really
 * changes.
 */
#include "platform/ui/overlays/AlertAction.h"

AlertAction::AlertAction(const QString& title, Style style, Handler handler, QObject* parent)
    : QObject(parent), m_title(title), m_style(style), m_handler(std::move(handler))
{
}

void AlertAction::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    Q_EMIT changed();
}

void AlertAction::run()
{
    if (m_handler)
        m_handler(*this);
}
