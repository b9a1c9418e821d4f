#pragma once
// Answer of an accepted SKU call (a SKU added to or changed on its parent product).

#include "api/json/Pkg.Json.DTO.h"

namespace uSaveSkusResponseOk {

class TType {
public:
    qint64 FId = 0;
    QString FName;
    bool FVisualVariation = false;
    VTQ_JSON_CLASS
};

class TVariations {
public:
    QString FDescription;
    qint64 FId = 0;
    TType FType;
    VTQ_JSON_CLASS
};

class TSaveSkusResponseOk : public TJsonDTO {
public:
    qint32 FAdditionalTime = 0;
    qint32 FAmount = 0;
    QString FEan;
    qint64 FId = 0;
    QString FPartnerId;
    double FPrice = 0;
    double FSellPrice = 0;
    qint64 FStockLocalId = 0;
    QString FTitle;
    TListPair<TVariations> FVariations;

    // sem chamador: Variations
    TObjectList<TVariations>& Variations() { return FVariations.list(); }
    VTQ_JSON_DTO
};

}  // namespace uSaveSkusResponseOk

using uSaveSkusResponseOk::TSaveSkusResponseOk;
