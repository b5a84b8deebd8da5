#include "profile/ToPersonnalInfoNumCell.h"

#include "platform/ui/text/TextField.h"

ToPersonnalInfoNumCell::ToPersonnalInfoNumCell(TableViewCellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : ToPersonnalInfoNormalCell(style, reuseIdentifier, parent)
{
    textF()->setObjectName(QStringLiteral("infoNumField"));
    textF()->setKeyboardType(KeyInput::KeyboardType::NumberPad);
    // The shared field's edits reach this row's own block.
    setBacktextBlock([this](const QString& text) {
        if (backNumBlock)
            backNumBlock(text);
    });
}
