#pragma once
// The hub's objects that several answers carry (a brand, a product's category and origin, a
// category and its parent, a variation and its type, a SKU, a page link, a page of a list), each
// declared and mapped once, and the document form of an answer that is one such object alone.
// Every answer that holds one reads and writes it the same way; one that adds members to it or
// writes it under other names derives from it and maps the inherited members in its own table.

#include "api/json/Pkg.Json.DTO.h"

// In a member table: a member the class inherits, taken as the class's own.
#define VTQ_F_HERDADO(member) #member, static_cast < decltype(Self::member) Self::*>(&Self::member)

namespace uObjetosHub {

class TBrand {
public:
    qint64 FId = 0;
    QString FName;
    QString FPartnerId;
    QString FReducedName;
    VTQ_JSON_CLASS
};

class TCategory {
public:
    qint64 FId = 0;
    QString FName;
    QString FPath;
    VTQ_JSON_CLASS
};

class TOrigin {
public:
    QString FDescription;
    qint64 FId = 0;
    VTQ_JSON_CLASS
};

class TParent {
public:
    qint64 FId = 0;
    QString FPartnerId;
    VTQ_JSON_CLASS
};

// A category as the hub holds it: the answer to a category call, and a node of the category tree
// below the top.
class TCategoriaHub {
public:
    qint64 FId = 0;
    QString FName;
    TParent FParent;
    QString FPartnerId;
    QString FPath;
    double FPriceFactor = 0;   // a decimal at the hub (1 by default)

protected:
    // Adds these members, in the order the answers list them, to the table of a class that
    // inherits them.
    template <class Self>
    static vtq::json::ClassBuilder<Self>& mapearCategoria(vtq::json::ClassBuilder<Self>& b) {
        return b.field(VTQ_F_HERDADO(FId), "id")
            .field(VTQ_F_HERDADO(FName), "name")
            .field(VTQ_F_HERDADO(FParent), "parent")
            .field(VTQ_F_HERDADO(FPartnerId), "partnerId")
            .field(VTQ_F_HERDADO(FPath), "path")
            .field(VTQ_F_HERDADO(FPriceFactor), "priceFactor");
    }
};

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

class TSkus : public TJsonDTO {
public:
    qint32 FAdditionalTime = 0;
    double FAmount = 0;   // a decimal at the hub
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

class TLinks {
public:
    QString FHref;
    QString FRel;
    VTQ_JSON_CLASS
};

// The place of a page in a list the hub answers in pages; N is the number type its answer is read
// into (whole numbers, or numbers written with a decimal point).
template <class N>
class TPage {
public:
    N FNumber = 0;
    N FSize = 0;
    N FTotalElements = 0;
    N FTotalPages = 0;
    VTQ_JSON_CLASS
};

// One page of a list the hub answers in pages: its elements, the links to the other pages, and
// where the page stands in the list.
template <vtq::json::Mapped TConteudo, class N>
class TListaPaginada : public TJsonDTO {
public:
    TListPair<TConteudo> FContent;
    TListPair<TLinks> FLinks;
    TPage<N> FPage;

    TObjectList<TConteudo>& Content() { return FContent.list(); }
    // sem chamador: Links
    TObjectList<TLinks>& Links() { return FLinks.list(); }
    VTQ_JSON_DTO
};

template <class N>
const vtq::json::ClassInfo& TPage<N>::jsonClass() {
    using Self = TPage<N>;
    static const vtq::json::ClassInfo info = vtq::json::describe<Self>()
                                                 .field(VTQ_F(FNumber), "number")
                                                 .field(VTQ_F(FSize), "size")
                                                 .field(VTQ_F(FTotalElements), "totalElements")
                                                 .field(VTQ_F(FTotalPages), "totalPages")
                                                 .build();
    return info;
}

template <vtq::json::Mapped TConteudo, class N>
const vtq::json::ClassInfo& TListaPaginada<TConteudo, N>::jsonClass() {
    using Self = TListaPaginada<TConteudo, N>;
    static const vtq::json::ClassInfo info = vtq::json::describe<Self>()
                                                 .list(VTQ_F(FContent), "content")
                                                 .list(VTQ_F(FLinks), "links")
                                                 .field(VTQ_F(FPage), "page")
                                                 .build();
    return info;
}

// An answer that is the object T alone: T's members, loaded and written by T's member table.
template <vtq::json::Mapped T>
class TDocumento : public TJsonDTO, public T {
public:
    // T does not start the document, so T's member table is hidden here: the mapper reaches T
    // only through the overrides below.
    static void jsonClass() = delete;

protected:
    const vtq::json::ClassInfo& jsonClassInfo() const override { return T::jsonClass(); }
    void* jsonObject() override { return static_cast<T*>(this); }
    const void* jsonObject() const override { return static_cast<const T*>(this); }
};

}   // namespace uObjetosHub
