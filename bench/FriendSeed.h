#pragma once

#include "platform/foundation/UserDefaults.h"
#include "storage/TOSQDBContactsDataModel.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// The friends the screen benchmarks stand on: user 1 signed in, and a friend store of mixed
// Chinese, Latin, digit and emoji names.
namespace FriendSeed {

// The name of friend i: a Chinese, Latin, digit or emoji name in turn, each with its number.
inline QString nameOf(int i)
{
    static const QStringList chinese{QStringLiteral("张伟"), QStringLiteral("王芳"), QStringLiteral("李娜"),
                                     QStringLiteral("赵磊"), QStringLiteral("陈静"), QStringLiteral("周杰")};
    static const QStringList latin{QStringLiteral("alice"), QStringLiteral("Bob"), QStringLiteral("carol"),
                                   QStringLiteral("Zed"), QStringLiteral("mike")};
    switch (i % 4) {
    case 0: return chinese.at(i % chinese.size()) + QString::number(i);
    case 1: return latin.at(i % latin.size()) + QString::number(i);
    case 2: return QString::number(i) + QStringLiteral("号");
    default: return QStringLiteral("😀") + QString::number(i);
    }
}

// Signs user 1 in and replaces the friend store by count friends, ids from 100000, named by
// nameOf, not blacklisted, with tips on and no avatar; adjust may change friend i's record
// before it is stored.
inline void seed(int count, const std::function<void(int i, QVariantMap& record)>& adjust = {})
{
    UserDefaults::standard().setObject(QVariantMap{{QStringLiteral("id"), QStringLiteral("1")}}, QStringLiteral("userInfo"));
    auto& store = TOSQDBContactsDataModel::sharedInstance();
    store.deleteDataBase();
    for (int i = 0; i < count; ++i) {
        QVariantMap record{{QStringLiteral("id"), QString::number(100000 + i)}, {QStringLiteral("name"), nameOf(i)},
                           {QStringLiteral("isBlack"), QStringLiteral("0")},
                           {QStringLiteral("receiveTip"), QStringLiteral("1")}, {QStringLiteral("headUrl"), QString()}};
        if (adjust)
            adjust(i, record);
        store.upDataToDataBaseWithDic(record);
    }
}

// Every tenth friend, from the first, with the remark "备注<i>".
inline void remarkEveryTenth(int i, QVariantMap& record)
{
    if (i % 10 == 0)
        record.insert(QStringLiteral("remark"), QStringLiteral("备注") + QString::number(i));
}

}  // namespace FriendSeed
