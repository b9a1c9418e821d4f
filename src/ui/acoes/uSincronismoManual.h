#pragma once
// The buttons of the manual synchronisation page, one declaration each, and the one engine that
// runs a declaration on the user-interface thread: a processing window with the button's text
// (held in dmDados->FormProcessamento while it runs), the document created, run once and freed,
// the window closed, then the answer informed. A failure closes the window and shows the row's
// error text with the failure's message; rows without one end silently.
//
// A queue row's answer says what its pass did: that the queue was empty, or how many rows went,
// how many the hub refused (read from the queue's log: the rows logged from the pass's start on)
// and how many got no answer, whose outcome is unknown (counted by the pass); the order feed, from
// what its pass did with each order of the feed, how many the ERP accepted, how many it refused,
// how many were recorded without an import and how many were not imported, each but the first
// with why; a bulk delete how many records went, were refused or got no answer. An answer that
// tells of refusals, unanswered calls, orders not imported or failures is shown as a warning, any
// other as information.
//
// The engine refuses to run a row while that row is running (an event processed by the
// processing window cannot start it a second time). The two delete-all rows run only for an
// operator whose control code allows it, and only after a question answered Yes (No is the
// default) that names what will be deleted on the hub.
//
// A manual pass runs the same queue documents as the automatic workers: a queue row is sent only
// by the pass whose own removal took it off its queue (the queue engine's rule), so a row queued
// once is never sent by both.

#include <QString>

#include <functional>
#include <span>

#include "sync/orders/uDesfechoFeed.h"

class QWidget;

namespace vtq::ui {

// What follows a run, besides closing its window.
enum class TDepoisSincronismo {
    InformarResposta,   // tell the answer text (a warning when it says so), even an empty one
    Nada,
    ListasPedidos,   // reload the web-order lists (an empty one says nothing), then inform the answer
};

// What a run answers.
struct TRespostaSincronismo {
    QString texto;
    bool aviso = false;   // it tells of refusals, calls without an answer or failures
};

struct TBotaoSincronismo {
    const char* texto;                    // the button's caption
    TRespostaSincronismo (*executar)();   // creates the document, runs it once, frees it; the answer
    const char* processando;   // text of the processing window
    TDepoisSincronismo depois;
    const char* erro;          // failure text, "%1" the failure's message; nullptr: no message
    int controle = 0;          // control code the operator must hold; 0 for none
    const char* pergunta = nullptr;   // asked first when set (No is the default)
};

// The twelve buttons, in the page's order.
// sem chamador: botoesSincronismo
std::span<const TBotaoSincronismo> botoesSincronismo();
// The row of a caption (as botoesSincronismo spells it); nullptr when there is none.
const TBotaoSincronismo* botaoSincronismo(const QString& pTexto);

// The answer of a pass of the order feed that held orders: how many of them the ERP accepted, how
// many it refused, how many were recorded without an import and how many were not imported, each
// but the first with why (one line per reason, with its orders' numbers); a warning when the ERP
// refused one or one was not imported.
TRespostaSincronismo resumoPedidos(const uQueueOrdersFeed::TDesfechosFeed& pPedidos);

// Runs one row. pListasPedidos reloads the page's two web-order lists (rows that ask for it).
// True when the row ran; false when it was already running, the operator lacks its control code
// (told so) or answered No.
bool executarSincronismo(const TBotaoSincronismo& pBotao, QWidget* pProprietario,
                         const std::function<void()>& pListasPedidos = {});

}  // namespace vtq::ui
