#pragma once

#include "login/TOCountryModel.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One group (section) of the country list resource "countryList.plist", and the class
// operations that load the list and find a country by its phone code. Nothing is cached:
// every call reads the file again.
class TOCountryGroupModel {
public:
    QString nameStr;
    QList<TOCountryModel> countryArray;

    // The groups of the bundled country list, keys in natural order; none when the file is
    // missing or unreadable.
    [[nodiscard]] static QList<TOCountryGroupModel> addDataToDataSourceArray();
    // The stored name of the first entry whose code is exactly phoneCode (digits, no "+"),
    // walking the groups in order; the empty text when none has it.
    [[nodiscard]] static QString searchDataFromDataSourceWithPhoneCode(const QString& phoneCode);

    // The same over another country list file.
    [[nodiscard]] static QList<TOCountryGroupModel> groupsFromFile(const QString& path);
    // The groups of a country list's property list text; none when it is unreadable.
    [[nodiscard]] static QList<TOCountryGroupModel> groupsFromData(const QByteArray& data);
    // The stored name of the first entry of groups whose code is exactly phoneCode; "" when none.
    [[nodiscard]] static QString countryWithPhoneCode(const QList<TOCountryGroupModel>& groups, const QString& phoneCode);
    [[nodiscard]] static QString searchInFile(const QString& path, const QString& phoneCode);
    // The bundled file's path (empty when it is missing).
    [[nodiscard]] static QString resourcePath();

    // Natural order of group keys: runs of digits compare by value, other characters by
    // code, case-sensitively ("2" < "10", "A2" < "A10"). Negative, 0 or positive.
    [[nodiscard]] static int compareKeys(const QString& a, const QString& b);
};
