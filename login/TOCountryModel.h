#pragma once

#include <QString>

// One entry of the country list: the name as stored (also the key of its localised text)
// and its phone code, digits without "+".
class TOCountryModel {
public:
    TOCountryModel() = default;
    TOCountryModel(const QString& country, const QString& mobilePrefix)
        : country(country), mobile_prefix(mobilePrefix)
    {
    }

    QString country;
    QString mobile_prefix;

    friend bool operator==(const TOCountryModel&, const TOCountryModel&) = default;
};
