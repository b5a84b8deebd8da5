#pragma once

#include "platform/ui/lists/IndexPath.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <functional>

enum class TableViewRowActionStyle { Default, Destructive = Default, Normal };

// One button revealed by swiping a row to the left; of a row's actions the first sits at
// the right edge. Default (destructive) actions are red, normal ones grey, unless a
// background colour is given; an image shows left of the title, or alone.
struct TableViewRowAction {
    using Handler = std::function<void(const TableViewRowAction& action, const IndexPath& indexPath)>;

    TableViewRowActionStyle style = TableViewRowActionStyle::Default;
    QString title;
    Handler handler;
    QColor backgroundColor;  // invalid: the style's colour
    QImage image;

    [[nodiscard]] static TableViewRowAction rowAction(TableViewRowActionStyle style, const QString& title, Handler handler)
    {
        TableViewRowAction action;
        action.style = style;
        action.title = title;
        action.handler = std::move(handler);
        return action;
    }

    [[nodiscard]] QColor effectiveBackgroundColor() const
    {
        if (backgroundColor.isValid())
            return backgroundColor;
        return style == TableViewRowActionStyle::Normal ? QColor(0xc7, 0xc7, 0xcc) : QColor(0xff, 0x3b, 0x30);
    }
};
