#pragma once
// The key rule of the boxes that take a player number: Backspace always passes; any other typed
// character that is not a digit 0-9 is dropped, and so is a digit when the box already holds
// exactly PlayerNoDigits characters. Keys that move the focus or press a button are left alone.

#include <functional>

class QKeyEvent;
class QLineEdit;
class QString;

// Whether the rule takes the key, typed into a box holding the text.
bool PlayerNumberKeyAccepted(const QKeyEvent &key, const QString &boxText);

// Applies the rule to the box while applies() answers true (always when it is empty).
void FilterPlayerNumberKeys(QLineEdit *box, std::function<bool()> applies = {});
