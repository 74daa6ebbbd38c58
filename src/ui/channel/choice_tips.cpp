/*
 * Puts an explanatory tool tip on the items of a combo box and keeps the closed box showing the
 * tip of its current item. Both public functions only supply their texts; one shared template
 * matches them to items by the enum member stored as item data. The box must be filled first,
 * since items added later get no tip.
 */
#include "ui/channel/choice_tips.h"

#include <QComboBox>
#include <QString>

#include "domain/models.h"
#include "ui/common/metatypes.h"

namespace gewinnrechner {

namespace {

template <typename E>
void add_tips(QComboBox* combo, std::initializer_list<std::pair<E, QString>> tips) {
    for (int index = 0; index < combo->count(); ++index) {
        const QVariant data = combo->itemData(index);
        for (const auto& [member, tip] : tips) {
            // The type check comes first: value<E>() on data of another type could yield a default
            // E, which might equal a real member.
            if (data.metaType() == QMetaType::fromType<E>() && data.value<E>() == member) {
                combo->setItemData(index, tip, Qt::ToolTipRole);
            }
        }
    }
    const auto follow = [combo] {
        // Without a current item the index is -1, the data is invalid and the box's tip becomes
        // empty.
        combo->setToolTip(combo->itemData(combo->currentIndex(), Qt::ToolTipRole).toString());
    };
    // The signal reports only later changes, so the present item needs this first call.
    follow();
    // With the combo as context the connection ends with it, so the captured pointer is not used
    // afterwards.
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, follow);
}

}  // namespace

void add_profit_mode_tips(QComboBox* combo) {
    add_tips<ProfitMode>(
        combo,
        {{ProfitMode::NET_BUSINESS,
          QStringLiteral("Zählt die Marktplatzgebühr ohne Umsatzsteuer als Kosten – die Wahl "
                         "für Verkäufer, die sich die Umsatzsteuer auf die Gebühr als Vorsteuer "
                         "vom Finanzamt zurückholen.")},
         {ProfitMode::CONSERVATIVE_CASH,
          QStringLiteral("Zählt die Marktplatzgebühr mit der darauf berechneten Umsatzsteuer als "
                         "Kosten – die Wahl für Kleinunternehmer ohne Vorsteuerabzug oder für "
                         "eine vorsichtige Rechnung mit dem Geld, das wirklich abfließt.")}});
}

void add_fee_basis_tips(QComboBox* combo) {
    add_tips<AmazonFeeBasisMode>(
        combo,
        {{AmazonFeeBasisMode::GROSS_TRANSACTION,
          QStringLiteral("Berechnet die Amazon-Verkaufsgebühr vom ganzen Bruttobetrag des "
                         "Verkaufs mit Umsatzsteuer – die übliche Wahl, denn so rechnet Amazon "
                         "die Gebühr normalerweise ab.")},
         {AmazonFeeBasisMode::NET_SALES,
          QStringLiteral("Berechnet die Amazon-Verkaufsgebühr vom Nettoerlös ohne "
                         "Umsatzsteuer – die Wahl nur dann, wenn die eigene Amazon-Abrechnung die "
                         "Gebühr so ausweist.")}});
}

}  // namespace gewinnrechner
