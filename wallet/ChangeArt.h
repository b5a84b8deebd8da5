#pragma once

#include <QColor>
#include <QImage>
#include <QString>

class Button;
class Label;
class TextField;
class QRectF;
class QWidget;

// Pictures and colours of the change wallet's screens.
namespace ChangeArt {

inline const QColor kFormGreen(24, 173, 24);
inline const QColor kFormLightGreen(139, 209, 139);
inline const QColor kFormPaleGreen(137, 209, 137);
inline const QColor kBlue(0, 175, 240);
inline const QColor kLineGrey(230, 230, 230);

// A picture of the app's resources by name, also when the name carries ".png"
// ("check_button_select.png" is the resource check_button_select@2x.png); null when none.
[[nodiscard]] QImage image(const QString& name);

// The number a text starts with (after blanks), as the phone's decimal reading does:
// "12abc" is 12, "abc" is 0.
[[nodiscard]] double leadingDecimal(const QString& text);
[[nodiscard]] float leadingFloat(const QString& text);

// A form's main button: green and touchable when on, the given light colour and untouchable
// when off.
void setFormButtonOn(Button* button, bool on, const QColor& offColor = kFormPaleGreen);

// Form parts: a white row with a 15-point caption; a 16-point field; a 45-point main button
// with a white 15-point title (off at first).
[[nodiscard]] Label* makeFormLabel(QWidget* parent, const QRectF& frame, const QString& text);
[[nodiscard]] TextField* makeFormField(QWidget* parent, const QRectF& frame, const QString& name);
[[nodiscard]] Button* makeMainButton(QWidget* parent, const QRectF& frame, const QString& name, const QString& title,
                                     const QColor& offColor = kFormLightGreen);
// A white band with hairlines between rows of the given height.
[[nodiscard]] QWidget* makeFormPanel(QWidget* parent, double y, double width, int rows, double rowHeight);

}  // namespace ChangeArt
