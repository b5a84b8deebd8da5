#pragma once

#include <QString>
#include <QVariantMap>

// A company name with the person's title there.
class TOCompanysModel final {
public:
    // Fills the known keys of dic; other keys are ignored.
    void setValuesForKeysWithDictionary(const QVariantMap& dic)
    {
        if (dic.contains(QStringLiteral("company_name")))
            company_name = dic.value(QStringLiteral("company_name")).toString();
        if (dic.contains(QStringLiteral("title")))
            title = dic.value(QStringLiteral("title")).toString();
    }

    QString company_name;
    QString title;
};
