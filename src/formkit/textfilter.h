#pragma once
// No text box takes a control character: one typed or pasted is dropped as it comes, since the
// database and the files for other systems cannot carry it. A box of one line drops tabs and line
// breaks too.

#include <QValidator>

class QLineEdit;

class ControlCharacterFilter : public QValidator {
public:
    using QValidator::QValidator;
    // Drops the characters; the caret keeps its place among those left.
    State validate(QString &input, int &position) const override;
};

// Gives a box made outside the kit the filter that NewBox gives its boxes. A validator set later
// takes its place: MoneyValidator drops the characters too, one that takes digits only refuses them.
void DropControlCharacters(QLineEdit *box);
