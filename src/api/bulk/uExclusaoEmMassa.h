#pragma once
// The delete calls of one of the operator's bulk deletes and its answer: each record's call
// counted by what the hub answered (accepted, refused, no answer) into the document's
// TExclusaoHub, the refused and unanswered records named, a list that could not be read said so.

#include <QString>
#include <QStringList>

#include <functional>

#include "api/documents/uExclusaoHub.h"
#include "api/json/Pkg.Json.DTO.h"

namespace vtq::api {

// How the answer names the records (feminine nouns: "categoria", "categorias").
struct TNomeRegistro {
    const char* singular;
    const char* plural;
};

class TExclusaoEmMassa {
public:
    // pChave: the delete call's endpoint key ("DelCategories"); pProcesso names the routine log's
    // entries. pResumo is reset.
    TExclusaoEmMassa(TExclusaoHub& pResumo, TNomeRegistro pNome, QString pChave, QString pProcesso);

    // Calls pChaveLista and loads its answer into pLista when it came with status 200 and its body
    // is a JSON object (pObjeto) or array, pForma naming that shape in the routine log; members
    // that could not be read are logged. False, with the reason kept for the answer, otherwise.
    bool lerLista(const QString& pChaveLista, TJsonDTO& pLista, bool pObjeto, const char* pForma);
    // One record's delete call; a record without a readable id (0 or less) is not sent.
    void excluir(qint64 pId, const QString& pNome);
    // Runs pCorpo (the list's read and the deletes); a failure that escapes it is logged and ends
    // the deletes. The answer for the operator: Portuguese, lines joined by "\n".
    QString executar(const std::function<void()>& pCorpo);

private:
    TExclusaoHub& resumo_;
    TNomeRegistro nome_;
    QString chave_;
    QString processo_;
    QString falhaLista_;
    QStringList detalhes_;

    QString texto() const;
};

}   // namespace vtq::api
