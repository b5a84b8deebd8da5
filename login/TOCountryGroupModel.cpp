/*
 * Turns a property list of countries into groups in natural key order and searches them by phone
 * code. File and data input both pass through groupsOf, which needs a dictionary at the root and
 * sorts its keys with compareKeys. Lookups walk the groups in that order, so when several entries
 * share a code, the sort helps decide which one is found.
 */
#include "login/TOCountryGroupModel.h"

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Resources.h"

#include <QDebug>
#include <QVariantMap>

#include <algorithm>

namespace {

// Accepts text and 64-bit integers, so a code stored as the number 86 becomes "86". A missing key
// or another type gives an empty text, and the entry itself is still kept.
QString entryText(const QVariantMap& entry, const QString& key)
{
    const QVariant value = entry.value(key);
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::ULongLong)
        return value.toString();
    return {};
}

// Digits of a run with leading zeros dropped.
QStringView significant(QStringView digits)
{
    qsizetype i = 0;
    // Stops before the last digit so that a run of zeros keeps one: "007" gives "7" and "000"
    // gives "0".
    while (i + 1 < digits.size() && digits[i] == u'0')
        ++i;
    return digits.mid(i);
}

}  // namespace

int TOCountryGroupModel::compareKeys(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const QChar ca = a[i];
        const QChar cb = b[j];
        // isDigit also accepts digits of other scripts; the limit of 128 keeps those out of the
        // numeric branch, and they are compared by code instead.
        if (ca.isDigit() && cb.isDigit() && ca.unicode() < 128 && cb.unicode() < 128) {
            qsizetype ei = i;
            while (ei < a.size() && a[ei].unicode() < 128 && a[ei].isDigit())
                ++ei;
            qsizetype ej = j;
            while (ej < b.size() && b[ej].unicode() < 128 && b[ej].isDigit())
                ++ej;
            const QStringView da = significant(QStringView(a).mid(i, ei - i));
            const QStringView db = significant(QStringView(b).mid(j, ej - j));
            // Without leading zeros the longer run is the larger number, so no conversion is
            // needed and long runs cannot overflow. For "A2" and "A10" the lengths 1 and 2 already
            // decide.
            if (da.size() != db.size())
                return da.size() < db.size() ? -1 : 1;
            if (const int c = da.compare(db); c != 0)
                return c < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        if (ca != cb)
            return ca.unicode() < cb.unicode() ? -1 : 1;
        ++i;
        ++j;
    }
    // One key ran out while all before it was equal, so the longer key sorts later: "A" comes
    // before "A1".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    // Equal by value ("02" and "2"): keep a fixed order all the same.
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

QString TOCountryGroupModel::resourcePath()
{
    return Resources::path(QStringLiteral("countryList.plist"));
}

namespace {

QList<TOCountryGroupModel> groupsOf(const QVariant& root, const QString& error)
{
    // A reader error is logged, while a list that was read without one but has another root type
    // yields no groups silently.
    if (root.typeId() != QMetaType::QVariantMap) {
        if (!error.isEmpty())
            qWarning().noquote() << "country list:" << error;
        return {};
    }
    const QVariantMap groups = root.toMap();
    QStringList keys = groups.keys();
    std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) { return TOCountryGroupModel::compareKeys(a, b) < 0; });

    QList<TOCountryGroupModel> result;
    result.reserve(keys.size());
    for (const QString& key : keys) {
        TOCountryGroupModel group;
        group.nameStr = key;
        // Entries that are not dictionaries are left out; a group that is not a list is empty.
        for (const QVariant& item : groups.value(key).toList()) {
            if (item.typeId() != QMetaType::QVariantMap)
                continue;
            const QVariantMap entry = item.toMap();
            group.countryArray.append(TOCountryModel(entryText(entry, QStringLiteral("country")),
                                                     entryText(entry, QStringLiteral("mobile_prefix"))));
        }
        // Appended even when no entry was accepted, so each key still gives one group.
        result.append(group);
    }
    return result;
}

}  // namespace

QList<TOCountryGroupModel> TOCountryGroupModel::groupsFromFile(const QString& path)
{
    QString error;
    const QVariant root = PropertyList::readFile(path, &error);
    return groupsOf(root, error);
}

QList<TOCountryGroupModel> TOCountryGroupModel::groupsFromData(const QByteArray& data)
{
    QString error;
    const QVariant root = PropertyList::fromXml(data, &error);
    return groupsOf(root, error);
}

QString TOCountryGroupModel::countryWithPhoneCode(const QList<TOCountryGroupModel>& groups, const QString& phoneCode)
{
    // Entries without a usable prefix hold an empty code, and an empty search text would match the
    // first of them.
    if (phoneCode.isEmpty())
        return QStringLiteral("");
    for (const TOCountryGroupModel& group : groups) {
        for (const TOCountryModel& country : group.countryArray) {
            if (country.mobile_prefix == phoneCode)
                return country.country;
        }
    }
    return QStringLiteral("");
}

QString TOCountryGroupModel::searchInFile(const QString& path, const QString& phoneCode)
{
    // Tested here as well so that an empty code costs no file read.
    if (phoneCode.isEmpty())
        return QStringLiteral("");
    return countryWithPhoneCode(groupsFromFile(path), phoneCode);
}

QList<TOCountryGroupModel> TOCountryGroupModel::addDataToDataSourceArray()
{
    return groupsFromFile(resourcePath());
}

QString TOCountryGroupModel::searchDataFromDataSourceWithPhoneCode(const QString& phoneCode)
{
    return searchInFile(resourcePath(), phoneCode);
}
