#pragma once

#include <QString>
#include <QVariant>

#include <functional>

// Server calls of the profile screens.
class TOMyManager final {
public:
    using Completed = std::function<void(int result, const QVariant& data)>;

    // Who referred the phone number: "/user/getrefer" {"mobile"}; (1, data) when the reply's
    // code reads 1, (-1, data) otherwise, (-1, {"error": description}) when the request fails.
    // The referrer's id is data → "info" → "id".
    static void userGetreferWithPhone(const QString& phone, Completed completed);
};
