#pragma once

#include "translation/TKLanguageModel.h"

#include "platform/ui/lists/TableViewCell.h"

class ImageView;
class Label;
class TableView;

// A row of the language lists: a white panel with the language's title and a check mark.
// The screen sets the title and the mark (the translation-display list adds a translated
// name that arrives later).
class BRLanguageCell final : public TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "BRLanguageCell";

    explicit BRLanguageCell(TableViewCellStyle style = TableViewCellStyle::Default,
                            const QString& reuseIdentifier = QString::fromLatin1(kIdentifier), QWidget* parent = nullptr);

    // A pooled cell of the table, or a new one.
    static BRLanguageCell* cellWithTableView(TableView* tableView);

    [[nodiscard]] const TKLanguageModel& language() const { return m_language; }
    // Shows the record: its name as the title, the check mark hidden.
    void setLanguage(const TKLanguageModel& language);
    [[nodiscard]] QString type() const { return m_type; }
    void setType(const QString& type) { m_type = type; }
    [[nodiscard]] bool choosed() const { return m_choosed; }
    void setChoosed(bool choosed) { m_choosed = choosed; }

    [[nodiscard]] QWidget* backView() const { return m_backView; }
    [[nodiscard]] Label* titleLabel() const { return m_titleLabel; }
    [[nodiscard]] ImageView* indicatorView() const { return m_indicatorView; }
    [[nodiscard]] bool isChecked() const;
    void setChecked(bool checked);

    // Rows never show a selection.
    void setSelected(bool selected, bool animated = false) override;
    void layoutSubviews() override;

private:
    TKLanguageModel m_language;
    QString m_type;
    bool m_choosed = false;
    QWidget* m_backView = nullptr;
    Label* m_titleLabel = nullptr;
    ImageView* m_indicatorView = nullptr;
};
