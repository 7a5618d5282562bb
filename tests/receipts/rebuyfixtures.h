/*
 * Gives the rebuy tests terms to write and sales to make. Terms holds a tournament's rebuy and
 * add-on prices, fees and limits. SetTerms writes them onto an existing tournament row. BuyIn
 * sells a player's buy-in so a rebuy has one to follow. Sale fills in a cash rebuy or add-on sale
 * for that player, made by the current staff member.
 */
#pragma once
// Tournaments that allow rebuys and add-ons, and players holding buy-ins there.

#include "receipts/buyinfixtures.h"
#include "receipts/rebuysale.h"

namespace rebuy_test {

using namespace buyin_test;

// What a tournament charges and allows for rebuys and add-ons.
struct Terms {
    // With the defaults, a rebuy costs 50 with an admin fee of 5 and an add-on costs 100 with no
    // fees; the limit is written to re_buy_round.
    bool allowRebuy = true;
    int rebuyLimit = 2;
    Currency rebuy = Currency::fromWhole(50);
    Currency rebuyAdmin = Currency::fromWhole(5);
    Currency rebuyOther;
    bool allowAddon = true;
    int addonLimit = 1;
    Currency addon = Currency::fromWhole(100);
    Currency addonAdmin;
    Currency addonOther;
};

inline void SetTerms(db::Connection &c, qint64 tournamentId, const Terms &t)
{
    // Also sets venueid to 7, which the bulk tests read back as the venue on the journal rows a
    // sale makes.
    testsupport::Fixture(c).update(QStringLiteral("tournament"),
             db::Row()
                 .set(QStringLiteral("allow_rebuy"), t.allowRebuy)
                 .set(QStringLiteral("re_buy_round"), t.rebuyLimit)
                 .set(QStringLiteral("re_buy"), t.rebuy)
                 .set(QStringLiteral("rebuy_admin"), t.rebuyAdmin)
                 .set(QStringLiteral("rebuy_other"), t.rebuyOther)
                 .set(QStringLiteral("allow_addon"), t.allowAddon)
                 .set(QStringLiteral("addon_no"), t.addonLimit)
                 .set(QStringLiteral("addon"), t.addon)
                 .set(QStringLiteral("addon_admin"), t.addonAdmin)
                 .set(QStringLiteral("addon_other"), t.addonOther)
                 .set(QStringLiteral("venueid"), 7),
             QStringLiteral("id = ?"), {tournamentId});
}

// A tournament with the terms, and the receipt number of the player's buy-in there.
inline qint64 BuyIn(qint64 tournamentId, qint64 playerId, const QString &number)
{
    // A sale that is not done gives 0, which callers check to catch a failed buy-in.
    const BuyInResult sold = SellBuyIn(TournamentSale(tournamentId, playerId, number));
    return sold.done() ? sold.value.receiptNo : 0;
}

inline RebuySale Sale(RebuyKind kind, qint64 tournamentId, qint64 playerId, const QString &number)
{
    RebuySale sale;
    sale.kind = kind;
    sale.actor.level = AccessLevel(1);
    sale.tournamentId = tournamentId;
    sale.playerId = playerId;
    sale.playerName = QStringLiteral("Ann Lee");
    sale.playerNumber = number;
    sale.paymentType = QStringLiteral("Cash");
    // Staff id and name are read from mMain when the sale is made, so a test sets them beforehand.
    sale.actor.staffId = mMain::StaffId;
    sale.actor.staffName = mMain::StaffName;
    return sale;
}

}  // namespace rebuy_test
