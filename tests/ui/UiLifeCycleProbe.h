/*
 * Turns the life cycle of a controller into text, so that a test can compare the order of steps
 * across several controllers in one list. Each overridden callback runs the ViewController version
 * first and then appends its own entry. PrintTo() sits beside it in the global namespace, where
 * GoogleTest finds it for QString.
 */
#pragma once

#include "platform/ui/controllers/ViewController.h"

#include <QStringList>

#include <ostream>

// Readable QString in test failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// A controller that writes each life-cycle step to a shared log as "name.step".
class UiLifeCycleProbe : public ViewController {
public:
    UiLifeCycleProbe(const QString& name, QStringList* log) : m_name(name), m_log(log) { setTitle(name); }
    // The destructor still writes to the log, which the probe does not own, so the log must
    // outlive each probe that points to it.
    ~UiLifeCycleProbe() override { m_log->append(m_name + QStringLiteral(".destroy")); }

    void viewDidLoad() override
    {
        ViewController::viewDidLoad();
        m_log->append(m_name + QStringLiteral(".load"));
    }
    void viewWillAppear(bool animated) override
    {
        ViewController::viewWillAppear(animated);
        m_log->append(m_name + QStringLiteral(".willAppear"));
    }
    void viewDidAppear(bool animated) override
    {
        ViewController::viewDidAppear(animated);
        m_log->append(m_name + QStringLiteral(".didAppear"));
    }
    void viewWillDisappear(bool animated) override
    {
        ViewController::viewWillDisappear(animated);
        m_log->append(m_name + QStringLiteral(".willDisappear"));
    }
    void viewDidDisappear(bool animated) override
    {
        ViewController::viewDidDisappear(animated);
        m_log->append(m_name + QStringLiteral(".didDisappear"));
    }
    void didLetGo() override
    {
        ViewController::didLetGo();
        m_log->append(m_name + QStringLiteral(".letGo"));
    }

private:
    QString m_name;
    QStringList* m_log;
};
