/*
 * Asks the version server about updates and builds the parts of the prompt that offers one. send
 * passes the reply to its callback, where flagValue can read the flags in it. The add functions
 * create children of the prompt's picture and return them. The caller still has to set the labels'
 * frames and the buttons' actions.
 */
#include "app/VersionCheck.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "platform/foundation/Config.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include "platform/foundation/Values.h"

#include <QRegularExpression>
#include <QUrl>

namespace VersionCheck {

// Nothing and zero are different results: a flag of 0 was sent, while nullopt means there was no
// usable value.
std::optional<qint64> flagValue(const QVariant& value)
{
    if (Values::isMissing(value) || Values::isMap(value) || Values::isList(value))
        return std::nullopt;
    if (value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QByteArray)
        return Values::integer(value);
    static const QRegularExpression leadingDigit(QStringLiteral(R"(^\s*[+-]?[0-9])"));
    const QString text = Values::string(value);
    // The pattern is anchored at the start, so " -3abc" goes on to be read, while "v2", ".5" and
    // an empty text give nothing.
    if (!leadingDigit.match(text).hasMatch())
        return std::nullopt;
    return Values::integerValue(text);
}

// replied must hold a callable, since calling an empty std::function throws. It is not called
// after a failure or an early return, so a caller must not wait for it.
void send(std::function<void(const QVariant& reply)> replied)
{
    const QUrl url(Config::string(QStringLiteral("server/versionBase")) + QStringLiteral("/api/v1/app_version/update"));
    // With no configured base the string is just a path, which QUrl accepts as a relative address;
    // the host test is what stops that case.
    if (!url.isValid() || url.host().isEmpty())
        return;
    HttpClient client;
    client.setRequestFormat(HttpClient::RequestFormat::Json);
    client.setResponseFormat(HttpClient::ResponseFormat::Json);
    client.setAcceptableContentTypes({QStringLiteral("text/plain"), QStringLiteral("text/json"),
                                      QStringLiteral("application/json"), QStringLiteral("text/html")});
    const QVariantMap body{
        {QStringLiteral("mark"), QStringLiteral("brisel_project")},
        {QStringLiteral("versionNumber"), StringExtension::acquireBuildNumber()},
        {QStringLiteral("type"), QStringLiteral("IOS")},
    };
    client.POST(
        url, body, [replied = std::move(replied)](HttpOperation&, const QVariant& reply) { replied(reply); },
        [](HttpOperation&, const HttpError&) {});
}

Label* addTitle(QWidget* rocket)
{
    auto* title = new Label(rocket);
    title->setText(AppLocalizedString(QStringLiteral("发现新版本")));
    title->setTextColor(Qt::white);
    title->setFont(Fonts::boldSystemFont(30));
    title->setTextAlignment(TextAlignment::Center);
    return title;
}

Label* addContent(QWidget* rocket, const QString& content)
{
    auto* notes = new Label(rocket);
    notes->setObjectName(QStringLiteral("versionContent"));
    notes->setText(AppLocalizedString(content));
    notes->setTextColor(Qt::black);
    notes->setFont(Fonts::systemFont(14));
    notes->setTextAlignment(TextAlignment::Center);
    notes->setNumberOfLines(0);
    return notes;
}

std::pair<Button*, Button*> addButtons(QWidget* rocket, const QRectF& rocketFrame)
{
    // The width follows the screen, but the positions follow the picture. On a screen 375 wide
    // each button is 152.5 wide; in a picture of 335 the left one covers 10 to 162.5 and the right
    // one starts at 172.5, which leaves a gap of 10.
    const double buttonWidth = (Screen::bounds().width() - 40 - 30) / 2;
    const double buttonHeight = 40;
    // Positions are in the picture's own coordinates, so only the size of rocketFrame counts and
    // its origin is ignored. A picture 300 high puts the buttons at 240.
    const double buttonTop = rocketFrame.height() - 20 - buttonHeight;
    const auto make = [&](const char* name, const QString& title, const QColor& colour, const char* background, int tag,
                          double x) {
        auto* button = new Button(ButtonType::Custom, rocket);
        button->setObjectName(QLatin1String(name));
        button->setTitle(title);
        button->setTitleColor(colour);
        button->setBackgroundImage(Images::named(QLatin1String(background)));
        button->setTag(tag);
        Geometry::setFrame(button, QRectF(x, buttonTop, buttonWidth, buttonHeight));
        return button;
    };
    Button* later = make("versionLaterButton", QStringLiteral("稍后更新"), QColor(29, 176, 237), "shaohougengxin",
                         kLaterButtonTag, 10);
    Button* now = make("versionUpdateButton", QStringLiteral("立即更新"), Qt::white, "gengxin", kUpdateButtonTag,
                       rocketFrame.width() - 10 - buttonWidth);
    return {later, now};
}

}  // namespace VersionCheck
