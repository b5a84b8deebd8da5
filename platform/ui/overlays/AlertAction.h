#pragma once

#include <QObject>
#include <QString>

#include <functional>

// A button of an alert or action sheet. The handler runs after the alert has gone.
class AlertAction : public QObject {
    Q_OBJECT
public:
    enum class Style { Default, Cancel, Destructive };
    using Handler = std::function<void(AlertAction& action)>;

    explicit AlertAction(const QString& title, Style style = Style::Default, Handler handler = {},
                         QObject* parent = nullptr);

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] Style style() const { return m_style; }
    [[nodiscard]] bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    void run();

Q_SIGNALS:
    void changed();

private:
    QString m_title;
    Style m_style;
    Handler m_handler;
    bool m_enabled = true;
};
