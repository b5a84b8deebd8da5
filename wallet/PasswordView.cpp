#include "wallet/PasswordView.h"

#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/images/Images.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kBoxes = 6;

// The row of six box pictures inside a grey 1-point border.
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
        for (int i = 0; i < kBoxes; ++i)
            painter.drawImage(QRectF(i * w, 0, w, h), Images::named(PasswordView::boxImageName(i, m_owner->numberOfInputBits())));
        painter.setPen(QPen(QColor(160, 160, 160), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(0.5, 0.5, width() - 1, h - 1));
    }

private:
    PasswordView* m_owner;
};

}  // namespace

QString PasswordView::boxImageName(int index, qint64 filled)
{
    return QStringLiteral("set_password_%1_%2")
        .arg(index < filled ? QStringLiteral("input") : QStringLiteral("empty"),
             index == kBoxes - 1 ? QStringLiteral("no_border") : QStringLiteral("border"));
}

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
