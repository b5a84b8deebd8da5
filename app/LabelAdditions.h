#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class Label;
class QWidget;

// Labels sized to their text. The caller owns (or parents) the new label.
namespace LabelAdditions {

// lines >= 1: at most lines × (point size + 2) + 3 high; lines <= 0: up to 6000.
// Wrapped at characters, centred, tail-truncated, clear background, white when highlighted.
Label* linesTextFontWidLinesColor(const QString& text, const QFont& font, double width, int lines, const QColor& color);
Label* linesTextFontWidLines(const QString& text, const QFont& font, double width, int lines);
Label* singleLineTextFontWid(const QString& text, const QFont& font, double width);
Label* singleLineTextFontWidColor(const QString& text, const QFont& font, double width, const QColor& color);
Label* multLinesTextFontWid(const QString& text, const QFont& font, double width);
Label* multLinesTextFontWidColor(const QString& text, const QFont& font, double width, const QColor& color);
// As wide as maxWidth, as high as the word-wrapped text (up to 3000), black, centred.
Label* defaultLabel(const QString& text, const QFont& font, double maxWidth);
// A label in parent named name, with the text, font and colour, its text centred.
Label* centredLabel(QWidget* parent, const char* name, const QFont& font, const QColor& color,
                    const QString& text = {});

}  // namespace LabelAdditions
