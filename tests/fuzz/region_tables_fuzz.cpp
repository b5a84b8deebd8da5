// libFuzzer target: what the region pickers and the country lists read out of their property
// lists beyond the parse itself: the provinces, cities and counties of the region table, and the
// country list's groups in natural key order with the search by phone code. The bytes are also
// read as lines of group keys, to hold the key order to a strict weak order.
#include "login/TOCountryGroupModel.h"
#include "places/RegionTable.h"

#include <QByteArray>
#include <QString>

#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

int sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

void regions(const QByteArray& bytes)
{
    QString error;
    const QVariantList provinces = RegionTable::fromPropertyList(bytes, &error);
    check(provinces.isEmpty() || error.isEmpty());
    const int rows = int(provinces.size());
    check(RegionTable::entryName(provinces, 0, "state").isNull() && RegionTable::entryName(provinces, rows + 1, "state").isNull());
    check(RegionTable::cities(provinces, 0).isEmpty() && RegionTable::cities(provinces, rows + 1).isEmpty());
    for (int row = 1; row <= rows; ++row) {
        (void)RegionTable::entryName(provinces, row, "state");
        const QVariantList cities = RegionTable::cities(provinces, row);
        check(RegionTable::areas(cities, 0).isEmpty() && RegionTable::areas(cities, int(cities.size()) + 1).isEmpty());
        for (int city = 1; city <= cities.size(); ++city) {
            (void)RegionTable::entryName(cities, city, "city");
            (void)RegionTable::areas(cities, city);
        }
    }
}

void countries(const QByteArray& bytes)
{
    const QList<TOCountryGroupModel> groups = TOCountryGroupModel::groupsFromData(bytes);
    for (qsizetype i = 0; i + 1 < groups.size(); ++i) {
        check(TOCountryGroupModel::compareKeys(groups[i].nameStr, groups[i + 1].nameStr) < 0);
        check(TOCountryGroupModel::compareKeys(groups[i + 1].nameStr, groups[i].nameStr) > 0);
    }
    // The search finds the first entry of a code, in group order.
    for (const TOCountryGroupModel& group : groups) {
        for (const TOCountryModel& entry : group.countryArray) {
            const QString found = TOCountryGroupModel::countryWithPhoneCode(groups, entry.mobile_prefix);
            if (entry.mobile_prefix.isEmpty()) {
                check(found.isEmpty());
                continue;
            }
            QString first;
            bool seen = false;
            for (const TOCountryGroupModel& g : groups)
                for (const TOCountryModel& e : g.countryArray)
                    if (!seen && e.mobile_prefix == entry.mobile_prefix) {
                        first = e.country;
                        seen = true;
                    }
            check(found == first);
        }
    }
}

void keyOrder(const QByteArray& bytes)
{
    const QList<QByteArray> lines = bytes.split('\n');
    QStringList keys;
    for (qsizetype i = 0; i < lines.size() && i < 3; ++i)
        keys.append(QString::fromUtf8(lines[i]));
    for (const QString& a : keys) {
        check(TOCountryGroupModel::compareKeys(a, a) == 0);
        for (const QString& b : keys) {
            const int ab = sign(TOCountryGroupModel::compareKeys(a, b));
            check(ab == -sign(TOCountryGroupModel::compareKeys(b, a)));
            check((ab == 0) == (a == b));
            for (const QString& c : keys)
                if (ab < 0 && TOCountryGroupModel::compareKeys(b, c) < 0)
                    check(TOCountryGroupModel::compareKeys(a, c) < 0);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    regions(bytes);
    countries(bytes);
    keyOrder(bytes);
    return 0;
}
