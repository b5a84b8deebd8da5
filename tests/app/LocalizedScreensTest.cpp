#include "app/AppDelegate.h"
#include "app/AppLocalizedString.h"
#include "app/RCDNavigationViewController.h"
#include "app/StringsFile.h"
#include "app/TOShowLoding.h"
#include "app/TOTabBarController.h"
#include "login/RCDLoginViewController.h"
#include "net/TOSocketManager.h"
#include "profile/TOMyViewController.h"

#include "platform/foundation/Resources.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/text/Label.h"

#include "QtPrinters.h"
#include "ServerSuite.h"
#include "TestSupport.h"
#include "UiDriver.h"

#include <QGlyphRun>
#include <QJsonObject>
#include <QPointer>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

using namespace testsupport;

// Every UI language of the language table.
const QStringList kAllLanguages{"zh-Hans", "zh-Hant", "en", "ja", "ko", "fr", "de",
                                "es",      "ru",      "pt", "it", "nl", "vi", "id"};

QString shippedText(const QString& lang, const QString& key)
{
    return StringsFile::load(Resources::path(lang + ".lproj/Localizable.strings")).value(key);
}

// Whether font (with its fallbacks) draws text with real glyphs: a missing one is a box.
bool drawsGlyphs(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    while (layout.createLine().isValid()) {
    }
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns())
        for (const quint32 glyph : run.glyphIndexes())
            if (glyph == 0)
                return false;
    return true;
}

// Characters of a label's text that its font (with its fallbacks) has no glyph for.
QString missingGlyphs(const Label* label)
{
    QString missing;
    for (const uint c : label->text().toUcs4()) {
        const QString character = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        if (!character.trimmed().isEmpty() && !drawsGlyphs(character, label->font()))
            missing += character;
    }
    return missing;
}

// Texts of the shown labels under root that their frame cuts off (or that draw boxes),
// each with the reason.
QStringList unreadableTexts(QWidget* root)
{
    QStringList found;
    for (Label* label : findAllByType<Label>(root)) {
        if (label->text().trimmed().isEmpty() || label->hasAttributedText() || label->width() <= 0)
            continue;
        if (const QString missing = missingGlyphs(label); !missing.isEmpty())
            found << QStringLiteral("%1 (no glyph for %2)").arg(label->text(), missing);
        const double scale = label->adjustsFontSizeToFitWidth() ? label->minimumScaleFactor() : 1.0;
        if (label->numberOfLines() == 1) {
            const double needed = label->sizeThatFits(QSizeF(0, 0)).width() * (scale > 0 ? scale : 1.0);
            if (needed > label->width() + 1)
                found << QStringLiteral("%1 (%2 wide in %3)").arg(label->text()).arg(needed).arg(label->width());
        } else {
            const double needed = label->sizeThatFits(QSizeF(label->width(), 0)).height();
            if (label->numberOfLines() == 0 && needed > label->height() + 1)
                found << QStringLiteral("%1 (%2 high in %3)").arg(label->text()).arg(needed).arg(label->height());
        }
    }
    return found;
}

// The part of a fresh screenshot (at 2×) that a widget covers.
QImage pictureOf(const QWidget* widget)
{
    const QRect area(widget->mapTo(widget->window(), QPoint(0, 0)) * 2, widget->size() * 2);
    return Screen::main().screenshot().convertToFormat(QImage::Format_RGB32).copy(area);
}

// Pixels of two pictures of one size whose colours clearly differ.
int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 96)
                ++count;
        }
    return count;
}

// The login page and the Me tab in each UI language; their screenshots go to the screens
// folder as language-<page>-<code>.
class LocalizedScreensTest : public ServerSuite {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(resetServer());
        ASSERT_FALSE(s_server->control("POST", "version", QJsonObject{{"isNew", 1}, {"isForce", 0}, {"content", ""},
                                                                      {"downloadAddress", ""}})
                         .isUndefined());
        AppDelegate::installIntegrations();
    }
    void TearDown() override
    {
        TOSocketManager::sharedInstance().disconnect();
        TOShowLoding::sharedInstance().hiddenLoading();
        UserDefaults::standard().setString(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
        pump(30);
    }

    static void setLanguage(const QString& lang)
    {
        UserDefaults::standard().setString(lang, QStringLiteral("appLanguage"));
    }

    // One language's look of a text control: what the lookup gives, and the control's picture.
    struct Look {
        QString text;
        QImage picture;
    };

    // Checks the control showing key in lang against the shipped table, records its look and
    // that no text of the screen is cut or drawn as boxes.
    static void checkScreen(const QString& lang, const QString& key, const Label* label, QWidget* screen,
                            QHash<QString, Look>& looks)
    {
        ASSERT_TRUE(label) << lang.toStdString();
        const QString expected = shippedText(lang, key);
        EXPECT_FALSE(expected.isEmpty()) << lang.toStdString();
        EXPECT_EQ(AppLocalizedString(key), expected) << lang.toStdString();
        EXPECT_EQ(label->text(), expected) << lang.toStdString();
        EXPECT_EQ(unreadableTexts(screen), QStringList()) << lang.toStdString();
        looks.insert(lang, Look{label->text(), pictureOf(label)});
    }

    // Every language's text reads and looks unlike the English one.
    static void expectEachUnlikeEnglish(const QHash<QString, Look>& looks)
    {
        ASSERT_EQ(looks.size(), kAllLanguages.size());
        const Look english = looks.value("en");
        for (const QString& lang : kAllLanguages) {
            if (lang == "en")
                continue;
            EXPECT_NE(looks.value(lang).text, english.text) << lang.toStdString();
            EXPECT_GT(differingPixels(looks.value(lang).picture, english.picture), 40) << lang.toStdString();
        }
    }
};

TEST_F(LocalizedScreensTest, LoginPageInEveryLanguage)
{
    QHash<QString, Look> looks;
    for (const QString& lang : kAllLanguages) {
        setLanguage(lang);
        auto* screen = new RCDLoginViewController;
        auto* navigation = new RCDNavigationViewController(screen);
        Window* window = AppDelegate::sharedInstance().ensureWindow();
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        settle();
        screenshot(QStringLiteral("language-login-%1").arg(lang));
        auto* button = qobject_cast<Button*>(findByName(QStringLiteral("loginButton")));
        ASSERT_TRUE(button) << lang.toStdString();
        checkScreen(lang, QStringLiteral("登录"), button->titleLabel(), screen->view(), looks);
    }
    expectEachUnlikeEnglish(looks);
}

TEST_F(LocalizedScreensTest, MeTabInEveryLanguage)
{
    const auto outcome = signIn(QStringLiteral("13800000001"));
    ASSERT_TRUE(outcome && outcome->result == 1);
    QHash<QString, Look> looks;
    for (const QString& lang : kAllLanguages) {
        setLanguage(lang);
        auto* tabs = new TOTabBarController;
        showInWindow(tabs);
        settle();
        tabs->setSelectedIndex(3);
        settle();
        auto* navigation = qobject_cast<NavigationController*>(tabs->selectedViewController());
        ASSERT_TRUE(navigation) << lang.toStdString();
        auto* me = dynamic_cast<TOMyViewController*>(navigation->topViewController());
        ASSERT_TRUE(me) << lang.toStdString();
        settle();
        screenshot(QStringLiteral("language-me-%1").arg(lang));
        // A row of the list: the system settings entry.
        const QString settings = AppLocalizedString(QStringLiteral("系统设置"));
        Label* row = nullptr;
        for (Label* label : findAllByType<Label>(me->view()))
            if (label->text() == settings)
                row = label;
        checkScreen(lang, QStringLiteral("系统设置"), row, me->view(), looks);
    }
    expectEachUnlikeEnglish(looks);
}

}  // namespace
