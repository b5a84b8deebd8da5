/*
 * Reads a property list of phone codes into table sections and reports the chosen entry by
 * notification. viewDidLoad turns the file's dictionary into m_areaDic, then m_totalArray, then
 * m_dicArray, and only then builds the table on top of them. Section numbers tie all three
 * together: section i is the i-th key in sorted order. Row lookups go through entryAt, which
 * answers an index out of range with an empty map.
 */
#include "login/ChooseCountryVc.h"

#include "app/AppLocalizedString.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Resources.h"
#include "platform/foundation/Values.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/kernel/Screen.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/kernel/View.h"

#include <QDebug>

namespace {

const QString kCellIdentifier = QStringLiteral("ChooseCountryCell");
// Shared by all instances; while it is empty the bundled list is used.
QString g_resourcePath;

QString resourcePath()
{
    return g_resourcePath.isEmpty() ? Resources::path(QStringLiteral("countryCodeList.plist")) : g_resourcePath;
}

// A cell showing one entry: the name on the left and "+code" on the right, both on the
// cell itself; the style's own content is removed.
class CodeCell final : public TableViewCell {
public:
    // The texts are fixed at construction and there is no setter, so such a cell serves one entry
    // only.
    CodeCell(const QString& country, const QString& code)
        : TableViewCell(TableViewCellStyle::Subtitle, kCellIdentifier)
    {
        m_name = new Label(country, this);
        m_name->setObjectName(QStringLiteral("countryNameLabel"));
        m_name->setFont(Fonts::systemFont(16));
        m_name->setTextColor(QColor::fromRgbF(0.2f, 0.2f, 0.2f));
        m_code = new Label(QStringLiteral("+%1").arg(code), this);
        m_code->setObjectName(QStringLiteral("countryCodeLabel"));
        m_code->setFont(Fonts::systemFont(16));
        m_code->setTextColor(QColor::fromRgbF(0.6f, 0.6f, 0.6f));
        m_code->setTextAlignment(TextAlignment::Right);
        // The two labels are children of the cell itself and not of contentView, so clearing
        // contentView does not touch them.
        for (QWidget* child : contentView()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            child->deleteLater();
    }

    void layoutSubviews() override
    {
        TableViewCell::layoutSubviews();
        const QRectF bounds = Geometry::bounds(this);
        const QSizeF code = m_code->sizeThatFits(QSizeF(bounds.width() / 2, bounds.height()));
        // Rounded up so the code is not cut off by a fraction of a point. At a cell width of 375
        // and a code 40.2 wide, it takes 41 points from 324 to 365, and the name gets 375 - 30 -
        // 41 = 304 points from 10 to 314, leaving a gap of 10.
        const double codeWidth = std::ceil(code.width());
        Geometry::setFrame(m_code, QRectF(bounds.width() - 10 - codeWidth, 0, codeWidth, bounds.height()));
        Geometry::setFrame(m_name, QRectF(10, 0, std::max(0.0, bounds.width() - 30 - codeWidth), bounds.height()));
        // Both labels share the cell with contentView and are raised so that it cannot cover them.
        m_name->raise();
        m_code->raise();
    }

private:
    Label* m_name = nullptr;
    Label* m_code = nullptr;
};

// A plain header holding one label, 10 points from the left and centred vertically.
class SectionHeader final : public View {
public:
    explicit SectionHeader(const QString& title)
    {
        m_label = new Label(title, this);
        m_label->setObjectName(QStringLiteral("chooseCountryHeaderLabel"));
        m_label->setFont(Fonts::systemFont(14));
        m_label->setTextColor(QColor::fromRgbF(0.4f, 0.4f, 0.4f));
    }

    void layoutSubviews() override
    {
        const QRectF bounds = Geometry::bounds(this);
        const QSizeF size = m_label->sizeThatFits(QSizeF(0, 0));
        // The natural width is rounded up with 2 points to spare, then capped so that 10 points
        // stay free on either side; the inner max keeps a very narrow header from giving a
        // negative width. Text 12.3 wide gets 13 + 2 = 15 points.
        Geometry::setFrame(m_label, QRectF(10, (bounds.height() - size.height()) / 2,
                                           std::min(std::ceil(size.width()) + 2, std::max(0.0, bounds.width() - 20)),
                                           size.height()));
    }

private:
    Label* m_label = nullptr;
};

}  // namespace

ChooseCountryVc::ChooseCountryVc(QObject* parent) : BaseViewController(parent) {}

void ChooseCountryVc::setResourcePathForTesting(const QString& path)
{
    g_resourcePath = path;
}

void ChooseCountryVc::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("选择国家")));

    QString error;
    const QVariant root = PropertyList::readFile(resourcePath(), &error);
    // Any other root leaves the dictionary empty, and the page then shows a table without
    // sections. A warning is logged only if the reader gave an error text.
    if (root.typeId() == QMetaType::QVariantMap)
        m_areaDic = root.toMap();
    else if (!error.isEmpty())
        qWarning().noquote() << "phone-code list:" << error;
    // QMap iterates in ascending key order, the same order keys() returns, which is what lets the
    // header method find its title by section number.
    for (auto it = m_areaDic.cbegin(); it != m_areaDic.cend(); ++it)
        m_totalArray.append(it.value());
    for (const QVariant& section : std::as_const(m_totalArray)) {
        // Only dictionaries are rows; anything else in the file is left out.
        QVariantList rows;
        for (const QVariant& entry : section.toList())
            if (entry.typeId() == QMetaType::QVariantMap)
                rows.append(entry);
        // Appended even when no row is left, or when the value was not a list. Skipping it would
        // shift the later sections against their keys: with A, B and C and an empty B, C must stay
        // at index 2.
        m_dicArray.append(rows);
    }

    m_tableView = new TableView(TableViewStyle::Grouped, view());
    m_tableView->setObjectName(QStringLiteral("chooseCountryTable"));
    Geometry::setFrame(m_tableView, Screen::bounds());
    Geometry::setBackgroundColor(m_tableView, Geometry::backgroundColor(view()));
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->registerCellFactory(kCellIdentifier, [] { return new TableViewCell(TableViewCellStyle::Default, kCellIdentifier); });
    // Comes last, as the row counts are taken from m_dicArray and need the data source in place.
    m_tableView->reloadData();
}

int ChooseCountryVc::numberOfSectionsInTableView(TableView*)
{
    return int(m_dicArray.size());
}

int ChooseCountryVc::tableViewNumberOfRowsInSection(TableView*, int section)
{
    return section >= 0 && section < m_dicArray.size() ? int(m_dicArray.at(section).size()) : 0;
}

// Row numbers count the kept dictionaries only, the same ones the row count reports. An empty map
// stands for "no such entry", and the tap handler tests for it.
QVariantMap ChooseCountryVc::entryAt(const IndexPath& indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= m_dicArray.size())
        return {};
    const QVariantList& rows = m_dicArray.at(indexPath.section);
    if (indexPath.row < 0 || indexPath.row >= rows.size())
        return {};
    return rows.at(indexPath.row).toMap();
}

// Builds a new cell on each call instead of dequeuing one, because CodeCell cannot be given other
// texts later.
TableViewCell* ChooseCountryVc::tableViewCellForRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    const QVariantMap entry = entryAt(indexPath);
    // The name as stored in the resource, in whatever UI language.
    return new CodeCell(Values::string(entry.value(QStringLiteral("country"))),
                        Values::string(entry.value(QStringLiteral("code"))));
}

double ChooseCountryVc::tableViewHeightForFooterInSection(TableView*, int)
{
    return 0;
}

QWidget* ChooseCountryVc::tableViewViewForHeaderInSection(TableView* tableView, int section)
{
    // The title is the key at the same position as the section, so header i always names
    // the entries of section i.
    const QStringList keys = m_areaDic.keys();
    // A section outside the keys gets a header with an empty title, so the table still receives a
    // view.
    auto* header = new SectionHeader(section >= 0 && section < keys.size() ? keys.at(section) : QString());
    Geometry::setFrame(header, QRectF(0, 0, Geometry::bounds(tableView).width(), 28));
    return header;
}

void ChooseCountryVc::tableViewDidSelectRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    const QVariantMap entry = entryAt(indexPath);
    // Without an entry the page stays open and nothing is posted.
    if (entry.isEmpty())
        return;
    // The entry was copied into a local map beforehand, so the post after the pop reads no member
    // of this page. Observers are told once the page has been asked to leave the stack.
    popOffItsStack(this);
    NotificationCenter::defaultCenter().post(kChangeCountryAndCodeNoti, entry);
}
