/*
 * Strips control characters, tabs and line breaks from every edit, as for one line, and never
 * refuses an edit.
 */
#include "formkit/textfilter.h"

#include "values/textfile.h"

#include <QLineEdit>

QValidator::State ControlCharacterFilter::validate(QString &input, int &position) const
{
    // The text before the caret, stripped the same way, gives the caret's new place.
    position = static_cast<int>(WithoutControlCharacters(input.left(position), Lines::One).size());
    input = WithoutControlCharacters(input, Lines::One);
    return Acceptable;
}

void DropControlCharacters(QLineEdit *box)
{
    box->setValidator(new ControlCharacterFilter(box));
}
