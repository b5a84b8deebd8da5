#include "app/BRLanguagesViewController.h"

#include "app/AppDelegate.h"
#include "app/AppLocalizedString.h"
#include "app/BRHelper.h"
#include "app/BRSideViewController.h"
#include "app/RCDNavigationViewController.h"
#include "app/BRLanguageCell.h"
#include "app/BRLanguageUtil.h"
#include "app/BundleAppLanguageSwitch.h"
#include "app/TOShowLoding.h"
#include "app/TOTabBarController.h"
#include "app/ThirdViewController.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/kernel/Window.h"

#include <QMutex>
#include <QPointer>

namespace {

constexpr int kMeTab = 3;
constexpr double kRowHeight = 44;

QMutex g_translateMutex;
BRLanguagesViewController::TranslateFunction g_translate;

BRLanguagesViewController::TranslateFunction translateFunction()
{
    QMutexLocker lock(&g_translateMutex);
    if (g_translate)
        return g_translate;
    return [](const QString& text, const QString& from, const QString& to, const TKTranslator::CallBack& callBack) {
        return TKTranslator::sharedTranslator().translationWithText(text, from, to, callBack);
    };
}

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

}  // namespace

void BRLanguagesViewController::setTranslateFunction(TranslateFunction function)
{
    QMutexLocker lock(&g_translateMutex);
    g_translate = std::move(function);
}

BRLanguagesViewController::BRLanguagesViewController(QObject* parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("languagesScreen"));
}

BRLanguagesViewController::~BRLanguagesViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    if (m_loadingShown)
        TOShowLoding::sharedInstance().hiddenLoading();
}

QString BRLanguagesViewController::translationKey(const QString& from, const QString& to)
{
    return from + QLatin1Char('>') + to;
}

QStringList BRLanguagesViewController::untranslatedCodes()
{
    const QString stored = UserDefaults::standard().stringForKey(key(BRLanguageUtil::kLangCodeString));
    return stored.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

void BRLanguagesViewController::loadView()
{
    m_tableView = new TableView(TableViewStyle::Plain);
    m_tableView->setObjectName(QStringLiteral("languagesTable"));
    setView(m_tableView);
}

void BRLanguagesViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    buildLists();

    const QColor background = QColor::fromRgbF(0.96f, 0.96f, 0.96f);
    Geometry::setBackgroundColor(m_tableView, background);
    m_tableView->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    m_tableView->setRowHeight(kRowHeight);
    m_tableView->registerCellFactory(QString::fromLatin1(BRLanguageCell::kIdentifier), [] {
        return new BRLanguageCell(TableViewCellStyle::Default, QString::fromLatin1(BRLanguageCell::kIdentifier));
    });
    if (!isUiLanguageList()) {
        // The label is the header itself; the table gives it its own width.
        auto* label = new Label(AppLocalizedString(QStringLiteral("选择不翻译的语言")));
        label->setObjectName(QStringLiteral("languagesHeader"));
        Geometry::setFrame(label, QRectF(0, 0, 100, 30));
        m_tableView->setTableHeaderView(label);
    }
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);

    // A view built anew after languageChange observes once, not twice.
    NotificationCenter::defaultCenter().removeObserver(this);
    NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(BundleAppLanguageSwitch::kAppLanguageSwitchedNotification),
        [this](const Notification&) { languageChange(); });
}

void BRLanguagesViewController::buildLists()
{
    m_languageDicts = TKLanguageModel::languageDictionaries();
    m_languages.clear();
    for (const QVariant& dictionary : std::as_const(m_languageDicts))
        m_languages.append(TKLanguageModel::languageWithDictionary(dictionary.toMap()));

    if (isUiLanguageList()) {
        setTitle(AppLocalizedString(QStringLiteral("多语言环境")));
        return;
    }
    setTitle(AppLocalizedString(QStringLiteral("翻译显示")));
    // A code is marked when the stored text contains it anywhere.
    const QString untranslated = UserDefaults::standard().stringForKey(key(BRLanguageUtil::kLangCodeString));
    const QString appLanguage = BRLanguageUtil::appLanguage();
    m_flagArray.clear();
    for (const TKLanguageModel& language : std::as_const(m_languages)) {
        const bool marked = (!language.language_code.isEmpty() && untranslated.contains(language.language_code))
            || (!appLanguage.isEmpty() && appLanguage == language.language_code);
        m_flagArray.append(marked ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

int BRLanguagesViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(m_languages.size()) + (isUiLanguageList() ? 1 : 0);
}

double BRLanguagesViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return kRowHeight;
}

TableViewCell* BRLanguagesViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                         const IndexPath& indexPath)
{
    BRLanguageCell* cell = BRLanguageCell::cellWithTableView(tableView);
    cell->setType(m_type);
    if (isUiLanguageList())
        configureUiLanguageCell(cell, indexPath.row);
    else
        configureDisplayCell(cell, indexPath.row);
    return cell;
}

void BRLanguagesViewController::configureUiLanguageCell(BRLanguageCell* cell, int row)
{
    TKLanguageModel language;
    if (row == 0) {
        language.setLanguage_name(AppLocalizedString(QStringLiteral("系统跟随")));
        language.setApple_language_code(QStringLiteral("auto"));
    } else if (row - 1 < m_languages.size()) {
        language = m_languages.at(row - 1);
    }
    cell->setLanguage(language);
    const QString current = UserDefaults::standard().stringForKey(key(BRLanguageUtil::kCurrentLanguage));
    cell->setChecked(!current.isEmpty() && language.apple_language_code == current);
}

void BRLanguagesViewController::configureDisplayCell(BRLanguageCell* cell, int row)
{
    if (row < 0 || row >= m_languages.size())
        return;
    const TKLanguageModel& language = m_languages.at(row);
    cell->setLanguage(language);
    const TKLanguageModel target = TKLanguageModel::queryLanguagesWithAppleCode(BRLanguageUtil::appLanguage());
    const QString translationId = translationKey(language.language_code, target.language_code);
    // Every showing of a row asks the translator again; its answer comes from a worker queue,
    // and until then the row keeps the last answer (empty brackets at first).
    requestTranslation(language.language_name, language.language_code, target.language_code);
    cell->titleLabel()->setText(QStringLiteral("%1(%2)").arg(language.language_name, m_translations.value(translationId)));
    if (!m_flagArray.isEmpty() && row < m_flagArray.size())
        cell->setChecked(m_flagArray.at(row) == QLatin1String("1"));
}

void BRLanguagesViewController::requestTranslation(const QString& name, const QString& from, const QString& to)
{
    const QString translationId = translationKey(from, to);
    ++m_pending[translationId];
    QPointer<BRLanguagesViewController> self(this);
    const TranslateFunction translate = translateFunction();
    Dispatch::asyncGlobal([self, translate, name, from, to, translationId] {
        // The translator's callback comes on the service's queue: only the HUD goes, on main.
        const TKTranslator::CallBack callBack = [self](const TKTranslationModel&) {
            Dispatch::asyncMain([self] {
                if (self && self->m_loadingShown) {
                    self->m_loadingShown = false;
                    TOShowLoding::sharedInstance().hiddenLoading();
                }
            });
        };
        const QString translation = translate(name, from, to, callBack);
        Dispatch::asyncMain([self, translationId, translation] {
            if (self)
                self->translationArrived(translationId, translation);
        });
    });
}

void BRLanguagesViewController::translationArrived(const QString& translationId, const QString& translationText)
{
    if (--m_pending[translationId] <= 0)
        m_pending.remove(translationId);
    // The row shows what the translator returned: a translation, an empty text after a
    // failure, or its own not-supported notice.
    const QString translation = translationText;
    m_translations.insert(translationId, translation);
    if (m_tableView) {
        const TKLanguageModel target = TKLanguageModel::queryLanguagesWithAppleCode(BRLanguageUtil::appLanguage());
        for (TableViewCell* visible : m_tableView->visibleCells()) {
            auto* cell = qobject_cast<BRLanguageCell*>(visible);
            if (!cell || translationKey(cell->language().language_code, target.language_code) != translationId)
                continue;
            cell->titleLabel()->setText(QStringLiteral("%1(%2)").arg(cell->language().language_name, translation));
        }
    }
    hideLoadingWhenIdle();
}

// A translator that fails never calls back: once every row's request has ended, the HUD
// goes anyway, so the screen never stays covered.
void BRLanguagesViewController::hideLoadingWhenIdle()
{
    if (m_loadingShown && m_pending.isEmpty()) {
        m_loadingShown = false;
        TOShowLoding::sharedInstance().hiddenLoading();
    }
}

void BRLanguagesViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    if (isUiLanguageList())
        chooseUiLanguage(indexPath.row);
    else
        toggleUntranslated(indexPath.row);
}

void BRLanguagesViewController::chooseUiLanguage(int row)
{
    if (row < 0 || row > m_languages.size())
        return;
    const bool followDevice = row == 0;
    const QString code = followDevice ? QString() : m_languages.at(row - 1).apple_language_code;
    showHUDCompletion([followDevice, code] {
        UserDefaults& defaults = UserDefaults::standard();
        QString language = code;
        if (followDevice) {
            language = BRLanguageUtil::getCurrentLanguage();
            defaults.setString(language, key(BRLanguageUtil::kAppLanguage));
            defaults.setString(QStringLiteral("auto"), key(BRLanguageUtil::kCurrentLanguage));
            defaults.setBool(true, key(BRLanguageUtil::kIsFollowedLanguage));
        } else {
            defaults.setString(language, key(BRLanguageUtil::kAppLanguage));
            defaults.setString(language, key(BRLanguageUtil::kCurrentLanguage));
            defaults.setBool(false, key(BRLanguageUtil::kIsFollowedLanguage));
        }
        switchRootForLanguage(language);
    });
}

void BRLanguagesViewController::switchRootForLanguage(const QString& code)
{
    Window* keyWindow = Window::keyWindow();
    Window* appWindow = AppDelegate::sharedInstance().window();
    if (BRLanguageUtil::isTabShellLanguage(code)) {
        NavigationBar::appearance().translucent = false;
        // The app window gets a tab shell; the key window (most often the same) gets another below.
        if (appWindow)
            appWindow->setRootViewController(new TOTabBarController);
    } else {
        // Queued on the main queue: it replaces the tab shell installed below.
        BRHelper::goToSideBarPage();
    }
    if (keyWindow) {
        auto* tabs = new TOTabBarController;
        keyWindow->setRootViewController(tabs);
        tabs->setSelectedIndex(kMeTab);
    }
}

void BRLanguagesViewController::toggleUntranslated(int row)
{
    if (row < 0 || row >= m_flagArray.size())
        return;
    m_loadingShown = true;
    TOShowLoding::sharedInstance().showLoadingWithTitle(AppLocalizedString(QStringLiteral("努力加载中...")));
    Dispatch::after(
        kToggleDelayMs,
        [this, row] {
            if (row >= m_flagArray.size())
                return;
            m_flagArray[row] = m_flagArray.at(row) == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
            QStringList codes;
            for (int i = 0; i < m_flagArray.size() && i < m_languages.size(); ++i) {
                if (m_flagArray.at(i) == QLatin1String("1"))
                    codes.append(m_languages.at(i).language_code);
            }
            UserDefaults& defaults = UserDefaults::standard();
            defaults.setString(codes.join(QLatin1Char(',')), key(BRLanguageUtil::kLangCodeString));
            defaults.synchronize();
            if (m_tableView) {
                m_tableView->reloadData();
                m_tableView->layoutIfNeeded();
            }
            hideLoadingWhenIdle();
        },
        this);
}

void BRLanguagesViewController::showHUDCompletion(std::function<void()> completion)
{
    presentViewController(new ThirdViewController, false, std::move(completion));
}

void BRLanguagesViewController::languageChange()
{
    if (isViewLoaded() && appearance() == Appearance::Disappeared) {
        m_tableView = nullptr;
        setView(nullptr);
    }
}
