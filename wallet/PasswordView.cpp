/*
 * Takes a short numeric password through an invisible text field and shows only how many digits it
 * holds. An edit of the field runs textChanged, which cleans the text, reports it to the block and
 * then sets the count; the count reloads the collection, whose cells pick their pictures from it.
 * The field holds the text itself, the view just the count, so code that changes one must keep the
 * other in step.
 */
#include "wallet/PasswordView.h"

#include "platform/ui/gestures/TapGesture.h"
#include "platform/ui/images/ImageView.h"
#include "platform/ui/images/Images.h"
#include "platform/ui/kernel/Geometry.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/CollectionViewCell.h"
#include "platform/ui/lists/CollectionViewFlowLayout.h"

#include <algorithm>

namespace {

constexpr int kBoxes = 6;
const QString kCellIdentifier = QStringLiteral("Password");

}  // namespace

// With 2 filled, box 1 gives set_password_input_border and box 2 set_password_empty_border; box 5
// gets no_border whether filled or not.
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
    // The field serves only as the keyboard's target, so it is shrunk to one point and made fully
    // transparent; the boxes are what the user sees.
    Geometry::setFrame(m_textField, QRectF(0, 0, 1, 1));
    Geometry::setAlpha(m_textField, 0);
    QObject::connect(m_textField, &TextField::editingChanged, this, [this] { textChanged(); });

    auto* layout = new CollectionViewFlowLayout;
    // 264 / 6 gives cells 44 wide and 44 high, which fill the collection exactly as long as both
    // spacings stay 0.
    layout->setItemSize(QSizeF(264.0 / kBoxes, 44));
    layout->setMinimumInteritemSpacing(0);
    layout->setMinimumLineSpacing(0);
    m_boxes = new CollectionView(QRectF(0, 0, 264, 44), layout, this);
    m_boxes->setObjectName(QStringLiteral("passwordBoxes"));
    Geometry::setBackgroundColor(m_boxes, Qt::white);
    m_boxes->setScrollEnabled(false);
    Geometry::setBorder(m_boxes, 1, QColor(160, 160, 160));
    m_boxes->registerClass<CollectionViewCell>(kCellIdentifier);
    m_boxes->setDataSource(this);
    new TapGesture(this, [this](GestureRecognizer&) { becomeFirstResponder(); });
}

int PasswordView::collectionViewNumberOfItemsInSection(CollectionView*, int)
{
    return kBoxes;
}

CollectionViewCell* PasswordView::collectionViewCellForItemAtIndexPath(CollectionView* collectionView,
                                                                       const IndexPath& indexPath)
{
    CollectionViewCell* cell = collectionView->dequeueReusableCell(kCellIdentifier, indexPath);
    // The box picture is the cell's background, made once per cell.
    auto* background = qobject_cast<ImageView*>(cell->backgroundView());
    // The cast is null for a cell without a background, so a reused cell keeps its picture view
    // and only the image is changed.
    if (!background) {
        background = new ImageView;
        cell->setBackgroundView(background);
    }
    background->setImage(Images::named(boxImageName(indexPath.item(), m_numberOfInputBits)));
    return cell;
}

void PasswordView::setNumberOfInputBits(qint64 count)
{
    m_numberOfInputBits = std::clamp<qint64>(count, 0, kBoxes);
    m_boxes->reloadData();
}

bool PasswordView::becomeFirstResponder()
{
    return m_textField->becomeFirstResponder();
}

void PasswordView::cleanLastState()
{
    // With the signals blocked, emptying the field cannot reach textChanged, so the count has to
    // be reset by hand below.
    const QSignalBlocker block(m_textField);
    m_textField->setText(QString());
    setNumberOfInputBits(0);
}

void PasswordView::textChanged()
{
    QString text = m_textField->text();
    // Digits only (a paste of anything else loses its other characters), at most six.
    QString digits;
    // Compared with the ASCII range, so digits of other scripts are dropped too: "1a2 3" becomes
    // "123".
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    if (digits.size() > 5)
        digits = digits.left(kBoxes);
    // Written back only when something was removed, and with signals blocked so that the
    // correction does not start a second round of this method.
    if (digits != text) {
        const QSignalBlocker block(m_textField);
        m_textField->setText(digits);
    }
    // The block runs before the count is updated, so numberOfInputBits read inside it still gives
    // the previous value.
    if (m_textChangedBlock)
        m_textChangedBlock(digits);
    setNumberOfInputBits(digits.size());
}
