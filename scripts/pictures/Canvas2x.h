// What the picture scripts share: a transparent picture drawn in points at 2x, and its file
// name@2x.png. Included by the scripts' make_images.cpp files (header only: each script still
// builds with one g++ line).
#pragma once

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>

#include <functional>

namespace canvas2x {

// A transparent picture of w × h points (2w × 2h pixels), antialiased, that draw paints in points.
inline QImage canvas(double w, double h, const std::function<void(QPainter&)>& draw)
{
    QImage image(int(w * 2), int(h * 2), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    draw(p);
    p.end();
    return image;
}

// Writes image as folder/name@2x.png; false when it could not be written.
inline bool save(const QString& folder, const QString& name, const QImage& image)
{
    return image.save(QDir(folder).filePath(name + QStringLiteral("@2x.png")));
}

// Draws a picture of w × h points and writes it as folder/name@2x.png.
inline bool save(const QString& folder, const QString& name, double w, double h,
                 const std::function<void(QPainter&)>& draw)
{
    return save(folder, name, canvas(w, h, draw));
}

}  // namespace canvas2x
