#pragma once
// The queue columns the catalogue queues' rows share, declared once, and the member table of a
// row class made of them and of the columns its queue adds. The table lists the columns in the
// order of their names; a queue's own columns keep the order it gives them among themselves.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "api/json/Pkg.Json.DTO.h"

namespace vtq::sync {

// The columns of every catalogue queue's row; JSON names are the columns.
struct TLinhaFila {
    QDateTime FDtinclusao;
    QDateTime FDtprocessamento;
    QString FMetodo;
    QString FOperacao;
    QString FRetornoapi;
    QString FRetornovodavuz;
};

// A row numbered by CODFILA, of a change to an ERP table.
struct TLinhaCadastro : TLinhaFila {
    QString FAlteracoescadastro;
    qint64 FCodfila = 0;
    QString FTabela;
};

// A row sent as one JSON document about one marketplace id.
struct TLinhaDocumento : TLinhaCadastro {
    qint64 FIdanymarket = 0;
    QString FJsonpost;
    QString FJsonpostavoid;
    QString FJsonresponse;
};

// Builds the member table of the row class T (derived from TLinhaFila): colunas() gives T's own
// columns, build() adds those of its bases. A column is named as its member without the F, in
// capitals (FCodmarca, CODMARCA); dates carry SuppressZeroAttribute.
template <class T>
class TMapaLinha {
    static_assert(std::is_base_of_v<TLinhaFila, T>);

public:
    // Pairs of a member's name and its pointer (VTQ_F), members of T or of one of its bases.
    TMapaLinha& colunas() { return *this; }
    template <class M, class B, class... Resto>
    TMapaLinha& colunas(const char* pCampo, M B::*pMembro, Resto... pResto) {
        M T::*membro = pMembro;
        std::string nome = QByteArray(pCampo + 1).toUpper().toStdString();
        colunas_.push_back({nome, [=](vtq::json::ClassBuilder<T>& b) {
                                if constexpr (std::is_same_v<M, QDateTime>)
                                    b.field(pCampo, membro, nome.c_str(), vtq::json::SuppressZeroAttribute{});
                                else
                                    b.field(pCampo, membro, nome.c_str());
                            }});
        return colunas(pResto...);
    }

    vtq::json::ClassInfo build() const {
        using Self = T;
        TMapaLinha comuns;
        comuns.colunas(VTQ_F(FDtinclusao), VTQ_F(FDtprocessamento), VTQ_F(FMetodo), VTQ_F(FOperacao),
                       VTQ_F(FRetornoapi), VTQ_F(FRetornovodavuz));
        if constexpr (std::is_base_of_v<TLinhaCadastro, T>)
            comuns.colunas(VTQ_F(FAlteracoescadastro), VTQ_F(FCodfila), VTQ_F(FTabela));
        if constexpr (std::is_base_of_v<TLinhaDocumento, T>)
            comuns.colunas(VTQ_F(FIdanymarket), VTQ_F(FJsonpost), VTQ_F(FJsonpostavoid), VTQ_F(FJsonresponse));
        std::vector<Coluna> comum = comuns.colunas_;
        std::sort(comum.begin(), comum.end(), [](const Coluna& a, const Coluna& b) { return a.nome < b.nome; });
        // The two lists merged by name: a shared column goes before the first own column after it.
        vtq::json::ClassBuilder<T> b;
        auto c = comum.begin();
        for (const Coluna& propria : colunas_) {
            for (; c != comum.end() && c->nome < propria.nome; ++c) c->adicionar(b);
            propria.adicionar(b);
        }
        for (; c != comum.end(); ++c) c->adicionar(b);
        return b.build();
    }

private:
    struct Coluna {
        std::string nome;
        std::function<void(vtq::json::ClassBuilder<T>&)> adicionar;
    };
    std::vector<Coluna> colunas_;
};

}   // namespace vtq::sync

// Defines Class::jsonClass() for a row class derived from TLinhaFila, from its own members:
//   VTQ_LINHA_MAP(TItems, VTQ_F(FCodmarca), VTQ_F(FMarca))
#define VTQ_LINHA_MAP(Class, ...)                                                                                \
    const ::vtq::json::ClassInfo& Class::jsonClass() {                                                           \
        using Self = Class;                                                                                      \
        static const ::vtq::json::ClassInfo info = ::vtq::sync::TMapaLinha<Self>().colunas(__VA_ARGS__).build(); \
        return info;                                                                                             \
    }
