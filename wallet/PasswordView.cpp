#include "wallet/PasswordView.h"

#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/Images.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kBoxes = 6;

// The row of boxes; the filled ones carry a dot, the last one has no right border.
class PasswordBoxes final : public View {
public:
    PasswordBoxes(PasswordView* owner, QWidget* parent) : View(parent), m_owner(owner)
    {
        setObjectName(QStringLiteral("passwordBoxes"));
        setBackgroundColor(Qt::white);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        View::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double w = width() / kBoxes;
        const double h = height();
        painter.setPen(QPen(QColor(160, 160, 160), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(0.5, 0.5, width() - 1, h - 1));
        for (int i = 0; i < kBoxes; ++i) {
            const bool filled = i < m_owner->numberOfInputBits();
            const bool last = i == kBoxes - 1;
            const QString name = QStringLiteral("set_password_%1_%2")
                                     .arg(filled ? QStringLiteral("input") : QStringLiteral("empty"),
                                          last ? QStringLiteral("no_border") : QStringLiteral("border"));
            const QImage image = Images::named(name);
            const QRectF cell(i * w, 0, w, h);
            if (!image.isNull()) {
                painter.drawImage(cell, image);
                continue;
            }
            if (!last)
                painter.drawLine(QPointF(cell.right(), 0), QPointF(cell.right(), h));
            if (filled) {
                painter.save();
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(40, 40, 40));
                painter.drawEllipse(cell.center(), 5, 5);
                painter.restore();
            }
        }
    }

private:
    PasswordView* m_owner;
};

}  // namespace

PasswordView::PasswordView(QWidget* parent) : View(parent)
{
    setObjectName(QStringLiteral("passwordView"));
    m_textField = new TextField(this);
    m_textField->setObjectName(QStringLiteral("passwordTextField"));
    m_textField->setKeyboardType(KeyInput::KeyboardType::NumberPad);
    m_textField->setSecureTextEntry(true);
    Geometry::setFrame(m_textField, QRectF(0, 0, 1, 1));
    Geometry::setAlpha(m_textField, 0);
    QObject::connect(m_textField, &TextField::editingChanged, this, [this] { textChanged(); });

    m_boxes = new PasswordBoxes(this, this);
    Geometry::setFrame(m_boxes, QRectF(0, 0, 264, 44));
}

void PasswordView::setNumberOfInputBits(qint64 count)
{
    m_numberOfInputBits = std::clamp<qint64>(count, 0, kBoxes);
    m_boxes->update();
}

bool PasswordView::becomeFirstResponder()
{
    return m_textField->becomeFirstResponder();
}

void PasswordView::cleanLastState()
{
    const QSignalBlocker block(m_textField);
    m_textField->setText(QString());
    setNumberOfInputBits(0);
}

void PasswordView::textChanged()
{
    QString text = m_textField->text();
    // Digits only (a paste of anything else loses its other characters), at most six.
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    if (digits.size() > 5)
        digits = digits.left(kBoxes);
    if (digits != text) {
        const QSignalBlocker block(m_textField);
        m_textField->setText(digits);
    }
    if (m_textChangedBlock)
        m_textChangedBlock(digits);
    setNumberOfInputBits(digits.size());
}

void PasswordView::touchesEnded(const QList<Touch>& touches)
{
    View::touchesEnded(touches);
    becomeFirstResponder();
}
