#pragma once

#include <QString>
#include <QWidget>

class Label;

// A section header or footer that the table can reuse (registerHeaderFooterClass and
// dequeueReusableHeaderFooterView). Put subviews in contentView(); textLabel() shows a
// title as the table's own title headers do.
class TableViewHeaderFooterView : public QWidget {
    Q_OBJECT
public:
    explicit TableViewHeaderFooterView(const QString& reuseIdentifier = {}, QWidget* parent = nullptr);

    [[nodiscard]] QString reuseIdentifier() const { return m_reuseIdentifier; }
    [[nodiscard]] QWidget* contentView() const { return m_contentView; }
    [[nodiscard]] Label* textLabel();

    virtual void prepareForReuse() {}
    virtual void layoutSubviews();

    // How the table's title headers look: plain (grey bar, bold title) or grouped
    // (small grey title at the bottom); footers of grouped tables put the title at the top.
    enum class Look { Plain, GroupedHeader, GroupedFooter };
    void setLook(Look look);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_reuseIdentifier;
    QWidget* m_contentView = nullptr;
    Label* m_textLabel = nullptr;
    Look m_look = Look::Plain;
};
