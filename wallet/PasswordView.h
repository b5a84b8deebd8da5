#pragma once

#include "platform/ui/kernel/View.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/CollectionViewDataSource.h"
#include "platform/ui/text/TextField.h"

#include <QPointer>
#include <functional>

// Six boxes, the cells of a collection, that fill one by one as the user types into the
// number-pad field behind them (at most six characters, digits only). Every change of the text
// is reported; a tap on the view brings the keyboard up.
class PasswordView final : public View, public CollectionViewDataSource {
public:
    using TextChanged = std::function<void(const QString& text)>;

    explicit PasswordView(QWidget* parent = nullptr);

    [[nodiscard]] TextField* textField() const { return m_textField; }
    [[nodiscard]] CollectionView* collectionView() const { return m_boxes; }
    [[nodiscard]] qint64 numberOfInputBits() const { return m_numberOfInputBits; }
    void setNumberOfInputBits(qint64 count);
    void setTextChangedBlock(TextChanged block) { m_textChangedBlock = std::move(block); }
    // The picture of box index (0 to 5) when filled boxes are full: "set_password_input_…" or
    // "set_password_empty_…", "…_no_border" for the last box and "…_border" for the others.
    [[nodiscard]] static QString boxImageName(int index, qint64 filled);

    bool becomeFirstResponder();
    [[nodiscard]] bool canBecomeFirstResponder() const override { return true; }
    // Empties the text and the boxes without telling the block.
    void cleanLastState();
    void textChanged();

    int collectionViewNumberOfItemsInSection(CollectionView* collectionView, int section) override;
    CollectionViewCell* collectionViewCellForItemAtIndexPath(CollectionView* collectionView,
                                                             const IndexPath& indexPath) override;

private:
    QPointer<TextField> m_textField;
    QPointer<CollectionView> m_boxes;
    qint64 m_numberOfInputBits = 0;
    TextChanged m_textChangedBlock;
};
