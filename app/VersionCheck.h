#pragma once

#include <QRectF>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>

class Button;
class Label;
class QWidget;

// The update check the app delegate and the login screen both run, and the parts of the update
// prompt they both show.
namespace VersionCheck {

// Tags of the prompt's buttons: "稍后更新" and "立即更新".
inline constexpr int kLaterButtonTag = 10;
inline constexpr int kUpdateButtonTag = 20;

// A flag of the reply ("isNew", "isForce") read as an integer, from a number or a text: a number
// truncated, a text by the digits it starts with (after blanks and a sign; "1.0" is 1, "0.0" is 0);
// nothing for a missing value, an object, a list or a text that starts with no digit.
[[nodiscard]] std::optional<qint64> flagValue(const QVariant& value);

// POSTs the version request ("mark" "brisel_project", "versionNumber" this build, "type" "IOS")
// as JSON to the version server's update path, with JSON serialisers that accept "text/plain",
// "text/json", "application/json" and "text/html". The reply goes to replied on the main thread;
// a failure does nothing. Nothing is sent when the version server's address is no URL with a host.
void send(std::function<void(const QVariant& reply)> replied);

// On the prompt's picture: the title "发现新版本" (localised), white, bold 30-point, centred.
Label* addTitle(QWidget* rocket);
// On the prompt's picture: the release notes content (looked up in the localisation table),
// black, 14-point, centred, on as many lines as they take ("versionContent").
Label* addContent(QWidget* rocket, const QString& content);
// On the prompt's picture, whose frame is rocketFrame: "稍后更新" (blue title, "shaohougengxin")
// at the left and "立即更新" (white title, "gengxin") at the right, both 20 points above its
// bottom and 10 points in from its sides, as wide as half the screen's width less 35 points;
// tagged kLaterButtonTag and kUpdateButtonTag. No action yet.
std::pair<Button*, Button*> addButtons(QWidget* rocket, const QRectF& rocketFrame);

}  // namespace VersionCheck
