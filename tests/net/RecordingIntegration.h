/*
 * Stands in for the net layer's UI hooks and turns each call into a line of text in a log that the
 * test can read. The integration object and the test share ownership of that log, so the test's
 * copy stays readable after another integration, or none, has been installed.
 */
#pragma once

#include "QtPrinters.h"

#include "net/NetIntegration.h"

#include <QStringList>

#include <memory>

// Installs itself as the net layer's UI integration and records every call, for as long
// as the test holds it.
class RecordingIntegration final : public NetIntegration {
public:
    // Calls are kept in order, with a number argument folded into the text, as in "appBadge=0";
    // count therefore matches the whole entry, not just the method name.
    struct Log {
        QStringList calls;
        QStringList texts;
        [[nodiscard]] int count(const QString& call) const { return int(calls.count(call)); }
    };

    static std::shared_ptr<Log> install()
    {
        auto log = std::make_shared<Log>();
        NetIntegration::install(std::make_unique<RecordingIntegration>(log));
        return log;
    }

    explicit RecordingIntegration(std::shared_ptr<Log> log)
        : m_log(std::move(log))
    {
    }

    void showLoading() override { m_log->calls << QStringLiteral("showLoading"); }
    void hideLoading() override { m_log->calls << QStringLiteral("hideLoading"); }
    void showText(const QString& text) override
    {
        // The wording goes into a list of its own, so the entry in calls stays the same for every
        // text.
        m_log->calls << QStringLiteral("showText");
        m_log->texts << text;
    }
    void goToLoginPage() override { m_log->calls << QStringLiteral("goToLoginPage"); }
    void showLoginScreen() override { m_log->calls << QStringLiteral("showLoginScreen"); }
    void setApplicationBadge(int number) override { m_log->calls << QStringLiteral("appBadge=%1").arg(number); }
    void setPushServiceBadge(int number) override { m_log->calls << QStringLiteral("pushBadge=%1").arg(number); }
    void deletePushAlias(int sequence) override { m_log->calls << QStringLiteral("deleteAlias=%1").arg(sequence); }

private:
    std::shared_ptr<Log> m_log;
};
