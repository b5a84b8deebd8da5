// Rules of the group screens that need no server: grid entries, avatar tiles, spelled-out
// counts, name rules, index order, row layout and the nickname rewrite of "groupsInfo".
#include "TestSupport.h"

#include "contacts/TOContactsModel.h"
#include "groups/TOAloneLineTextFieldViewController.h"
#include "groups/TOCompanyGroupChatFooterView.h"
#include "groups/TOCreatGroupViewController.h"
#include "groups/TOGroupMemberCell.h"
#include "groups/TOGroupMemberCollectionViewCell.h"
#include "groups/TOGroupMemberView.h"
#include "groups/TOGroupModel.h"
#include "groups/TOGroupNameViewController.h"
#include "groups/TOGroupSituationFrameModel.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/text/Label.h"
#include "storage/TOSQDBContactsDataModel.h"
#include "storage/TOSQDBGroupDataModel.h"

#include <gtest/gtest.h>

TEST(MemberGrid, EntriesFollowTheMemberCount)
{
    struct Case {
        int members;
        bool needAdd;
        int entries;
    };
    const Case cases[] = {{4, true, 6}, {3, true, 4}, {2, true, 4}, {0, true, 2}, {5, false, 5}, {3, false, 3}, {0, false, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TOGroupMemberView::entryCount(c.members, c.needAdd), c.entries) << c.members << " " << c.needAdd;
    const QSizeF item = TOGroupMemberView::itemSize();
    EXPECT_DOUBLE_EQ(item.width(), (375.0 - 30) / 5);
    EXPECT_DOUBLE_EQ(item.height(), (375.0 - 30) / 5 * 1.25 + 10);
}

TEST(MemberGrid, EntryNamesPreferTheFriendsRemarkThenTheGroupNickname)
{
    UserDefaults::standard().setObject(QVariantMap{{QStringLiteral("id"), QStringLiteral("10001")}}, QStringLiteral("userInfo"));
    const auto person = [](const char* id, const QString& markName, const QString& nickName, const char* isBlack = "0") {
        auto p = std::make_shared<TOContactsModel>();
        p->contactId = QLatin1String(id);
        p->markName = markName;
        p->nickName = nickName;
        p->isBlack = QLatin1String(isBlack);
        return p;
    };
    auto& friends = TOSQDBContactsDataModel::sharedInstance();
    friends.upDataToDataBaseWithContactsModel(*person("10002", QStringLiteral("小李"), QStringLiteral("Li")));
    friends.upDataToDataBaseWithContactsModel(*person("10003", QStringLiteral(""), QStringLiteral("Anna")));
    friends.upDataToDataBaseWithContactsModel(*person("10004", QStringLiteral("老王"), QStringLiteral("Wang"), "1"));
    struct Case {
        std::shared_ptr<TOContactsModel> member;  // as the group lists him
        const char* shown;
    };
    const Case cases[] = {
        {person("10002", QStringLiteral("群里的李"), QStringLiteral("Li")), "小李"},   // friend with a remark
        {person("10003", QStringLiteral("群里的安娜"), QStringLiteral("A")), "Anna"},  // friend without one
        {person("10005", QStringLiteral(""), QStringLiteral("Zed")), "Zed"},           // stranger, no group nickname
        {person("10006", QString(), QStringLiteral("Kai")), "Kai"},
        {person("10007", QStringLiteral("阿成"), QStringLiteral("Cheng")), "阿成"},    // stranger's group nickname
        // A blacklisted friend has no friend record, and his entry shows no name.
        {person("10004", QStringLiteral("群里的王"), QStringLiteral("Wang")), ""},
    };
    TOGroupMemberCollectionViewCell cell;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member->contactId.toStdString());
        // The entry showed the remove picture before: its name comes back.
        cell.deleImage();
        cell.cellCreatWithModel(c.member);
        EXPECT_EQ(cell.nameLabel()->text(), QString::fromUtf8(c.shown));
        EXPECT_FALSE(cell.nameLabel()->isHidden());
    }
}

TEST(GroupRow, AvatarTilesByMemberCount)
{
    EXPECT_TRUE(TOGroupMemberCell::tileFrames(0).isEmpty());
    EXPECT_TRUE(TOGroupMemberCell::tileFrames(1).isEmpty());
    EXPECT_TRUE(TOGroupMemberCell::tileFrames(2).isEmpty());
    EXPECT_EQ(TOGroupMemberCell::tileFrames(3),
              (QList<QRectF>{QRectF(12, 0, 21, 21), QRectF(0, 21, 21, 21), QRectF(22, 21, 21, 21)}));
    const QList<QRectF> four{QRectF(0, 0, 21, 21), QRectF(0, 22, 21, 21), QRectF(22, 0, 21, 21), QRectF(22, 22, 21, 21)};
    EXPECT_EQ(TOGroupMemberCell::tileFrames(4), four);
    EXPECT_EQ(TOGroupMemberCell::tileFrames(9), four);
}

TEST(GroupRow, CountsEveryStoredMemberAndShowsTheFirstOnes)
{
    auto& store = TOSQDBGroupDataModel::sharedInstance();
    struct Case {
        const char* groupId;
        int members;
        int tiles;
    };
    const Case cases[] = {{"20001", 0, 0}, {"20002", 2, 0}, {"20003", 3, 3}, {"20004", 2000, 4}};
    for (const Case& c : cases) {
        const QString gid = QString::fromLatin1(c.groupId);
        store.initGroupMemberTabel(gid);
        QList<TOSQLStatement> inserts;
        for (int i = 0; i < c.members; ++i) {
            TOContactsModel member;
            member.contactId = QString::number(100000 + i);
            member.nickName = QStringLiteral("m%1").arg(i);
            member.headUrl = QStringLiteral("/nowhere/%1.png").arg(i);
            inserts.append(*TOSQDBGroupDataModel::memberInsertStatement(member, gid));
        }
        store.insertDataWithStrArray(inserts);
        auto group = std::make_shared<TOGroupModel>();
        group->groupId = gid;
        group->name = QStringLiteral("群") + gid;
        TOGroupMemberCell cell;
        cell.setGroupWithStoredMembers(group);
        SCOPED_TRACE(c.members);
        EXPECT_EQ(cell.countLabel()->text(), QStringLiteral("(%1 人)").arg(c.members));
        EXPECT_EQ(cell.nameLabel()->text(), group->name);
        EXPECT_EQ(cell.headerImage()->findChildren<ImageView*>().size(), c.tiles);
        EXPECT_EQ(cell.headerImage()->image().isNull(), c.members != 2) << "two members show the group picture";
        // The tiles are the first members in the member table's order.
        const auto first = store.queryDataFromGroupMemberDataBaseWithGroupId(gid).mid(0, c.tiles);
        ASSERT_EQ(cell.groupArr().mid(0, c.tiles).size(), first.size());
        for (qsizetype i = 0; i < first.size(); ++i)
            EXPECT_EQ(cell.groupArr().at(i)->contactId, first.at(i)->contactId);
    }
}

TEST(GroupFooter, CountsAreSpelledOut)
{
    struct Case {
        qint64 count;
        const char* locale;
        const char* words;
    };
    const Case cases[] = {{1, "en", "one"}, {21, "en", "twenty-one"}, {3, "zh_Hans", "三"}, {12, "zh_Hans", "十二"}};
    for (const auto& c : cases)
        EXPECT_EQ(TOCompanyGroupChatFooterView::spellOut(c.count, QLatin1String(c.locale)), QString::fromUtf8(c.words));
}

TEST(GroupFooter, SentenceFollowsTheChosenLanguageAndWithoutAPlaceIsShownUnchanged)
{
    struct Case {
        const char* language;
        qint64 count;
        const char* shown;
    };
    // No language chosen: no table, the key itself, which has no "%@", is shown as it is.
    const Case cases[] = {{"", 3, "xx个群聊"}, {"zh-Hans", 12, "十二个群聊"}, {"zh-Hans", 2, "二个群聊"}, {"en", 2, "two group chats"}, {"", 0, "你还没有群聊"}};
    for (const auto& c : cases) {
        if (*c.language)
            UserDefaults::standard().setObject(QString::fromUtf8(c.language), QStringLiteral("appLanguage"));
        else
            UserDefaults::standard().removeObjectForKey(QStringLiteral("appLanguage"));
        TOCompanyGroupChatFooterView footer(QRectF(0, 0, 375, 60));
        footer.creatFooterViewWithCount(c.count);
        EXPECT_EQ(footer.textLabel()->text(), QString::fromUtf8(c.shown)) << c.language << " " << c.count;
    }
    UserDefaults::standard().removeObjectForKey(QStringLiteral("appLanguage"));
}

TEST(GroupTexts, NameRulesInOrder)
{
    const QString tooLong = QStringLiteral("long");
    struct Case {
        QString text;
        int max;
        QString message;
    };
    const QList<Case> cases{
        {QStringLiteral("六个字的名字"), 6, {}},
        {QStringLiteral("七个字的群名字"), 6, tooLong},
        {QStringLiteral(" "), 6, QStringLiteral("内容不能有空格")},
        {QStringLiteral(" ab"), 6, QStringLiteral("内容不能有空格")},
        {QStringLiteral("a b"), 6, QStringLiteral("内容不能有空格")},
        {QStringLiteral("ab "), 6, QStringLiteral("内容不能有空格")},
        {QString(), 6, QStringLiteral("内容不能为空")},
        {QStringLiteral("😀😀😀"), 6, {}},
        {QStringLiteral("😀😀😀😀"), 6, tooLong},
        {QStringLiteral("十个字的群昵称真长啊"), 10, {}},
        {QStringLiteral("十一个字的群昵称太长了"), 10, tooLong},
        {QStringLiteral("一二三四五六七八九😀"), 10, tooLong},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TOGroupNameViewController::ruleMessageFor(c.text, c.max, tooLong), c.message) << c.text.toStdString();
}

TEST(GroupTexts, IndexKeysPutHashFirstAndIgnoreCase)
{
    EXPECT_EQ(TOCreatGroupViewController::sortedKeys({QStringLiteral("Z"), QStringLiteral("a"), QStringLiteral("#"),
                                                      QStringLiteral("B")}),
              (QStringList{QStringLiteral("#"), QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("Z")}));
}

TEST(GroupTexts, TitleAndContentRowLayout)
{
    TOGroupSituationFrameModel frame;
    frame.setGroupSituationModel({QStringLiteral("群公告"), QStringLiteral("周六早上八点在地铁站集合，带好水和干粮，不见不散。")},
                                 375);
    EXPECT_EQ(frame.titleFrame().topLeft(), QPointF(10, 15));
    EXPECT_EQ(frame.titleFrame().height(), 21);
    EXPECT_EQ(frame.contentFrame().top(), 46);
    EXPECT_LE(frame.contentFrame().width(), 355);
    EXPECT_GT(frame.contentFrame().height(), 20) << "the content wraps";
    EXPECT_DOUBLE_EQ(frame.cellHeight(), frame.contentFrame().bottom() + 15);
}

TEST(GroupNickname, RewriteKeepsTheGroupsFieldsAndTheNewMarkNameOnly)
{
    const QVariantList groups{
        QVariantMap{{QStringLiteral("id"), 20001}, {QStringLiteral("name"), QStringLiteral("周末爬山群")},
                    {QStringLiteral("createTime"), QStringLiteral("2026-01-02")}, {QStringLiteral("receiveTip"), QStringLiteral("1")},
                    {QStringLiteral("memberNum"), 4}, {QStringLiteral("hifiVoice"), QStringLiteral("1")},
                    {QStringLiteral("markName"), QStringLiteral("旧")}},
        QVariantMap{{QStringLiteral("id"), QStringLiteral("20002")}, {QStringLiteral("markName"), QStringLiteral("别动")}},
    };
    const QVariantList out = TOAloneLineTextFieldViewController::rewriteGroupsInfo(groups, QStringLiteral("20001"),
                                                                                   QStringLiteral("新昵称"));
    ASSERT_EQ(out.size(), 2);
    // Keys the entry lacks stay absent; keys outside the group's own fields are dropped.
    const QVariantMap expected{{QStringLiteral("id"), 20001}, {QStringLiteral("name"), QStringLiteral("周末爬山群")},
                               {QStringLiteral("createTime"), QStringLiteral("2026-01-02")},
                               {QStringLiteral("receiveTip"), QStringLiteral("1")},
                               {QStringLiteral("markName"), QStringLiteral("新昵称")}};
    EXPECT_EQ(out.at(0).toMap(), expected);
    EXPECT_EQ(out.at(1), groups.at(1));
}
