#pragma once

#include <QString>

// A title-and-content row of the group detail page.
struct TOGroupSituationModel {
    QString title;
    QString content;
};
