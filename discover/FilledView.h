#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// A plain child of parent that fills itself with color (its palette's window colour), as the
// older scanner and its alert draw their bars and panels.
inline QWidget* filledView(QWidget* parent, const QColor& color)
{
    auto* view = new QWidget(parent);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, color);
    view->setPalette(palette);
    return view;
}
