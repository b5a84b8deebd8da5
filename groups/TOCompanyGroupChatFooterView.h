#pragma once

#include "platform/ui/kernel/View.h"

#include <QPointer>
#include <QVariantList>
#include "platform/ui/text/Label.h"


// The group lists' table footer: a thin top line and a centred text that can say how many
// groups there are (the number spelled out in words in the current locale).
class TOCompanyGroupChatFooterView : public View {
    Q_OBJECT
public:
    explicit TOCompanyGroupChatFooterView(const QRectF& frame, QWidget* parent = nullptr);

    [[nodiscard]] Label* textLabel() const { return m_textLabel; }
    void creatFooterViewWithArray(const QVariantList& groups);
    void creatFooterViewWithCount(qsizetype count);

    // count written out in words in the locale ("en", "zh_Hans" ...), ICU's spell-out rules.
    [[nodiscard]] static QString spellOut(qint64 count, const QString& locale);

private:
    QPointer<Label> m_textLabel;
};
