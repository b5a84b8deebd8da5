/*
 * Shows three switches, one per section, so that a section can carry its own grey header and
 * footer; the middle one has an explanatory text below it. viewDidLoad sets the title and text,
 * registers the cell factory and then reloads the table, which calls back for rows and strips. The
 * three value strings are read while a cell is being built, so a value changed later shows after
 * the next reload.
 */
#include "profile/TOPrivacyViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringSize.h"

#include "platform/ui/controls/Switch.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"

#include <algorithm>

namespace {

const QColor kPrivacyGrey(247, 247, 247);
constexpr double kPrivacyWidth = Screen::kWidth;

}  // namespace

TOPrivacyViewController::TOPrivacyViewController(QObject* parent) : BaseTableViewController(parent)
{
    setObjectName(QStringLiteral("privacyScreen"));
}

double TOPrivacyViewController::BackNewHegiht(const QString& text)
{
    // The height limit of 1e6 is large enough to leave wrapping unbounded, so the result is the
    // full height of the wrapped text. Width and font must stay equal to those of the label in
    // tableViewViewForFooterInSection, or the text is cut off or leaves a gap.
    return StringSize::returnStrSizeWithFont(text, Fonts::systemFont(14), QSizeF(kPrivacyWidth - 20, 1e6)).height();
}

void TOPrivacyViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    creatNavgation();
    getStautsToMainSet();
    // Comes last because the rows need the registered factory and the middle footer needs
    // detailString, both set up by creatNavgation.
    tableView()->reloadData();
}

void TOPrivacyViewController::creatNavgation()
{
    setTitle(AppLocalizedString(QStringLiteral("隐私")));
    // Assigned on load, so a text put into detailString before the screen loads is replaced.
    detailString = QStringLiteral("开启后，为你推荐已经开通Brisel的手机联系人");
    creatTableView();
}

void TOPrivacyViewController::creatTableView()
{
    tableView()->registerCellFactory(QStringLiteral("cell"), [] { return new TOChatFileTableViewCell; });
}

int TOPrivacyViewController::numberOfSectionsInTableView(TableView*)
{
    return 3;
}

int TOPrivacyViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return 1;
}

double TOPrivacyViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 44;
}

TableViewCell* TOPrivacyViewController::tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath)
{
    auto* cell = qobject_cast<TOChatFileTableViewCell*>(tableView->dequeueReusableCell(QStringLiteral("cell")));
    if (!cell)
        cell = new TOChatFileTableViewCell;
    cell->setDelegate(this);
    cell->departmentLable()->setHidden(true);
    static const char* const titles[] = {"加我为好友时需要验证", "向我推荐通讯录好友", "隐藏手机号"};
    // The clamp keeps the index inside titles; it also picks which value string is read below.
    const int section = std::clamp(indexPath.section, 0, 2);
    cell->leftLable()->setText(AppLocalizedString(QString::fromUtf8(titles[section])));
    const QString value = section == 0 ? friendValidate : section == 1 ? recommendFriend : hideMobile;
    // An empty value falls back to on for section 0 and off for the others. Otherwise just "1"
    // counts as on: recommendFriend "1" gives on, while "0" or "true" gives off.
    const bool on = value.isEmpty() ? section == 0 : value == QLatin1String("1");
    cell->switchBtn()->setOn(on);
    return cell;
}

double TOPrivacyViewController::tableViewHeightForHeaderInSection(TableView*, int section)
{
    return section < 2 ? 10 : 0.01;
}

QWidget* TOPrivacyViewController::tableViewViewForHeaderInSection(TableView*, int)
{
    auto* strip = new View(QRectF(0, 0, kPrivacyWidth, 10));
    Geometry::setBackgroundColor(strip, kPrivacyGrey);
    return strip;
}

double TOPrivacyViewController::tableViewHeightForFooterInSection(TableView*, int section)
{
    // The 16 is 8 above and 8 below the label. A text measured at 34 high gives a footer of 50,
    // and the view method takes 16 off again to get a label of 34.
    return section == 1 ? BackNewHegiht(AppLocalizedString(detailString)) + 16 : 0.01;
}

QWidget* TOPrivacyViewController::tableViewViewForFooterInSection(TableView*, int section)
{
    const QString text = AppLocalizedString(detailString);
    // Must use the same sum as tableViewHeightForFooterInSection, since the label frame is derived
    // from it.
    const double height = section == 1 ? BackNewHegiht(text) + 16 : 10;
    auto* footer = new View(QRectF(0, 0, kPrivacyWidth, height));
    Geometry::setBackgroundColor(footer, kPrivacyGrey);
    if (section == 1) {
        auto* label = new Label(text, footer);
        label->setObjectName(QStringLiteral("privacyFooter"));
        label->setFont(Fonts::systemFont(14));
        label->setTextColor(QColor::fromRgbF(0, 0, 0, 0.4));
        // Zero lifts the line limit, so the label can wrap over as many lines as were measured.
        label->setNumberOfLines(0);
        Geometry::setFrame(label, QRectF(10, 8, kPrivacyWidth - 20, height - 16));
    }
    return footer;
}
