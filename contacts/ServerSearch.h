#pragma once

#include <QString>
#include <QVariantList>

#include <functional>

class QObject;
class QWidget;
class TableView;
class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;
class TextField;
class TextFieldDelegate;
class TOSearchView;

// What the user search and the group search share: the search bar under a white status-bar
// strip, the magnifier that starts a search, the hidden result table, the clear button armed
// when editing begins, and the reading of a reply's hits. Each screen keeps its own operations,
// texts and requests.
namespace ServerSearch {

// A white 20-point strip across the top of view, then the search bar at y 20, 44 high: cancel
// titled "取消" runs cancel, the clear button hidden; the field has delegate, the Search return
// key (enabled only with text) and placeholder.
[[nodiscard]] TOSearchView* addSearchView(QWidget* view, QObject* context, TextFieldDelegate* delegate,
                                          const QString& placeholder, std::function<void()> cancel);
// On the field's left, always shown, a 22x20 view named name holding the 12x12 "search" image;
// a tap on it runs tap.
void addMagnifier(TextField* field, const QString& name, std::function<void()> tap);
// The plain result table from y 74 to the bottom of view, hidden, with an empty footer and
// person rows under cellId.
[[nodiscard]] TableView* addResultTable(QWidget* view, const QString& name, TableViewDataSource* dataSource,
                                        TableViewDelegate* delegate, const QString& cellId);
// Editing began: the clear button shows and a tap on it runs clear (and nothing it ran before).
void armClearButton(TOSearchView* searchView, QObject* context, std::function<void()> clear);
// Separators and layout margins inset 10 points on the left.
void insetRow(TableViewCell* cell);
// The dictionaries of a reply's "info" list, in order; anything else in it is dropped.
[[nodiscard]] QVariantList hits(const QVariant& data);

}  // namespace ServerSearch
