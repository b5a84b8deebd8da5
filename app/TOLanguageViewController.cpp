#include "app/TOLanguageViewController.h"

#include "app/AppDelegate.h"
#include "app/AppLocalizedString.h"
#include "app/BRLanguageUtil.h"
#include "app/TOTabBarController.h"
#include "profile/TOSendMessageTableViewCell.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/overlays/AlertController.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/Window.h"

namespace {

const QString kCellIdentifier = QStringLiteral("cell");
constexpr double kRowHeight = 50;

void showChosen(TOSendMessageTableViewCell* cell, bool chosen)
{
    cell->selectedImageview()->setImage(Images::named(chosen ? QStringLiteral("选中") : QStringLiteral("未选中")));
}

}  // namespace

TOLanguageViewController::TOLanguageViewController(QObject* parent) : BaseViewController(parent)
{
    setObjectName(QStringLiteral("olderLanguageScreen"));
}

QStringList TOLanguageViewController::rowNames()
{
    return {QStringLiteral("简体中文"), QStringLiteral("繁體中文"), QStringLiteral("English")};
}

QString TOLanguageViewController::currentLanguageName()
{
    const QString language = BRLanguageUtil::appLanguage();
    if (language.startsWith(QLatin1String("zh-Hans")))
        return QStringLiteral("简体中文");
    if (language.startsWith(QLatin1String("en")))
        return QStringLiteral("English");
    return QStringLiteral("繁體中文");
}

void TOLanguageViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("语言")));
    if (BarButtonItem* right = navigationItem()->rightBarButtonItem())
        right->setTintColor(Color::rgb(64, 194, 46));

    const QColor background = Color::rgb(235, 235, 235);
    m_tableView = new TableView(Geometry::bounds(view()), TableViewStyle::Plain, view());
    m_tableView->setObjectName(QStringLiteral("languageTable"));
    Geometry::setBackgroundColor(m_tableView, background);
    auto* footer = new View(QRectF(0, 0, Geometry::bounds(view()).width(), 0));
    Geometry::setBackgroundColor(footer, background);
    m_tableView->setTableFooterView(footer);
    m_tableView->registerCellFactory(kCellIdentifier, [] { return new TOSendMessageTableViewCell(kCellIdentifier); });
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->show();
}

int TOLanguageViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return int(rowNames().size());
}

double TOLanguageViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return kRowHeight;
}

TableViewCell* TOLanguageViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                        const IndexPath& indexPath)
{
    auto* cell = static_cast<TOSendMessageTableViewCell*>(tableView->dequeueReusableCell(kCellIdentifier));
    const QString name = rowNames().value(indexPath.row);
    if (m_chosenName.isEmpty())
        m_chosenName = currentLanguageName();
    cell->nameLable()->setText(name);
    showChosen(cell, name == m_chosenName);
    return cell;
}

void TOLanguageViewController::tableViewWillDisplayCellForRowAtIndexPath(TableView*, TableViewCell* cell,
                                                                         const IndexPath&)
{
    cell->setSeparatorInset(QMarginsF(10, 0, 0, 0));
    cell->setLayoutMargins(QMarginsF(10, 0, 0, 0));
}

void TOLanguageViewController::tableViewDidSelectRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, false);
    const QString name = rowNames().value(indexPath.row);
    if (name.isEmpty())
        return;
    m_chosenName = name;
    for (TableViewCell* visible : tableView->visibleCells()) {
        if (auto* cell = dynamic_cast<TOSendMessageTableViewCell*>(visible))
            showChosen(cell, cell->nameLable()->text() == name);
    }
    confirmRow(indexPath.row);
}

void TOLanguageViewController::confirmRow(int row)
{
    QString message;
    QString confirm;
    QString cancel;
    QString code;
    switch (row) {
    case 0:
        message = AppLocalizedString(QStringLiteral("将要切换到简体中文"));
        confirm = AppLocalizedString(QStringLiteral("确定"));
        cancel = AppLocalizedString(QStringLiteral("取消"));
        code = QStringLiteral("zh-Hans");
        break;
    case 1:
        message = AppLocalizedString(QStringLiteral("將要切換到繁體中文"));
        confirm = AppLocalizedString(QStringLiteral("確認"));
        cancel = AppLocalizedString(QStringLiteral("取消"));
        code = QStringLiteral("zh-Hant");
        break;
    default:
        message = QStringLiteral("Will switch to English");
        confirm = QStringLiteral("confirm");
        cancel = QStringLiteral("cancel");
        code = QStringLiteral("en");
        break;
    }
    auto* alert = new AlertController(QString(), message);
    alert->addAction(cancel, AlertAction::Style::Cancel);
    // The code comes from the chosen row, not from the wording of the alert.
    alert->addAction(confirm, AlertAction::Style::Default, [code](AlertAction&) { switchToLanguage(code); });
    presentViewController(alert, true);
}

void TOLanguageViewController::switchToLanguage(const QString& code)
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setString(code, QString::fromLatin1(BRLanguageUtil::kAppLanguage));
    defaults.setString(QStringLiteral("已经设置了语言"), QString::fromLatin1(kLanguageKey));
    defaults.synchronize();
    Window* window = AppDelegate::sharedInstance().window();
    if (!window)
        window = Window::keyWindow();
    if (window)
        window->setRootViewController(new TOTabBarController);
}
