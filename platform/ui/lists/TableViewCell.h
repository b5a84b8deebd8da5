#pragma once

#include "platform/ui/lists/CellBackgrounds.h"
#include "platform/ui/lists/IndexPath.h"
#include "platform/ui/lists/TableViewRowAction.h"

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QPointer>
#include <QWidget>

#include <optional>

class Button;
class ImageView;
class Label;
class TableView;

enum class TableViewCellStyle {
    Default,   // image, then the text
    Value1,    // text on the left, grey detail on the right
    Value2,    // small blue text in a column, then the detail
    Subtitle,  // text with a smaller detail below
};
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };

// A row of a TableView. Put subviews in contentView(); the styles' textLabel,
// detailTextLabel and imageView are made on first use and laid out by layoutSubviews.
// A cell is reused for other rows: prepareForReuse() runs before the table hands it out
// again from dequeueReusableCell(). Its object name is "cell-<section>-<row>" while
// it shows a row.
class TableViewCell : public QWidget {
    Q_OBJECT
public:
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, const QString& reuseIdentifier = {},
                           QWidget* parent = nullptr);
    ~TableViewCell() override;

    [[nodiscard]] TableViewCellStyle style() const { return m_style; }
    [[nodiscard]] QString reuseIdentifier() const { return m_reuseIdentifier; }
    [[nodiscard]] QWidget* contentView() const { return m_contentView; }

    [[nodiscard]] Label* textLabel();
    // nullptr for the default style.
    [[nodiscard]] Label* detailTextLabel();
    [[nodiscard]] ImageView* imageView();

    [[nodiscard]] TableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(TableViewCellAccessoryType type);
    // A custom accessory replaces the type's glyph; the cell takes it.
    [[nodiscard]] QWidget* accessoryView() const { return m_customAccessory; }
    void setAccessoryView(QWidget* view);

    [[nodiscard]] TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style);
    [[nodiscard]] QWidget* backgroundView() const { return m_backgrounds.background(); }
    void setBackgroundView(QWidget* view);
    [[nodiscard]] QWidget* selectedBackgroundView() const { return m_backgrounds.selectedBackground(); }
    void setSelectedBackgroundView(QWidget* view);

    // Where the cell goes for the row's slot in the table: the slot itself unless a cell places
    // itself otherwise (as a cell overriding the frame setter does).
    [[nodiscard]] virtual QRectF frameForSlot(const QRectF& slot) const { return slot; }

    [[nodiscard]] bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);
    [[nodiscard]] bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // The separator under this row: left and right insets; unset follows the table.
    [[nodiscard]] std::optional<QMarginsF> separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const QMarginsF& inset);
    [[nodiscard]] QMarginsF layoutMargins() const { return m_layoutMargins; }
    void setLayoutMargins(const QMarginsF& margins);

    [[nodiscard]] bool isEditing() const { return m_editing; }
    virtual void setEditing(bool editing, bool animated = false);

    // The table showing the cell and its row, while it shows one.
    [[nodiscard]] TableView* tableView() const;
    [[nodiscard]] IndexPath indexPath() const { return m_indexPath; }

    // How far the row's actions have slid in over the right end of its content.
    [[nodiscard]] double swipeOffset() const { return m_swipeOffset; }
    [[nodiscard]] QList<Button*> swipeActionButtons() const;

    // Called before the table reuses the cell for another row.
    virtual void prepareForReuse();
    // Lays out the content view and the style's subviews; override to place your own.
    virtual void layoutSubviews();
    // Lays out now (frames of subviews are then current).
    void layoutIfNeeded() { layoutSubviews(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    friend class TableView;
    struct Separator {
        bool bottom = false;
        bool top = false;
        bool bottomFullWidth = false;
        double left = 15;
        double right = 0;
        QColor color;
    };
    void attach(TableView* table, const IndexPath& indexPath);
    void detach();
    void setSeparator(const Separator& separator);
    void setSwipeActions(const QList<TableViewRowAction>& actions);
    void setSwipeOffset(double offset);
    [[nodiscard]] double swipeActionsWidth() const;
    void setShowsEditingControl(bool shows);
    // Room kept free on the right (the table's section index).
    void setTrailingInset(double inset);
    void layoutAccessory(double* contentRight);
    void layoutStyle();
    void cancelPress();
    [[nodiscard]] double textLeft() const;
    [[nodiscard]] bool showsSelection() const;

    TableViewCellStyle m_style;
    QString m_reuseIdentifier;
    QWidget* m_contentView = nullptr;
    Label* m_textLabel = nullptr;
    Label* m_detailTextLabel = nullptr;
    ImageView* m_imageView = nullptr;
    QWidget* m_accessory = nullptr;  // the type's glyph
    QPointer<QWidget> m_customAccessory;
    CellBackgrounds m_backgrounds;
    QWidget* m_separator = nullptr;
    QWidget* m_actionsView = nullptr;
    QWidget* m_editingControl = nullptr;
    QList<TableViewRowAction> m_actions;
    QList<Button*> m_actionButtons;
    TableViewCellAccessoryType m_accessoryType = TableViewCellAccessoryType::None;
    TableViewCellSelectionStyle m_selectionStyle = TableViewCellSelectionStyle::Default;
    std::optional<QMarginsF> m_separatorInset;
    QMarginsF m_layoutMargins{15, 0, 15, 0};
    Separator m_separatorState;
    QPointer<TableView> m_table;
    IndexPath m_indexPath;
    double m_swipeOffset = 0;
    double m_trailingInset = 0;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_editing = false;
    bool m_showsEditingControl = false;
    bool m_pressed = false;
};
