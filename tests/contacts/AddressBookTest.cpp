// The address-book stand-in: the vCard reader and the persons made from its entries.
#include "TestSupport.h"
#include "UiDriver.h"

#include "app/AppDelegate.h"
#include "app/AppLocalizedString.h"
#include "contacts/TOContactsModel.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Sandbox.h"
#include "platform/sdk/AddressBook.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/kernel/Window.h"
#include "app/BaseViewController.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

QString writeFile(const QByteArray& bytes)
{
    const QString path = QDir(Sandbox::tmpPath()).filePath(QStringLiteral("contacts.vcf"));
    QDir().mkpath(Sandbox::tmpPath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

const QByteArray kBook =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Stone;Emily;;;\r\nFN:Emily Stone\r\n"
    "TEL;TYPE=CELL:+1 (202) 555-0106\r\nTEL:13800000009\r\nTEL:123\r\n"
    "PHOTO;ENCODING=b;TYPE=PNG:aGVsbG8=\r\nEND:VCARD\r\n"
    "BEGIN:VCARD\nVERSION:3.0\nN:;Anna;;;\nEND:VCARD\n"
    "BEGIN:VCARD\nVERSION:4.0\nN:张;三;;;\nTEL:tel:138-0000-0001\nEND:VCARD\n"
    // Broken: a line without a colon; skipped whole.
    "BEGIN:VCARD\nN:Bad;Entry\nthis line is broken\nTEL:1\nEND:VCARD\n"
    // Unterminated, followed by a good one: the open entry is dropped.
    "BEGIN:VCARD\nN:Open;Entry\nBEGIN:VCARD\nFN:Only Formatted\nTEL:555\nEND:VCARD\n"
    // Folded line.
    "BEGIN:VCARD\nN:Lo\n ng;Name\nEND:VCARD\n";

TEST(AddressBookTest, ReadsWellFormedEntriesAndSkipsBrokenOnes)
{
    const QList<AddressBookEntry> entries = AddressBook::parse(kBook);
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[0].lastName, QStringLiteral("Stone"));
    EXPECT_EQ(entries[0].firstName, QStringLiteral("Emily"));
    EXPECT_EQ(entries[0].phones.size(), 3);
    EXPECT_EQ(entries[0].photo, QByteArray("hello"));
    EXPECT_TRUE(entries[1].lastName.isNull());
    EXPECT_FALSE(entries[1].hasPhoneList);
    EXPECT_EQ(entries[2].phones.value(0), QStringLiteral("138-0000-0001"));
    EXPECT_EQ(entries[3].firstName, QStringLiteral("Only Formatted"));
    EXPECT_EQ(entries[4].lastName, QStringLiteral("Long"));
}

TEST(AddressBookTest, BoundsEntriesAndPhones)
{
    QByteArray many;
    for (int i = 0; i < AddressBook::kMaxEntries + 10; ++i)
        many += "BEGIN:VCARD\nN:A;B\nEND:VCARD\n";
    EXPECT_EQ(AddressBook::parse(many).size(), AddressBook::kMaxEntries);
    QByteArray phones = "BEGIN:VCARD\nN:A;B\n";
    for (int i = 0; i < 200; ++i)
        phones += "TEL:1\n";
    phones += "END:VCARD\n";
    EXPECT_EQ(AddressBook::parse(phones).value(0).phones.size(), AddressBook::kMaxPhonesPerEntry);
    EXPECT_TRUE(AddressBook::parse(QByteArray(1000, '\0')).isEmpty());
    EXPECT_TRUE(AddressBook::parse("END:VCARD\nBEGIN:VCARD\n").isEmpty());
}

TEST(AddressBookTest, OnePersonPerEntryWithTheFirstNumbersDigits)
{
    Config::setOverride(QStringLiteral("addressBook/vcard"), writeFile(kBook));
    std::optional<std::optional<TOContactsModel::Contacts>> answer;
    const auto caller = QThread::currentThread();
    bool onMain = false;
    TOContactsModel::reloadContact([&](const std::optional<TOContactsModel::Contacts>& people) {
        onMain = QThread::currentThread() == caller;
        answer = people;
    });
    EXPECT_FALSE(answer.has_value()) << "the book is read off the calling thread";
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(onMain);
    ASSERT_TRUE(answer->has_value());
    const auto& people = **answer;
    ASSERT_EQ(people.size(), 5);
    EXPECT_EQ(people[0]->nickName, QStringLiteral("StoneEmily"));
    EXPECT_EQ(people[0]->mobile, QStringLiteral("12025550106"));
    EXPECT_EQ(people[0]->contactImgData, QByteArray("hello"));
    EXPECT_EQ(people[1]->nickName, QStringLiteral("Anna"));
    EXPECT_TRUE(people[1]->mobile.isNull()) << "no phone list";
    EXPECT_EQ(people[2]->nickName, QStringLiteral("张三"));
    EXPECT_EQ(people[2]->mobile, QStringLiteral("13800000001"));
    EXPECT_TRUE(people[2]->contactId.isNull());
}

TEST(AddressBookTest, WithoutABookAccessIsRefusedWithTheAlert)
{
    AppDelegate::installIntegrations();
    showInWindow(new BaseViewController);
    // Chinese chosen: the sentence of the Chinese table.
    const QVariant language = UserDefaults::standard().objectForKey(QStringLiteral("appLanguage"));
    UserDefaults::standard().setObject(QStringLiteral("zh-Hans"), QStringLiteral("appLanguage"));
    const auto restore = qScopeGuard([&] { UserDefaults::standard().setObject(language, QStringLiteral("appLanguage")); });
    for (const QString& setting : {QString(), QStringLiteral("/nonexistent/contacts.vcf")}) {
        Config::setOverride(QStringLiteral("addressBook/vcard"), setting);
        std::optional<std::optional<TOContactsModel::Contacts>> answer;
        TOContactsModel::reloadContact([&](const std::optional<TOContactsModel::Contacts>& people) { answer = people; });
        ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
        EXPECT_FALSE(answer->has_value());
        settle();
        EXPECT_NE(findByText(QStringLiteral("温馨提示")), nullptr);
        // No English inside the Chinese alert.
        EXPECT_NE(findByText(QStringLiteral("请您设置允许APP访问您的通讯录\n设置>通用>隐私")), nullptr);
        if (setting.isEmpty())
            screenshot(QStringLiteral("contacts_addressbook_refused"));
        if (QWidget* ok = findByText(QStringLiteral("确定")))
            tap(ok);
        settle();
    }
}

}  // namespace
