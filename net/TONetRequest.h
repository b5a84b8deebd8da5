#pragma once

#include "platform/net/HttpClient.h"

#include <QString>
#include <QVariantMap>

// The secondary HTTP client of the payment, transfer, nearby and outside-login calls: any
// method, raw reply bytes, a 30 s time-out, and a POST reply with code "5" sends the user
// back to the login screen. Main thread only.
class TONetRequest final {
public:
    enum Method { POSTMethod = 1, PUTMethod = 2, DELETEMethod = 3 };

    static TONetRequest& sharedInstance();

    // apiStr is a path under the API base, or a full address when it contains "http".
    // Method 1 POST (success gets the parsed reply), 2 PUT, 3 DELETE, anything else GET
    // (success gets the raw reply bytes).
    HttpOperationPtr requestDataWithApiStr(const QString& apiStr, int requestMethod, const QVariantMap& parametersDict,
                                           HttpClient::Success success, HttpClient::Failure failure);

    [[nodiscard]] QString documentsPath() const;
    [[nodiscard]] QString urlStr() const { return m_urlStr; }
    void setUrlStr(const QString& urlStr) { m_urlStr = urlStr; }

    // The client configuration: form requests, raw replies of the five accepted types.
    [[nodiscard]] static HttpClient client();
    // Puts the cookies archived under the user default "cookie" into the shared store.
    static void restoreArchivedCookies();

private:
    TONetRequest() = default;

    QString m_urlStr;
};
