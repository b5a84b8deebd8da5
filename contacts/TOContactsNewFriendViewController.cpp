#include "contacts/TOContactsNewFriendViewController.h"

#include "app/AppLocalizedString.h"
#include "app/StringExtension.h"
#include "contacts/TOContactsModel.h"
#include "contacts/TOPhoneContactsDetailViewController.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/text/Fonts.h"
#include "platform/ui/text/Label.h"
#include "profile/TOMyManager.h"

#include <QPointer>
#include <QUrl>

namespace {
const QString kNewFriendCellId = QStringLiteral("TOContactsNewFriendTableViewCell");

// The entry separators cannot travel inside a name or number: they go as blanks.
QString sent(const QString& value)
{
    QString cleaned = value;
    cleaned.replace(QLatin1Char('|'), QLatin1Char(' ')).replace(QLatin1Char(','), QLatin1Char(' '));
    return cleaned;
}

QString phonesField(const QString& value, const QString& empty)
{
    return value.isEmpty() ? empty : sent(value);
}
}  // namespace

TOContactsNewFriendViewController::TOContactsNewFriendViewController(QObject* parent)
    : BaseTableViewController(parent)
{
    setRowInset(10);
}

void TOContactsNewFriendViewController::viewDidLoad()
{
    BaseTableViewController::viewDidLoad();
    setTitle(AppLocalizedString(QStringLiteral("添加手机联系人")));
    TableView* table = tableView();
    table->setObjectName(QStringLiteral("phoneContactsTable"));
    table->registerCellFactory(kNewFriendCellId, [] { return new TOContactsNewFriendTableViewCell(kNewFriendCellId); });
    const double width = Geometry::bounds(view()).width();
    auto* header = new QWidget;
    header->resize(int(width), 45);
    auto* label = new Label(header);
    label->setObjectName(QStringLiteral("phoneContactsHeader"));
    label->setText(QStringLiteral("  ") + AppLocalizedString(QStringLiteral("手机联系人")));
    label->setTextColor(Color::grey());
    label->setFont(Fonts::systemFont(14));
    Geometry::setFrame(label, QRectF(0, 0, width, 45));
    table->setTableHeaderView(header);
}

void TOContactsNewFriendViewController::viewWillAppear(bool animated)
{
    const bool first = isFirstAppear;
    BaseTableViewController::viewWillAppear(animated);
    if (first && !m_loadStarted) {
        m_loadStarted = true;
        loadAddressBook();
    }
}

QString TOContactsNewFriendViewController::phonesText(const Contacts& people)
{
    QString text;
    for (const auto& person : people) {
        if (!person)
            continue;
        text += QStringLiteral("%1|%2|%3,").arg(phonesField(person->mobile, QStringLiteral("no_phoneNum")),
                                                phonesField(person->nickName, QStringLiteral("no_nickName")),
                                                QStringLiteral("no_nickName"));
    }
    return text;
}

TOContactsNewFriendViewController::Contacts TOContactsNewFriendViewController::rowsFromAnswer(const QVariant& info,
                                                                                              const Contacts& addressBook)
{
    Contacts rows;
    for (const QVariant& value : info.toList()) {
        if (value.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap entry = value.toMap();
        auto person = std::make_shared<TOContactsModel>();
        person->nickName = Values::string(entry.value(QStringLiteral("nickName")));
        person->mobile = Values::string(entry.value(QStringLiteral("phone")));
        person->isRegflag = Values::string(entry.value(QStringLiteral("isreg")));
        // The server answers with the name and number as they were sent.
        for (const auto& known : addressBook) {
            if (known && sent(known->nickName) == person->nickName && sent(known->mobile) == person->mobile) {
                person->contactImgData = known->contactImgData;
                break;
            }
        }
        rows.append(person);
    }
    return rows;
}

void TOContactsNewFriendViewController::loadAddressBook()
{
    QPointer<TOContactsNewFriendViewController> self(this);
    // The access answer comes later; the list fills when it does.
    TOContactsModel::reloadContact([self](const std::optional<Contacts>& people) {
        if (!self)
            return;
        self->m_contacts = people.value_or(Contacts());
        if (self->tableView())
            self->tableView()->reloadData();
        const Contacts addressBook = self->m_contacts;
        TOMyManager::userImportPhoneWithPhone(
            phonesText(addressBook), StringExtension::acquireUserId(),
            [self, addressBook](int result, const QVariant& data) {
                if (!self)
                    return;
                self->m_importFinished = true;
                if (result != 1)
                    return;
                self->m_contacts = rowsFromAnswer(data.toMap().value(QStringLiteral("info")), addressBook);
                if (self->tableView())
                    self->tableView()->reloadData();
            });
    });
}

QString TOContactsNewFriendViewController::invitationBody(const QString& linkSetting)
{
    const QString text = AppLocalizedString(QStringLiteral("我正在使用BriselAPP，邀请你下载使用，点击下载"));
    return text + Config::string(linkSetting).trimmed();
}

bool TOContactsNewFriendViewController::presentInvitation(ViewController* presenter,
                                                          MessageComposeViewControllerDelegate* delegate,
                                                          const std::shared_ptr<TOContactsModel>& person,
                                                          const QString& linkSetting)
{
    if (!presenter || !person || person->mobile.isEmpty() || !MessageComposeViewController::canSendText())
        return false;
    auto* composer = new MessageComposeViewController;
    composer->setRecipients({person->mobile});
    composer->setBody(invitationBody(linkSetting));
    composer->setMessageComposeDelegate(delegate);
    presenter->presentViewController(composer, true);
    return true;
}

void TOContactsNewFriendViewController::tapInvigateBtn(Button* button)
{
    if (!button)
        return;
    const int section = button->tag();
    if (section < 0 || section >= m_contacts.size())
        return;
    const auto person = m_contacts.at(section);
    if (presentInvitation(this, this, person, QStringLiteral("invite/storeLink")))
        m_sendMsgContactModel = person;
}

void TOContactsNewFriendViewController::messageComposeViewControllerDidFinishWithResult(
    MessageComposeViewController*, MessageComposeResult result)
{
    dismissViewController(true);
    if (result == MessageComposeResult::Sent && m_sendMsgContactModel)
        TOMyManager::userSetreferWithPhone(m_sendMsgContactModel->mobile, {});
}

int TOContactsNewFriendViewController::numberOfSectionsInTableView(TableView*)
{
    return int(m_contacts.size());
}

int TOContactsNewFriendViewController::tableViewNumberOfRowsInSection(TableView*, int)
{
    return 1;
}

TableViewCell* TOContactsNewFriendViewController::tableViewCellForRowAtIndexPath(TableView* tableView,
                                                                                  const IndexPath& indexPath)
{
    auto* cell = dynamic_cast<TOContactsNewFriendTableViewCell*>(tableView->dequeueReusableCell(kNewFriendCellId));
    if (!cell)
        cell = new TOContactsNewFriendTableViewCell(kNewFriendCellId);
    cell->creatCellWithContact(m_contacts.value(indexPath.section), indexPath);
    cell->setDelegate(this);
    return cell;
}

double TOContactsNewFriendViewController::tableViewHeightForRowAtIndexPath(TableView*, const IndexPath&)
{
    return 60;
}

double TOContactsNewFriendViewController::tableViewHeightForHeaderInSection(TableView*, int)
{
    return 0;
}

double TOContactsNewFriendViewController::tableViewHeightForFooterInSection(TableView*, int)
{
    return 1;
}

void TOContactsNewFriendViewController::tableViewDidSelectRowAtIndexPath(TableView*, const IndexPath& indexPath)
{
    const auto person = m_contacts.value(indexPath.section);
    if (!person)
        return;
    auto* page = new TOPhoneContactsDetailViewController;
    page->setPreaContactModel(person);
    pushViewController(page);
}
