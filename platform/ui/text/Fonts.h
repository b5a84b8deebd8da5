#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

class QTextLayout;

// Fonts by the names the screens use, mapped to the installed families, and text
// measurement that lays text out exactly as Label and RichLabel draw it.
// Sizes are in points; one point is one logical pixel, as on the phone.
namespace Fonts {

enum class WrapMode {
    Word,       // break between words; a word longer than the line breaks anywhere
    Character,  // break after any character
};

// The family list behind the system font (CJK first, then Latin and emoji fallbacks).
[[nodiscard]] QStringList systemFamilies();

[[nodiscard]] QFont systemFont(double pt);
[[nodiscard]] QFont boldSystemFont(double pt);
// weight: QFont::Weight (Light, Normal, Medium, DemiBold, Bold).
[[nodiscard]] QFont systemFontOfWeight(double pt, int weight);
// "PingFangSC-Regular", "PingFangSC-Medium", "PingFangSC-Semibold", "PingFangSC-Light",
// "Heiti SC", "Helvetica", "Helvetica-Bold", "Arial", "Courier", ... An unknown name gives
// the system font of that size, so a screen never ends up with an unreadable font.
[[nodiscard]] QFont font(const QString& name, double pt);

// The font's point size (pixel size) as set by the functions above.
[[nodiscard]] double pointSize(const QFont& font);
// Height of one line without extra spacing.
[[nodiscard]] double lineHeight(const QFont& font);

// Size of text laid out within maxWidth (<= 0: one unbounded line per paragraph),
// with lineSpacing extra points between lines, at most maxLines lines (0: all).
// Width is that of the widest line, rounded up to whole points like the phone does.
[[nodiscard]] QSizeF boundingSize(const QString& text, const QFont& font, double maxWidth,
                                  double lineSpacing = 0, WrapMode wrapMode = WrapMode::Word,
                                  int maxLines = 0);

// The text with line feeds turned into line separators, which QTextLayout breaks at.
// Same length, so ranges into the text stay valid.
[[nodiscard]] QString displayText(const QString& text);

// Lays out a prepared QTextLayout (text and font set) within width; returns the used
// height. Lines beyond maxLines are not created. Label and RichLabel draw with this.
double layout(QTextLayout& layout, double width, double lineSpacing, WrapMode wrapMode,
              int maxLines = 0, bool* truncated = nullptr);

}  // namespace Fonts
