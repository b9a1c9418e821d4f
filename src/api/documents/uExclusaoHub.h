#pragma once
// What one of the operator's bulk deletes did with the records of the list it read from the hub,
// counted by what the hub answered to each delete call.

#include <QtGlobal>

struct TExclusaoHub {
    bool listaLida = false;   // the list came and could be read
    qint32 excluidos = 0;     // deletes the hub accepted
    qint32 recusados = 0;     // deletes the hub refused, and records without an id to address
    qint32 semResposta = 0;   // delete calls without an answer: whether the record went is unknown
    qint64 naoListados = 0;   // records the answer did not carry: left on the hub
    bool interrompida = false;

    // Every record of the hub's list deleted.
    bool completa() const {
        return listaLida && !interrompida && recusados == 0 && semResposta == 0 && naoListados == 0;
    }
};
