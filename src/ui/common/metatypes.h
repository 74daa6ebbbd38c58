#pragma once

// Qt meta-type registration of the domain records, so that they travel in
// signals, QVariant item data and QSignalSpy.

#include <QMetaType>
#include <optional>

#include "domain/decimal.h"
#include "domain/models.h"

Q_DECLARE_METATYPE(gewinnrechner::Decimal)
Q_DECLARE_METATYPE(gewinnrechner::Channel)
Q_DECLARE_METATYPE(gewinnrechner::ProfitMode)
Q_DECLARE_METATYPE(gewinnrechner::AmazonFulfillmentMode)
Q_DECLARE_METATYPE(gewinnrechner::AmazonFeeBasisMode)
Q_DECLARE_METATYPE(gewinnrechner::TaxStatus)
Q_DECLARE_METATYPE(gewinnrechner::CalculationInput)
Q_DECLARE_METATYPE(gewinnrechner::CalculationResult)
Q_DECLARE_METATYPE(std::optional<gewinnrechner::CalculationResult>)
Q_DECLARE_METATYPE(gewinnrechner::Preset)
Q_DECLARE_METATYPE(gewinnrechner::SavedCalculation)
