#pragma once

#include "translation/TKTranslationModel.h"

#include "platform/ui/lists/TableViewDataSource.h"
#include "platform/ui/lists/TableViewDelegate.h"

#include <QFont>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QWidget>

class Button;
class TableView;

// The modal card over the whole app window that shows a voice message turned into text:
// the recognised text and its translation (result card), or why it cannot be turned into
// text (error card). One shared instance; a new card replaces the one still shown.
// Both show operations expect the main thread.
class ToShowTextTranslit final : public TableViewDataSource, public TableViewDelegate {
public:
    static ToShowTextTranslit& defaultProcessor();

    void toShowTextTranslitWithTranslationModel(const TKTranslationModel& model);
    void toShowErrorWithText(const QString& text);
    // Removes the card last shown with its background.
    void close(Button* sender = nullptr);

    // The size text needs in font within the screen width − 130 and the screen height.
    [[nodiscard]] static QSizeF sizeWithString(const QString& text, const QFont& font);

    [[nodiscard]] TKTranslationModel model() const { return m_model; }
    [[nodiscard]] QWidget* background() const { return m_background; }
    [[nodiscard]] QWidget* card() const { return m_card; }

    int tableViewNumberOfRowsInSection(TableView* tableView, int section) override;
    TableViewCell* tableViewCellForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;
    double tableViewHeightForRowAtIndexPath(TableView* tableView, const IndexPath& indexPath) override;

private:
    ToShowTextTranslit() = default;
    // Replaces any popup still up with a new grey background and a white card of size.
    QWidget* makeBackgroundAndCard(double width, double height);

    TKTranslationModel m_model;
    QPointer<QWidget> m_background;
    QPointer<QWidget> m_card;
    double m_cardHeight = 260;
};
