/*
 * Reads the payment captions from the configuration, parses their markers and lays out one radio
 * button per caption. ReadPaymentColumns gives the raw columns. ReadPaymentTypes or
 * RebuyPaymentTypes turns them into captions with default and qualifier indexes.
 * PlacePaymentOptions then builds the buttons from that result.
 */
#include "receipts/paymentoptions.h"

#include "database/database.h"
#include "formkit/formkit.h"
#include "formkit/twips.h"

#include <QLabel>
#include <QRadioButton>

namespace {

constexpr int PaymentLeft = 6840;

const QStringList paymentMarkers{QStringLiteral("<D>"), QStringLiteral("<Q>"), QStringLiteral("<R>")};

}  // namespace

PaymentTypes ReadPaymentTypes(const QStringList &columns)
{
    PaymentTypes types;
    bool defaultFound = false;
    for (const QString &column : columns) {
        // Columns after the first empty one are ignored: {"Cash<D>", "Card<Q>", "", "Cheque"}
        // gives the captions Cash and Card, default 0 and qualifier 1.
        if (column.isEmpty())
            break;
        const int index = static_cast<int>(types.captions.size());
        if (!defaultFound && column.contains(QLatin1String("<D>"))) {
            types.defaultIndex = index;
            defaultFound = true;
        }
        if (column.contains(QLatin1String("<Q>")))
            types.qualifierIndex = index;
        QString caption = column;
        for (const QString &marker : paymentMarkers)
            caption.remove(marker);
        types.captions << caption;
    }
    return types;
}

PaymentTypes RebuyPaymentTypes(const QStringList &columns, bool &noneMarked)
{
    QStringList offered;
    for (const QString &column : columns) {
        if (column.isEmpty())
            break;
        // Marked columns keep their markers here so that ReadPaymentTypes still finds "<D>" and
        // "<Q>"; its indexes then count within the offered list, not within payment_1 to
        // payment_7.
        if (column.contains(QLatin1String("<R>")))
            offered << column;
    }
    noneMarked = offered.isEmpty();
    if (noneMarked)
        offered = columns.mid(0, 1);
    return ReadPaymentTypes(offered);
}

QStringList ReadPaymentColumns(db::Connection &connection)
{
    QStringList columns;
    db::Query q = connection.select(QStringLiteral("SELECT payment_1, payment_2, payment_3, payment_4, payment_5, "
                                                   "payment_6, payment_7 FROM config ORDER BY id LIMIT 1"));
    if (q.next()) {
        for (int n = 0; n < 7; ++n)
            columns << q.value(n).toString();
    }
    return columns;
}

QList<QRadioButton *> PlacePaymentOptions(QWidget *panel, QLabel *label, QRadioButton *first,
                                          const PaymentTypes &types, int firstStep)
{
    const int n = static_cast<int>(types.captions.size());
    QList<QRadioButton *> options{first};
    // The column of buttons is centred on the panel.
    const int firstTop = 680 - firstStep * n;
    PlaceControl(first, "optPayment(0)", {PaymentLeft, firstTop, 2700, 255});
    for (int index = 1; index < n; ++index) {
        auto *option = new QRadioButton(panel);
        PlaceControl(option, QStringLiteral("optPayment(%1)").arg(index), {PaymentLeft, firstTop + 280 * index, 2700, 255});
        options << option;
    }
    for (int index = 0; index < n; ++index) {
        options[index]->setText(types.captions[index]);
        options[index]->show();
    }
    label->show();
    // The label's width follows its text: its pixel size hint converted to twips.
    const int labelWidth = static_cast<int>(PixelsToTwips(label->sizeHint().width()));
    const int labelHeight = 255;
    // With four or more buttons the label sits left of the first one, its right edge 50 short of
    // the column; otherwise it sits above it, its bottom 50 above the first button's top.
    if (n >= 4)
        PlaceControl(label, "Label6", {PaymentLeft - (labelWidth + 50), firstTop + 60, labelWidth, labelHeight});
    else
        PlaceControl(label, "Label6", {PaymentLeft, firstTop - (labelHeight + 50), labelWidth, labelHeight});
    // A defaultIndex beyond the buttons checks none of them.
    if (types.defaultIndex < options.size())
        options[types.defaultIndex]->setChecked(true);
    return options;
}
