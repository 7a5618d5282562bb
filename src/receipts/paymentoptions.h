#pragma once
// The payment options of the money desks: the captions payment_1 to payment_7 of the
// configuration with their markers ("<D>" the default, "<Q>" for qualifiers, "<R>" offered on the
// rebuy and add-on desks), and their column of option buttons on a desk's panel.

#include <QList>
#include <QStringList>

#include <optional>

namespace db {
class Connection;
}
class QLabel;
class QRadioButton;
class QWidget;

// The payment captions of the configuration: the columns payment_1 on up to the first empty one.
struct PaymentTypes {
    QStringList captions;      // markers removed
    int defaultIndex = 0;      // the first marked "<D>"; 0 when none is
    std::optional<int> qualifierIndex;  // the last marked "<Q>"; none when none is
};
PaymentTypes ReadPaymentTypes(const QStringList &columns);
// What the rebuy and add-on desks offer: the captions marked "<R>" before the first empty one.
// When none is marked, payment_1 alone (if it is not empty) and noneMarked is set.
PaymentTypes RebuyPaymentTypes(const QStringList &columns, bool &noneMarked);

// payment_1 to payment_7 of the configuration row; none when there is no row. A failed read
// throws: it is no answer, and a desk must not sell as if no payment type were configured.
QStringList ReadPaymentColumns(db::Connection &connection);

// Lays out one option button per caption on the panel, the first one given: the column at left
// 6840 twips, its first button at 680 - firstStep × count and each next 280 lower; the label
// stands to the left of the first button with four or more, else above it. Shows the buttons and
// the label, and selects the default. Answers the buttons in order.
QList<QRadioButton *> PlacePaymentOptions(QWidget *panel, QLabel *label, QRadioButton *first,
                                          const PaymentTypes &types, int firstStep);
